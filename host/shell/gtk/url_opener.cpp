#include "host/shell/gtk/url_opener.h"

#include <gio/gio.h>

#include "host/bridge/call_args.h"
#include "host/shell/backend/opener.h"
#include "host/shell/gtk/default_handler.h"
#include "host/shell/opener_rules.h"

namespace velk::shell {
namespace {

constexpr const char* kOpenUrl = "plugin:opener|open_url";

// `with` may name a program to open the URL with; it is checked for its type only: the URL always
// goes to the system's default handler, so no page can choose which program runs.
Result<void> check_with_argument(const CallArgs& args) {
  auto with = FieldReader(args.object()).optional_string("with");
  if (!with) return Error{args.invalid("with", with.error().text)};
  return {};
}

void open_url(std::string_view args_json, ReplyPtr reply) {
  auto args = CallArgs::parse(args_json, kOpenUrl);
  if (!args) return reply->reject(args.error().text);
  auto url = args->required_string("url");
  if (!url) return reply->reject(url.error().text);
  if (auto with = check_with_argument(*args); !with) return reply->reject(with.error().text);
  auto openable = check_openable_url(*url);
  if (!openable) return reply->reject(openable.error().text);
  launch_default_handler(openable->c_str(), std::move(reply), "");
}

}  // namespace

void open_in_system(std::string_view url) {
  auto openable = check_openable_url(url);
  if (!openable) return;
  g_app_info_launch_default_for_uri_async(openable->c_str(), nullptr, nullptr, nullptr, nullptr);
}

void add_url_opener(CommandTable& commands) { commands.add(kOpenUrl, open_url); }

}  // namespace velk::shell
