/*
 * Fans stored messages out over the hub: one frame per event, sent to each listed member, with
 * message.is_own rewritten before each send so only the sender sees true.
 */
#include "devserver/message_events.h"

#include <string>

namespace velk::devserver {

void publish_message_events(Service& service, const std::vector<MessageEvent>& events) {
  for (const auto& event : events) {
    nlohmann::json frame = {{"type", "message"},
                            {"conversation_id", std::to_string(event.conversation_id)},
                            {"message", event.record}};
    for (std::int64_t member : event.member_ids) {
      frame["message"]["is_own"] = member == event.sender_id;
      service.hub.send_to_user(member, to_json_text(frame));
    }
  }
}

}  // namespace velk::devserver
