/*
 * Creates users and conversations after checking their input, failing with a 400 through fail
 * before anything is inserted. create_user checks the nickname pattern and the phone, and that the
 * nickname, e-mail and phone digits are unused, then inserts the user. create_conversation checks
 * the kind, inserts the conversation and adds its members through add_member.
 */
#include "devserver/directory.h"

#include <regex>

#include "devserver/access.h"
#include "devserver/api_error.h"
#include "devserver/auth.h"
#include "devserver/clock.h"

namespace velk::devserver {

namespace {

// Empty text becomes an empty optional, so an absent e-mail, phone or hash is bound as no value
// rather than as an empty string.
std::optional<std::string> optional_nonempty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// Returns true when the query finds any row for the value.
bool taken(Database& db, const char* sql, const std::string& value) {
  auto select = db.prepare(sql);
  select.bind(1, value);
  return select.step();
}

}  // namespace

std::int64_t create_user(Database& db, const NewUser& user) {
  static const std::regex nickname("^[A-Za-z0-9_.]{2,32}$");
  if (!std::regex_match(user.nickname, nickname)) {
    fail(400, "A nickname is 2 to 32 letters, digits, dots or underscores");
  }
  const std::string digits = phone_digits(user.phone);
  // A phone that was typed but yields no digits is rejected. An empty phone skips both this check
  // and the uniqueness test.
  if (!user.phone.empty() && digits.empty()) fail(400, "Field `phone` is no phone number");
  if (taken(db, "SELECT 1 FROM users WHERE nickname = ?1", user.nickname))
    fail(400, "Nickname is taken");
  if (!user.email.empty() && taken(db, "SELECT 1 FROM users WHERE email = ?1", user.email)) {
    fail(400, "E-mail is taken");
  }
  if (!digits.empty() && taken(db, "SELECT 1 FROM users WHERE phone_digits = ?1", digits)) {
    fail(400, "Phone is taken");
  }
  // The name falls back to the nickname when it is empty.
  db.prepare(
        "INSERT INTO users (nickname, name, email, phone_digits, password_hash, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .bind(1, user.nickname)
      .bind(2, user.name.empty() ? user.nickname : user.name)
      .bind(3, optional_nonempty(user.email))
      .bind(4, optional_nonempty(digits))
      .bind(5, optional_nonempty(user.password_hash))
      .bind(6, now_iso())
      .run();
  return db.last_insert_id();
}

std::optional<std::int64_t> find_user(Database& db, const std::string& nickname) {
  auto select = db.prepare("SELECT id FROM users WHERE nickname = ?1");
  select.bind(1, nickname);
  if (!select.step()) return std::nullopt;
  return select.integer(0);
}

std::int64_t create_conversation(Database& db, const NewConversation& conversation) {
  const std::string& kind = conversation.kind;
  if (kind != "direct" && kind != "group" && kind != "general" && kind != "channel" &&
      kind != "saved") {
    fail(400, "Field `kind` must be one of: direct, group, general, channel, saved");
  }
  const std::string now = now_iso();
  // In a channel only its owner and admins post; members read, react and comment.
  db.prepare(
        "INSERT INTO conversations (kind, title, description, visibility, join_mode, "
        "history_policy, perm_send_messages, created_at, updated_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8)")
      .bind(1, kind)
      .bind(2, conversation.title)
      .bind(3, conversation.description)
      .bind(4, conversation.visibility)
      .bind(5, conversation.join_mode)
      .bind(6, conversation.history_policy)
      .bind(7, kind != "channel")
      .bind(8, now)
      .run();
  const std::int64_t id = db.last_insert_id();
  // Except in direct chats, the first listed member becomes owner and the rest become members. An
  // empty list leaves the conversation with no members.
  const bool owned = kind != "direct";
  for (size_t i = 0; i < conversation.members.size(); ++i) {
    add_member(db, id, conversation.members[i], owned && i == 0 ? "owner" : "member");
  }
  return id;
}

}  // namespace velk::devserver
