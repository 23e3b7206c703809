#include "host/shell/gtk/automation.h"

#include <cstdio>

#include "host/shell/gtk/shell_state.h"

namespace velk::shell {
namespace {

struct AppInfo {
  std::string name;
  std::string version;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer) {
  return shell_state().main_view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  const auto& app = *static_cast<AppInfo*>(data);
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(app.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, app.name.c_str());
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), nullptr);
}

}  // namespace

void allow_automation(WebKitWebContext* context, const AppSpec& app) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect_data(
      context, "automation-started", G_CALLBACK(on_automation_started),
      new AppInfo{app.name, app.version},
      [](gpointer data, GClosure*) { delete static_cast<AppInfo*>(data); }, GConnectFlags{});
}

}  // namespace velk::shell
