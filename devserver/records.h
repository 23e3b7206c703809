#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "devserver/access.h"
#include "devserver/database.h"

namespace velk::devserver {

using nlohmann::json;

// The newest `limit` messages that the viewer may see, oldest first, as message records.
json message_records(Database& db, const ConversationAccess& access, std::int64_t viewer,
                     int limit);
// One message record; none when the message is not in the conversation or hidden from the viewer.
std::optional<json> message_record(Database& db, const ConversationAccess& access,
                                   std::int64_t viewer, std::int64_t message_id);

// The viewer's conversation list entries (archived and hidden ones left out), newest first.
json conversation_records(Database& db, std::int64_t viewer);
// The viewer's folders with their conversation ids.
json folder_records(Database& db, std::int64_t viewer);

// The group record of a group-like conversation as the viewer sees it.
json group_record(Database& db, const ConversationAccess& access);

// Where an attachment's bytes are served.
std::string attachment_url(std::int64_t attachment_id);

}  // namespace velk::devserver
