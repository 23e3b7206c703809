// Pins, reactions, forwarding and the who-saw-what details of one message.
#include "devserver/access.h"
#include "devserver/api_error.h"
#include "devserver/api_routes.h"
#include "devserver/clock.h"
#include "devserver/json_body.h"
#include "devserver/message_store.h"
#include "devserver/records.h"

namespace velk::devserver {

namespace {

// Counted in UTF-8 bytes after trimming, so an emoji sequence built from several code points
// reaches this limit sooner than its visible length suggests.
constexpr size_t kMaxEmojiBytes = 32;

struct Target {
  ConversationAccess access;
  std::int64_t message_id;
  std::int64_t sender_id;
};

// require_member fails unless the caller belongs to the conversation, and visible_message_sender
// answers 404 unless the message is in that conversation at or after the caller's visible_from
// point; sender_id starts at 0 only until that lookup fills it.
Target target_message(Service& service, const Call& call) {
  Target target{require_member(service.db, parse_id(call.params[0], "Conversation"), call.user_id),
                parse_id(call.params[1], "Message"), 0};
  target.sender_id = visible_message_sender(service.db, target.access, target.message_id);
  return target;
}

// Pinning the pinned message again unpins it. In groups and channels only managers pin.
Reply toggle_pin(Service& service, Call& call) {
  const Target target = target_message(service, call);
  // In a direct conversation either member may pin; only group-like conversations add the manager
  // check.
  if (target.access.is_group_like()) require_manager(target.access);
  // The CASE flips the pin in one statement: with message 7 pinned, toggling 7 sets NULL, while
  // toggling 9 replaces 7 with 9.
  service.db
      .prepare(
          "UPDATE conversations SET pinned_message_id = CASE WHEN pinned_message_id = ?1 "
          "THEN NULL ELSE ?1 END WHERE id = ?2")
      .bind(1, target.message_id)
      .bind(2, target.access.id)
      .run();
  // The pin state is read back from the row after the update rather than inferred, so the reply
  // matches what was stored.
  auto pinned =
      service.db.prepare("SELECT pinned_message_id IS NOT NULL FROM conversations WHERE id = ?1");
  pinned.bind(1, target.access.id);
  pinned.step();
  return Reply::json({{"pinned", pinned.integer(0) != 0}});
}

Reply toggle_reaction(Service& service, Call& call) {
  const Target target = target_message(service, call);
  const std::string emoji = required_nonblank(body_object(call), "emoji");
  if (emoji.size() > kMaxEmojiBytes) fail(400, "Field `emoji` is too long");
  // The right is checked after the body is validated, so a malformed or oversized emoji answers
  // 400 even where reactions are not allowed.
  require_right(target.access, Right::add_reactions);
  // Deleting first decides the toggle: one removed row means the caller's reaction is now gone,
  // while zero rows means it was absent and is inserted below.
  service.db.prepare("DELETE FROM reactions WHERE message_id = ?1 AND user_id = ?2 AND emoji = ?3")
      .bind(1, target.message_id)
      .bind(2, call.user_id)
      .bind(3, emoji)
      .run();
  const bool added = service.db.changes() == 0;
  if (added) {
    service.db
        .prepare(
            "INSERT INTO reactions (message_id, user_id, emoji, created_at) VALUES (?1, ?2, ?3, "
            "?4)")
        .bind(1, target.message_id)
        .bind(2, call.user_id)
        .bind(3, emoji)
        .bind(4, now_iso())
        .run();
  }
  // `mine` is true exactly when the caller's reaction with this emoji exists after the call.
  return Reply::json({{"emoji", emoji}, {"mine", added}});
}

// Copies of the message's attachments, uploaded anew into the target conversation.
std::vector<std::int64_t> copy_attachments(Database& db, std::int64_t message_id,
                                           std::int64_t target_conversation, std::int64_t user) {
  std::vector<std::int64_t> copies;
  auto select = db.prepare(
      "SELECT a.filename, a.media_type, a.size, a.storage_name, a.no_download "
      "FROM message_attachments ma JOIN attachments a ON a.id = ma.attachment_id "
      "WHERE ma.message_id = ?1 ORDER BY ma.position");
  select.bind(1, message_id);
  auto insert = db.prepare(
      "INSERT INTO attachments (conversation_id, uploader_id, filename, media_type, size, "
      "storage_name, no_download, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  // Each copy is a new attachments row that reuses the source's storage_name, so both rows share
  // one stored file; remove_attachment_if_unused keeps that file while any row still names it.
  while (select.step()) {
    // Resetting lets one prepared insert serve every row; ORDER BY position keeps the returned ids
    // in the source message's order.
    insert.reset();
    insert.bind(1, target_conversation)
        .bind(2, user)
        .bind(3, select.text(0))
        .bind(4, select.text(1));
    insert.bind(5, select.integer(2))
        .bind(6, select.text(3))
        .bind(7, select.integer(4))
        .bind(8, now_iso());
    insert.run();
    copies.push_back(db.last_insert_id());
  }
  return copies;
}

std::optional<std::int64_t> target_topic(const json& body) {
  auto it = body.find("target_topic_id");
  // "general" or an empty string selects the main thread; any other value goes through
  // optional_id_field, which gives none when the field is absent.
  if (it != body.end() && it->is_string() && (*it == "general" || *it == "")) return std::nullopt;
  return optional_id_field(body, "target_topic_id", "Topic");
}

// Within one conversation the message moves to the target topic; into another conversation the
// forwarding user posts a copy there (with copies of its attachments).
Reply forward_message(Service& service, Call& call) {
  const Target source = target_message(service, call);
  const json body = body_object(call);
  const auto target_id = optional_id_field(body, "target_conversation_id", "Conversation");
  if (!target_id) fail(400, "Field `target_conversation_id` is required");
  const auto topic = target_topic(body);
  const auto target = require_member(service.db, *target_id, call.user_id);
  // Forwarding into the same conversation moves the message instead of copying it, which only the
  // author or a manager may do.
  if (target.id == source.access.id) {
    if (source.sender_id != call.user_id && !target.is_manager()) {
      fail(403, "Only the author, the owner or an admin may move a message");
    }
    // A named topic must belong to this conversation before the message is moved into it.
    if (topic) require_topic(service.db, target.id, *topic);
    service.db.prepare("UPDATE messages SET topic_id = ?1 WHERE id = ?2")
        .bind(1, topic)
        .bind(2, source.message_id)
        .run();
    return Reply::json(
        {{"message", *message_record(service.db, target, call.user_id, source.message_id)}});
  }
  // Posting into another conversation needs send_messages there; the text is copied from the
  // stored body, not taken from the request.
  require_right(target, Right::send_messages);
  auto original = service.db.prepare("SELECT body FROM messages WHERE id = ?1");
  original.bind(1, source.message_id);
  original.step();
  NewMessage copy;
  copy.sender_id = call.user_id;
  copy.body = original.text(0);
  copy.topic_id = topic;
  // The copies are owned by the forwarding user in the target conversation and are not yet linked,
  // which is exactly what check_attachment in insert_message demands.
  copy.attachment_ids = copy_attachments(service.db, source.message_id, target.id, call.user_id);
  if (!copy.attachment_ids.empty()) require_right(target, Right::send_media);
  const std::int64_t id = insert_message(service.db, target, copy);
  // The event goes into call.events for publishing, and the reply reuses its record so both carry
  // the same message JSON.
  call.events.push_back(message_event(service.db, target, call.user_id, id));
  return Reply::json({{"message", call.events.back().record}}, 201);
}

// Any member who can see the message gets its views, ordered by read time then user id, and its
// reactions, ordered by creation time then user id.
Reply message_details(Service& service, Call& call) {
  const Target target = target_message(service, call);
  json views = json::array();
  auto seen = service.db.prepare(
      "SELECT u.id, u.name, u.nickname, v.read_at FROM views v JOIN users u ON u.id = v.user_id "
      "WHERE v.message_id = ?1 ORDER BY v.read_at, u.id");
  seen.bind(1, target.message_id);
  while (seen.step()) {
    views.push_back({{"id", std::to_string(seen.integer(0))},
                     {"name", seen.text(1)},
                     {"nickname", seen.text(2)},
                     {"read_at", seen.text(3)}});
  }
  json reactions = json::array();
  auto reacted = service.db.prepare(
      "SELECT u.name, u.nickname, r.emoji FROM reactions r JOIN users u ON u.id = r.user_id "
      "WHERE r.message_id = ?1 ORDER BY r.created_at, u.id");
  reacted.bind(1, target.message_id);
  while (reacted.step()) {
    reactions.push_back(
        {{"name", reacted.text(0)}, {"nickname", reacted.text(1)}, {"emoji", reacted.text(2)}});
  }
  return Reply::json({{"views", views}, {"reactions", reactions}});
}

}  // namespace

void add_message_action_routes(Router& router) {
  // The two {} placeholders become params[0] (conversation) and params[1] (message), the order
  // target_message reads them in.
  const std::string message = "/v2/comm/v1/conversations/{}/messages/{}";
  router.add("POST", message + "/pin", Guard::user, toggle_pin);
  router.add("POST", message + "/reactions", Guard::user, toggle_reaction);
  router.add("POST", message + "/forward", Guard::user, forward_message);
  router.add("GET", message + "/details", Guard::user, message_details);
}

}  // namespace velk::devserver
