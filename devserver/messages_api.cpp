// Reading, sending, editing and deleting messages.
#include "devserver/access.h"
#include "devserver/api_error.h"
#include "devserver/api_routes.h"
#include "devserver/clock.h"
#include "devserver/json_body.h"
#include "devserver/message_store.h"
#include "devserver/records.h"

namespace velk::devserver {

namespace {

// Default and upper bound for the `limit` query, in messages.
constexpr int kDefaultLimit = 100;
constexpr int kMaxLimit = 500;
// Byte limit on the message text, checked before any trimming.
constexpr size_t kMaxBodyBytes = 20000;

// The whole text must parse: "10abc" is rejected by the used count, and "0", "-5" or an
// out-of-range number also give 400, while a value above 500 is clamped, so "900" gives 500.
int read_limit(const Call& call) {
  auto text = call.query_value("limit");
  if (!text) return kDefaultLimit;
  int limit = 0;
  try {
    size_t used = 0;
    limit = std::stoi(*text, &used);
    if (used != text->size()) limit = 0;
  } catch (const std::exception&) {
    limit = 0;
  }
  if (limit < 1) fail(400, "Query `limit` must be a positive whole number");
  return std::min(limit, kMaxLimit);
}

// Notes the listed messages as seen by the reader and their conversation as read.
void mark_read(Database& db, const ConversationAccess& access, std::int64_t reader) {
  const std::string now = now_iso();
  // INSERT OR IGNORE keeps the first read_at per user and message; every visible message from
  // others is marked, not just the page returned.
  db.prepare(
        "INSERT OR IGNORE INTO views (message_id, user_id, read_at) SELECT id, ?2, ?3 "
        "FROM messages WHERE conversation_id = ?1 AND sender_id != ?2 AND id >= ?4")
      .bind(1, access.id)
      .bind(2, reader)
      .bind(3, now)
      .bind(4, access.visible_from())
      .run();
  // The read mark jumps to the conversation's highest message id, or 0 when it has no messages.
  db.prepare(
        "INSERT INTO conversation_prefs (user_id, conversation_id, last_read_message_id) "
        "VALUES (?1, ?2, (SELECT COALESCE(MAX(id), 0) FROM messages WHERE conversation_id = ?2)) "
        "ON CONFLICT (user_id, conversation_id) "
        "DO UPDATE SET last_read_message_id = excluded.last_read_message_id")
      .bind(1, reader)
      .bind(2, access.id)
      .run();
}

Reply list_messages(Service& service, Call& call) {
  const int limit = read_limit(call);
  const auto access =
      require_member(service.db, parse_id(call.params[0], "Conversation"), call.user_id);
  json records = message_records(service.db, access, call.user_id, limit);
  mark_read(service.db, access, call.user_id);
  return Reply::json(records);
}

std::string message_text(const json& body) {
  std::string text = required_text(body, "body");
  // The limit applies to the untrimmed text, spaces included.
  if (text.size() > kMaxBodyBytes) fail(400, "Message text is too long");
  return text;
}

std::vector<std::int64_t> attachment_ids(const json& body) {
  std::vector<std::int64_t> ids;
  auto it = body.find("attachment_ids");
  if (it == body.end() || it->is_null()) return ids;
  if (!it->is_array()) fail(400, "Field `attachment_ids` must be an array");
  for (const auto& item : *it) {
    // Each element is wrapped in a one-field object so optional_id_field parses it with the same
    // text-or-number rules and 404 as any body field.
    json holder = {{"id", item}};
    ids.push_back(*optional_id_field(holder, "id", "Attachment"));
  }
  return ids;
}

std::optional<std::int64_t> topic_field(const json& body, const char* field) {
  auto text = body.find(field);
  if (text != body.end() && text->is_string() && (*text == "general" || *text == "")) {
    return std::nullopt;  // the main thread
  }
  return optional_id_field(body, field, "Topic");
}

Reply send_message(Service& service, Call& call) {
  const auto access =
      require_member(service.db, parse_id(call.params[0], "Conversation"), call.user_id);
  const json body = body_object(call);
  NewMessage message;
  message.sender_id = call.user_id;
  message.body = message_text(body);
  message.topic_id = topic_field(body, "topic_id");
  message.reply_id = optional_id_field(body, "reply_id", "Message to reply to");
  message.attachment_ids = attachment_ids(body);
  // Rights are checked after the body is parsed; send_media applies only with attachments and
  // add_comments only to replies.
  require_right(access, Right::send_messages);
  if (!message.attachment_ids.empty()) require_right(access, Right::send_media);
  if (message.reply_id) require_right(access, Right::add_comments);
  // Text made only of spaces counts as empty here, yet the stored body keeps the text as sent.
  if (trim_spaces(message.body).empty() && message.attachment_ids.empty()) {
    fail(400, "A message needs text or attachments");
  }
  const std::int64_t id = insert_message(service.db, access, message);
  call.events.push_back(message_event(service.db, access, call.user_id, id));
  return Reply::json(call.events.back().record, 201);
}

Reply edit_message(Service& service, Call& call) {
  const auto access =
      require_member(service.db, parse_id(call.params[0], "Conversation"), call.user_id);
  const std::int64_t id = parse_id(call.params[1], "Message");
  // A message the caller cannot see answers 404 before the author check can answer 403.
  if (visible_message_sender(service.db, access, id) != call.user_id) {
    fail(403, "Only the author may edit a message");
  }
  const std::string text = message_text(body_object(call));
  auto attached = service.db.prepare("SELECT 1 FROM message_attachments WHERE message_id = ?1");
  attached.bind(1, id);
  // Text may be blanked only when the message already has at least one attachment.
  if (trim_spaces(text).empty() && !attached.step())
    fail(400, "A message needs text or attachments");
  service.db.prepare("UPDATE messages SET body = ?1, edited_at = ?2 WHERE id = ?3")
      .bind(1, text)
      .bind(2, now_iso())
      .bind(3, id)
      .run();
  return Reply::json(*message_record(service.db, access, call.user_id, id));
}

Reply delete_message(Service& service, Call& call) {
  const auto access =
      require_member(service.db, parse_id(call.params[0], "Conversation"), call.user_id);
  const std::int64_t id = parse_id(call.params[1], "Message");
  // The author may always delete; anyone else must be a manager.
  if (visible_message_sender(service.db, access, id) != call.user_id && !access.is_manager()) {
    fail(403, "Only the author, the owner or an admin may delete a message");
  }
  std::vector<std::int64_t> attachments;
  // The attachment ids are collected before the message is deleted, so they are still known when
  // cleanup runs below.
  auto select =
      service.db.prepare("SELECT attachment_id FROM message_attachments WHERE message_id = ?1");
  select.bind(1, id);
  while (select.step()) attachments.push_back(select.integer(0));
  // Any conversation pinning this message is unpinned first, so no pin points at a deleted id.
  service.db
      .prepare("UPDATE conversations SET pinned_message_id = NULL WHERE pinned_message_id = ?1")
      .bind(1, id)
      .run();
  service.db.prepare("DELETE FROM messages WHERE id = ?1").bind(1, id).run();
  for (auto attachment : attachments) {
    // Files are only queued on call.obsolete_files; rows removed here and files named there stay
    // in step.
    if (auto file = remove_attachment_if_unused(service.db, service.attachments_dir, attachment)) {
      call.obsolete_files.push_back(*file);
    }
  }
  return Reply::ok();
}

}  // namespace

void add_message_routes(Router& router) {
  // The {} placeholder is params[0], the conversation; the per-message routes add params[1].
  const std::string messages = "/v2/comm/v1/conversations/{}/messages";
  router.add("GET", messages, Guard::user, list_messages);
  router.add("POST", messages, Guard::user, send_message);
  router.add("PATCH", messages + "/{}", Guard::user, edit_message);
  router.add("DELETE", messages + "/{}", Guard::user, delete_message);
}

}  // namespace velk::devserver
