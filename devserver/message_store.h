#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/access.h"
#include "devserver/call.h"
#include "devserver/database.h"

namespace velk::devserver {

struct NewMessage {
  std::int64_t sender_id = 0;
  std::string body;
  std::optional<std::int64_t> topic_id;
  std::optional<std::int64_t> reply_id;
  std::vector<std::int64_t> attachment_ids;
};

// Checks the topic, the reply and the attachments against the conversation (400/404 on a
// mismatch), stores the message, moves the conversation to the top and returns the new id.
std::int64_t insert_message(Database& db, const ConversationAccess& access,
                            const NewMessage& message);

// The event that announces a stored message to every member.
MessageEvent message_event(Database& db, const ConversationAccess& access, std::int64_t sender_id,
                           std::int64_t message_id);

// The sender of a message that the member may see in this conversation; 404 otherwise.
std::int64_t visible_message_sender(Database& db, const ConversationAccess& access,
                                    std::int64_t message_id);

// 404 "Topic not found" unless the topic belongs to the conversation.
void require_topic(Database& db, std::int64_t conversation_id, std::int64_t topic_id);

// Removes the attachment's row when no message uses it any more; returns its file when no other
// row shares it, to be removed once the transaction has committed.
std::optional<std::string> remove_attachment_if_unused(Database& db,
                                                       const std::string& attachments_dir,
                                                       std::int64_t attachment_id);

}  // namespace velk::devserver
