#include "host/shell/notification_request.h"

#include "host/bridge/call_args.h"

namespace velk::shell {
namespace {

constexpr char kNotify[] = "velk_notify";
constexpr char kClose[] = "velk_close_notification";

Result<bool> required_bool(const CallArgs& args, std::string_view name) {
  auto value = FieldReader(args.object()).required(name);
  if (!value) return Error{args.invalid(name, value.error().text)};
  if (!(*value)->is_boolean()) return Error{args.invalid(name, invalid_type(**value, "a boolean"))};
  return (*value)->get<bool>();
}

Result<std::string> conversation_id(const CallArgs& args) {
  auto id = args.required_string("conversationId");
  if (!id) return id;
  if (id->empty() || id->size() > kMaxConversationIdBytes)
    return Error{args.invalid("conversationId", "not a conversation id")};
  return id;
}

}  // namespace

Result<NotificationRequest> decode_notification_request(std::string_view args_json) {
  auto args = CallArgs::parse(args_json, kNotify);
  if (!args) return args.error();
  auto id = conversation_id(*args);
  if (!id) return id.error();
  auto title = args->required_string("title");
  if (!title) return title.error();
  auto body = args->required_string("body");
  if (!body) return body.error();
  auto sound = required_bool(*args, "sound");
  if (!sound) return sound.error();
  auto channel = args->required_channel("onClick");
  if (!channel) return channel.error();
  return NotificationRequest{std::move(*id), std::move(*title), std::move(*body), *sound, *channel};
}

Result<std::string> decode_notification_closing(std::string_view args_json) {
  auto args = CallArgs::parse(args_json, kClose);
  if (!args) return args.error();
  return conversation_id(*args);
}

}  // namespace velk::shell
