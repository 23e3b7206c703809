/*
 * Builds a conversation's access picture for one user from a single query and turns missing
 * conversations, non-members and missing rights into ApiErrors through fail. Handlers call
 * load_access or require_member first, then pass the result to require_right or require_manager.
 * add_member and member_ids work on the members table directly.
 */
#include "devserver/access.h"

#include <vector>

#include "devserver/api_error.h"
#include "devserver/clock.h"

namespace velk::devserver {

ConversationAccess load_access(Database& db, std::int64_t conversation_id, std::int64_t user_id) {
  // The LEFT JOIN keeps the conversation row when the user has no membership, so m.role comes back
  // null and role stays empty. COALESCE turns a missing first_visible_message_id into 0. The admin
  // routes pass user id 0 only to check that the conversation exists.
  auto select = db.prepare(
      "SELECT c.kind, c.visibility, c.join_mode, c.history_policy, c.comments_enabled, "
      "c.topics_enabled, c.perm_send_messages, c.perm_send_media, c.perm_add_reactions, "
      "c.perm_add_comments, c.perm_invite_users, m.role, COALESCE(m.first_visible_message_id, 0) "
      "FROM conversations c LEFT JOIN members m ON m.conversation_id = c.id AND m.user_id = ?2 "
      "WHERE c.id = ?1");
  select.bind(1, conversation_id).bind(2, user_id);
  if (!select.step()) fail(404, "Conversation not found");
  ConversationAccess access;
  access.id = conversation_id;
  access.kind = select.text(0);
  access.visibility = select.text(1);
  access.join_mode = select.text(2);
  access.history_policy = select.text(3);
  access.comments_enabled = select.integer(4) != 0;
  access.topics_enabled = select.integer(5) != 0;
  // Columns 6 to 10 follow the order of the Right enum, so rights[i] is indexed by
  // static_cast<int>(Right).
  for (int i = 0; i < 5; ++i) access.rights[i] = select.integer(6 + i) != 0;
  access.role = select.optional_text(11);
  access.first_visible_message_id = select.integer(12);
  return access;
}

ConversationAccess require_member(Database& db, std::int64_t conversation_id,
                                  std::int64_t user_id) {
  ConversationAccess access = load_access(db, conversation_id, user_id);
  if (!access.is_member()) fail(403, "You are not a member of this conversation");
  return access;
}

void require_right(const ConversationAccess& access, Right right) {
  static const char* kRefusals[] = {
      "You may not send messages here", "You may not send media here",
      "You may not add reactions here", "You may not comment here",
      "You may not invite users here",
  };
  // This check runs before may(), so switched-off comments refuse even owners and admins, whom
  // may() would otherwise let past any right.
  if (right == Right::add_comments && !access.comments_enabled) {
    fail(403, "Comments are switched off here");
  }
  // kRefusals follows the Right order, so the enum value picks the matching detail.
  if (!access.may(right)) fail(403, kRefusals[static_cast<int>(right)]);
}

void require_manager(const ConversationAccess& access) {
  if (!access.is_manager()) fail(403, "Only the owner or an admin may do this");
}

void add_member(Database& db, std::int64_t conversation_id, std::int64_t user_id,
                const std::string& role) {
  // INSERT OR IGNORE leaves an existing member's row untouched, role included. A new member's
  // first visible message is one past the conversation's highest message id: with messages up to
  // 41 they see from 42, and an empty conversation gives 1.
  db.prepare(
        "INSERT OR IGNORE INTO members (conversation_id, user_id, role, joined_at, "
        "first_visible_message_id) VALUES (?1, ?2, ?3, ?4, "
        "(SELECT COALESCE(MAX(id), 0) + 1 FROM messages WHERE conversation_id = ?1))")
      .bind(1, conversation_id)
      .bind(2, user_id)
      .bind(3, role)
      .bind(4, now_iso())
      .run();
}

std::vector<std::int64_t> member_ids(Database& db, std::int64_t conversation_id) {
  std::vector<std::int64_t> ids;
  auto select = db.prepare("SELECT user_id FROM members WHERE conversation_id = ?1");
  select.bind(1, conversation_id);
  while (select.step()) ids.push_back(select.integer(0));
  return ids;
}

}  // namespace velk::devserver
