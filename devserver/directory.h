#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/database.h"

namespace velk::devserver {

struct NewUser {
  std::string nickname;
  std::string name;
  std::string email;          // may be empty
  std::string phone;          // as typed; may be empty
  std::string password_hash;  // empty: the user cannot sign in
};

struct NewConversation {
  std::string kind;  // direct, group, general, channel or saved
  std::string title;
  std::string description;
  std::string visibility = "private";
  std::string join_mode = "invite";
  std::string history_policy = "all";
  std::vector<std::int64_t> members;  // in groups and channels the first one owns it
};

// Creates a user; 400 when the nickname, e-mail or phone is taken or the nickname is malformed.
std::int64_t create_user(Database& db, const NewUser& user);
std::optional<std::int64_t> find_user(Database& db, const std::string& nickname);
// Creates a conversation with its members; 400 for an unknown kind.
std::int64_t create_conversation(Database& db, const NewConversation& conversation);

}  // namespace velk::devserver
