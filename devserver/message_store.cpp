/*
 * Validates, stores and cleans up messages and their attachments. insert_message checks the topic,
 * the reply and every attachment, each failing through fail before any row is written, then stores
 * the message, links its attachments by position, bumps the conversation's updated_at and marks
 * the message read for its sender. Visibility follows one rule throughout: a message counts only
 * when its id is at least access.visible_from(). remove_attachment_if_unused does not delete files
 * itself but hands back a path for the caller to remove later.
 */
#include "devserver/message_store.h"

#include <filesystem>

#include "devserver/api_error.h"
#include "devserver/clock.h"
#include "devserver/records.h"

namespace velk::devserver {

namespace {

// A reply target must be in this conversation and not older than the caller's visible point;
// anything else gives the same 404.
void check_reply(Database& db, const ConversationAccess& access, std::int64_t reply_id) {
  auto select = db.prepare(
      "SELECT 1 FROM messages WHERE id = ?1 AND conversation_id = ?2 "
      "AND id >= ?3");
  select.bind(1, reply_id).bind(2, access.id).bind(3, access.visible_from());
  if (!select.step()) fail(404, "Message to reply to not found");
}

// An attachment may go into one message, by its uploader, in the conversation it was uploaded to.
void check_attachment(Database& db, const ConversationAccess& access, std::int64_t sender,
                      std::int64_t attachment_id) {
  auto select = db.prepare(
      "SELECT uploader_id, conversation_id, "
      "(SELECT COUNT(*) FROM message_attachments WHERE attachment_id = ?1) "
      "FROM attachments WHERE id = ?1");
  select.bind(1, attachment_id);
  // An attachment belonging to another uploader or conversation gets the same 404 as a missing
  // one, so its existence is not revealed.
  if (!select.step() || select.integer(0) != sender || select.integer(1) != access.id) {
    fail(404, "Attachment not found");
  }
  // The count subquery enforces one message per attachment: an attachment already linked anywhere
  // answers 400.
  if (select.integer(2) != 0) fail(400, "Attachment is already attached to a message");
}

}  // namespace

std::int64_t visible_message_sender(Database& db, const ConversationAccess& access,
                                    std::int64_t message_id) {
  auto select = db.prepare(
      "SELECT sender_id FROM messages WHERE id = ?1 AND conversation_id = ?2 AND id >= ?3");
  select.bind(1, message_id).bind(2, access.id).bind(3, access.visible_from());
  if (!select.step()) fail(404, "Message not found");
  return select.integer(0);
}

void require_topic(Database& db, std::int64_t conversation_id, std::int64_t topic_id) {
  auto select = db.prepare("SELECT 1 FROM topics WHERE id = ?1 AND conversation_id = ?2");
  select.bind(1, topic_id).bind(2, conversation_id);
  if (!select.step()) fail(404, "Topic not found");
}

std::int64_t insert_message(Database& db, const ConversationAccess& access,
                            const NewMessage& message) {
  if (message.topic_id) require_topic(db, access.id, *message.topic_id);
  if (message.reply_id) check_reply(db, access, *message.reply_id);
  for (auto id : message.attachment_ids) check_attachment(db, access, message.sender_id, id);
  // One timestamp serves both the message's created_at and the conversation's updated_at, so the
  // two match exactly.
  const std::string now = now_iso();
  db.prepare(
        "INSERT INTO messages (conversation_id, topic_id, sender_id, body, reply_id, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .bind(1, access.id)
      .bind(2, message.topic_id)
      .bind(3, message.sender_id)
      .bind(4, message.body)
      .bind(5, message.reply_id)
      .bind(6, now)
      .run();
  const std::int64_t id = db.last_insert_id();
  auto link = db.prepare(
      "INSERT INTO message_attachments (message_id, attachment_id, position) VALUES (?1, ?2, ?3)");
  for (size_t i = 0; i < message.attachment_ids.size(); ++i) {
    link.reset();
    // Position is the zero-based index in the request, which readers use in ORDER BY ma.position.
    link.bind(1, id).bind(2, message.attachment_ids[i]).bind(3, static_cast<std::int64_t>(i)).run();
  }
  db.prepare("UPDATE conversations SET updated_at = ?1 WHERE id = ?2")
      .bind(1, now)
      .bind(2, access.id)
      .run();
  // The upsert moves the sender's read mark to the new message, so the sender's own message never
  // counts as unread for them.
  db.prepare(
        "INSERT INTO conversation_prefs (user_id, conversation_id, last_read_message_id) "
        "VALUES (?1, ?2, ?3) ON CONFLICT (user_id, conversation_id) "
        "DO UPDATE SET last_read_message_id = excluded.last_read_message_id")
      .bind(1, message.sender_id)
      .bind(2, access.id)
      .bind(3, id)
      .run();
  return id;
}

MessageEvent message_event(Database& db, const ConversationAccess& access, std::int64_t sender_id,
                           std::int64_t message_id) {
  MessageEvent event;
  event.conversation_id = access.id;
  event.sender_id = sender_id;
  event.member_ids = member_ids(db, access.id);
  // Visibility is reset to 0 on a copy so the record lookup is not limited by the sender's visible
  // start; value_or gives an empty object if no record comes back.
  ConversationAccess everyone = access;
  everyone.first_visible_message_id = 0;
  event.record = message_record(db, everyone, sender_id, message_id).value_or(json::object());
  return event;
}

std::optional<std::string> remove_attachment_if_unused(Database& db,
                                                       const std::string& attachments_dir,
                                                       std::int64_t attachment_id) {
  auto select = db.prepare(
      "SELECT storage_name FROM attachments WHERE id = ?1 AND NOT EXISTS "
      "(SELECT 1 FROM message_attachments WHERE attachment_id = ?1)");
  select.bind(1, attachment_id);
  if (!select.step()) return std::nullopt;
  const std::string storage_name = select.text(0);
  db.prepare("DELETE FROM attachments WHERE id = ?1").bind(1, attachment_id).run();
  // After the row is gone, any other row with the same storage_name, such as a forwarded copy,
  // keeps the file, and no path is returned.
  auto shared = db.prepare("SELECT 1 FROM attachments WHERE storage_name = ?1");
  shared.bind(1, storage_name);
  if (shared.step()) return std::nullopt;
  return (std::filesystem::path(attachments_dir) / storage_name).string();
}

}  // namespace velk::devserver
