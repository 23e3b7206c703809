#include "host/shell/navigation_rules.h"

#include "host/shell/opener_rules.h"

namespace velk::shell {

bool is_app_page_uri(std::string_view uri) {
  constexpr std::string_view origin = "velk://localhost";
  if (!uri.starts_with(origin)) return false;
  return uri.size() == origin.size() ||
         std::string_view("/?#").find(uri[origin.size()]) != std::string_view::npos;
}

NavigationVerdict top_frame_verdict(std::string_view uri, bool user_clicked_link) {
  if (is_app_page_uri(uri)) return NavigationVerdict::allow;
  if (user_clicked_link && check_openable_url(uri)) return NavigationVerdict::open_outside;
  return NavigationVerdict::refuse;
}

NavigationVerdict new_window_verdict(std::string_view uri) {
  auto scheme = url_scheme(uri);
  if (scheme == "http" || scheme == "https") return NavigationVerdict::open_outside;
  return NavigationVerdict::refuse;
}

}  // namespace velk::shell
