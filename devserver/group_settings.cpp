/*
 * Writes the settings found in a request body onto the group's conversations row, one UPDATE per
 * field that is present. Each field is read and checked through the json_body helpers, which fail
 * with 400, and then passed to set_column. Each default permission that is present is stored in
 * its own perm_ column.
 */
#include "devserver/group_settings.h"

#include "devserver/api_error.h"
#include "devserver/json_body.h"

namespace velk::devserver {

namespace {

// Column names come from this file's fixed lists, never from the request.
void set_column(Database& db, std::int64_t id, const std::string& column, const json& value) {
  // The column name is joined into the SQL text. Only the value is bound.
  auto update = db.prepare("UPDATE conversations SET " + column + " = ?1 WHERE id = ?2");
  // Callers pass only a boolean or a string, so every other value is treated as text.
  if (value.is_boolean()) {
    update.bind(1, value.get<bool>());
  } else {
    update.bind(1, value.get<std::string>());
  }
  update.bind(2, id).run();
}

void apply_permissions(Database& db, std::int64_t id, const json& body) {
  auto it = body.find("default_permissions");
  // A missing or null object leaves all permissions as they are.
  if (it == body.end() || it->is_null()) return;
  if (!it->is_object()) fail(400, "Field `default_permissions` must be an object");
  for (const char* right :
       {"send_messages", "send_media", "add_reactions", "add_comments", "invite_users"}) {
    // Each right that is present maps to its column, for example send_media to perm_send_media.
    // Rights left out are not changed.
    if (auto value = optional_bool(*it, right))
      set_column(db, id, std::string("perm_") + right, *value);
  }
}

}  // namespace

void apply_group_settings(Database& db, std::int64_t id, const json& body) {
  // Unlike the other fields, a title that is present but null is a 400 and is not skipped.
  if (body.contains("title")) set_column(db, id, "title", required_nonblank(body, "title"));
  if (auto text = optional_text(body, "description"))
    set_column(db, id, "description", trim_spaces(*text));
  if (auto value = optional_choice(body, "visibility", {"private", "open", "public"})) {
    set_column(db, id, "visibility", *value);
  }
  if (auto value = optional_choice(body, "join_mode", {"invite", "approval", "free"})) {
    set_column(db, id, "join_mode", *value);
  }
  if (auto value = optional_choice(body, "history_policy", {"since_join", "all"})) {
    set_column(db, id, "history_policy", *value);
  }
  for (const char* field : {"comments_enabled", "topics_enabled"}) {
    if (auto value = optional_bool(body, field)) set_column(db, id, field, *value);
  }
  apply_permissions(db, id, body);
}

}  // namespace velk::devserver
