#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/database.h"

namespace velk::devserver {

// The five member rights a group grants its plain members.
enum class Right { send_messages, send_media, add_reactions, add_comments, invite_users };

// A conversation's settings together with what the asking user is in it.
struct ConversationAccess {
  std::int64_t id = 0;
  std::string kind;
  std::string visibility;
  std::string join_mode;
  std::string history_policy;
  bool comments_enabled = true;
  bool topics_enabled = false;
  bool rights[5] = {true, true, true, true, false};
  std::optional<std::string> role;  // none: not a member
  std::int64_t first_visible_message_id = 0;

  bool is_member() const { return role.has_value(); }
  bool is_manager() const { return role == "owner" || role == "admin"; }
  bool is_group_like() const { return kind == "group" || kind == "channel" || kind == "general"; }
  bool is_open() const { return visibility == "open" || visibility == "public"; }
  bool may(Right right) const { return is_manager() || rights[static_cast<int>(right)]; }
  // The oldest message id this member may see (history policy since_join).
  std::int64_t visible_from() const {
    return history_policy == "since_join" ? first_visible_message_id : 0;
  }
};

// 404 "Conversation not found" when there is no such conversation.
ConversationAccess load_access(Database& db, std::int64_t conversation_id, std::int64_t user_id);
// As load_access, and 403 unless the user is a member.
ConversationAccess require_member(Database& db, std::int64_t conversation_id, std::int64_t user_id);
// 403 with a detail naming the right unless the member holds it.
void require_right(const ConversationAccess& access, Right right);
// 403 unless the member is the owner or an admin.
void require_manager(const ConversationAccess& access);

// Adds the user as a member (no-op when already one), seeing history as the policy says.
void add_member(Database& db, std::int64_t conversation_id, std::int64_t user_id,
                const std::string& role);
// The ids of every member.
std::vector<std::int64_t> member_ids(Database& db, std::int64_t conversation_id);

}  // namespace velk::devserver
