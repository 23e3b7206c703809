#include "host/app/host_commands.h"

#include <string>
#include <system_error>

#include "host/bridge/call_args.h"
#include "host/core/proxy_port_cell.h"
#include "host/core/token_slot.h"
#include "host/core/unicode_trim.h"

namespace velk::app {
namespace {

void set_auth_token(std::string_view args_json, ReplyPtr reply) {
  auto args = CallArgs::parse(args_json, "set_auth_token");
  if (!args) return reply->reject(args.error().text);
  auto token = args->required_string("token");
  if (!token) return reply->reject(token.error().text);
  try {
    TokenSlot::instance().replace(trim_unicode_whitespace(*token));
  } catch (const std::system_error&) {
    // An unusable lock skips the write; the command has no failure of its own.
  }
  reply->resolve("null");
}

void get_media_proxy_port(std::string_view, ReplyPtr reply) {
  reply->resolve(std::to_string(ProxyPortCell::instance().get()));
}

}  // namespace

void add_shared_state_commands(CommandTable& commands) {
  commands.add("set_auth_token", set_auth_token);
  commands.add("get_media_proxy_port", get_media_proxy_port);
}

}  // namespace velk::app
