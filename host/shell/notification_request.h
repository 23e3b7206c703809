#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/result.h"

namespace velk::shell {

// One `velk_notify` call: a new message in a conversation, as the page describes it.
struct NotificationRequest {
  std::string conversation_id;  // one notification per conversation; clicks name it
  std::string title;            // as given; shaped for the server when it is sent
  std::string body;
  bool sound = false;
  std::uint32_t click_channel = 0;  // the page channel that hears which conversation was clicked
};

// Conversation ids are the service's short ids; anything longer is no id.
inline constexpr std::size_t kMaxConversationIdBytes = 128;

// Decodes `{conversationId, title, body, sound, onClick}`; an error is the page's rejection text.
Result<NotificationRequest> decode_notification_request(std::string_view args_json);

// Decodes `velk_close_notification`'s `{conversationId}`; an error is the page's rejection text.
Result<std::string> decode_notification_closing(std::string_view args_json);

}  // namespace velk::shell
