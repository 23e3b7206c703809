#include "host/shell/gtk/navigation_policy.h"

#include <libsoup/soup.h>

#include <string>

#include "host/shell/gtk/app_scheme.h"
#include "host/shell/gtk/url_opener.h"
#include "host/shell/navigation_rules.h"

// The navigation-action decision of this webview comes for the top frame and for frames alike,
// with nothing telling them apart; only the response decision names the top frame's own page.
// So the top frame's navigations are judged at their response, and one that fails before any
// response (an unreachable host) is judged when it fails, without the webview's error page
// taking the window. The action decision only remembers whether the user clicked a link. The
// price: the outside server sees the request of a navigation that is then refused, and until
// its answer the view reports that server's address as its own.
namespace velk::shell {
namespace {

struct PolicyState {
  std::string clicked_link;  // the address of the latest navigation that was a user's link click
};

const char* action_uri(WebKitNavigationAction* action) {
  return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

// True when the webview saves the response rather than shows it: a type it cannot show, or one
// its server marks as an attachment. A download never replaces the page. (A link's `download`
// attribute is not seen here: left alone, the webview shows such a file in the window.)
bool is_download(WebKitResponsePolicyDecision* response) {
  if (!webkit_response_policy_decision_is_mime_type_supported(response)) return true;
  SoupMessageHeaders* headers =
      webkit_uri_response_get_http_headers(webkit_response_policy_decision_get_response(response));
  char* disposition = nullptr;
  if (!headers || !soup_message_headers_get_content_disposition(headers, &disposition, nullptr))
    return false;
  bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return attachment;
}

// Refuses a top-frame navigation; hands it to the system's opener when the rules say so.
void refuse_top_frame(PolicyState& state, const char* uri) {
  bool clicked = !state.clicked_link.empty() && state.clicked_link == uri;
  state.clicked_link.clear();
  if (top_frame_verdict(uri, clicked) == NavigationVerdict::open_outside) open_in_system(uri);
}

void decide_new_window(const char* uri) {
  if (new_window_verdict(uri) == NavigationVerdict::open_outside) open_in_system(uri);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  auto& state = *static_cast<PolicyState*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    const char* uri =
        webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response) ||
        is_app_page_uri(uri))
      return FALSE;
    if (is_download(response)) {
      state.clicked_link.clear();  // the download is the answer to the click
      webkit_policy_decision_download(decision);
    } else {
      refuse_top_frame(state, uri);
      webkit_policy_decision_ignore(decision);
    }
    return TRUE;
  }
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    decide_new_window(action_uri(action));
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  bool clicked_link =
      webkit_navigation_action_is_user_gesture(action) &&
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  state.clicked_link = clicked_link ? action_uri(action) : "";
  return FALSE;
}

// window.open() asks for a view without a new-window decision first.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
  decide_new_window(action_uri(action));
  return nullptr;
}

// Load signals of the view are the top frame's.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError*, gpointer data) {
  if (is_app_page_uri(uri)) return FALSE;
  refuse_top_frame(*static_cast<PolicyState*>(data), uri);
  return TRUE;
}

}  // namespace

void install_navigation_policy(WebKitWebView* view) {
  auto* state = new PolicyState;
  g_object_set_data_full(G_OBJECT(view), "velk-navigation-policy", state,
                         [](gpointer p) { delete static_cast<PolicyState*>(p); });
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), state);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), state);
}

}  // namespace velk::shell
