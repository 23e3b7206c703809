// The user's own folders of conversations. They are listed with the conversation list.
#include "devserver/access.h"
#include "devserver/api_error.h"
#include "devserver/api_routes.h"
#include "devserver/clock.h"
#include "devserver/json_body.h"

namespace velk::devserver {

namespace {

// Counted in bytes, so a name in Cyrillic reaches the limit at about 50 letters.
constexpr size_t kMaxNameBytes = 100;

std::string folder_name(const Call& call) {
  // required_nonblank trims the name and rejects one that is missing or blank. The length limit
  // applies to the trimmed text, so 101 bytes fails and 100 passes.
  std::string name = required_nonblank(body_object(call), "name");
  if (name.size() > kMaxNameBytes) fail(400, "Field `name` is too long");
  return name;
}

// The caller's folder named in the path; someone else's folder is as unknown as a missing one.
std::int64_t own_folder(Service& service, const Call& call) {
  // A non-numeric or non-positive id is a 404 before any query runs.
  const std::int64_t id = parse_id(call.params[0], "Folder");
  // Ownership is tested in the same query, so another user's folder and a nonexistent one both
  // give the same 404.
  auto select = service.db.prepare("SELECT 1 FROM folders WHERE id = ?1 AND user_id = ?2");
  select.bind(1, id).bind(2, call.user_id);
  if (!select.step()) fail(404, "Folder not found");
  return id;
}

Reply create_folder(Service& service, Call& call) {
  const std::string name = folder_name(call);
  service.db.prepare("INSERT INTO folders (user_id, name, created_at) VALUES (?1, ?2, ?3)")
      .bind(1, call.user_id)
      .bind(2, name)
      .bind(3, now_iso())
      .run();
  // The id is read right after the insert and sent as a string. A new folder always has an empty
  // conv_ids list.
  const json folder = {{"id", std::to_string(service.db.last_insert_id())},
                       {"name", name},
                       {"conv_ids", json::array()}};
  return Reply::json({{"item", folder}}, 201);
}

Reply rename_folder(Service& service, Call& call) {
  const std::int64_t id = own_folder(service, call);
  const std::string name = folder_name(call);
  // Filtering on id alone is enough here, because own_folder has already rejected folders that
  // belong to other users.
  service.db.prepare("UPDATE folders SET name = ?1 WHERE id = ?2").bind(1, name).bind(2, id).run();
  return Reply::json({{"id", std::to_string(id)}, {"name", name}});
}

Reply delete_folder(Service& service, Call& call) {
  // own_folder runs as the bind argument, so its 404 comes before anything is deleted.
  service.db.prepare("DELETE FROM folders WHERE id = ?1").bind(1, own_folder(service, call)).run();
  return Reply::ok();
}

Reply add_item(Service& service, Call& call) {
  const std::int64_t id = own_folder(service, call);
  // The id may be a positive integer or a numeric string. Leaving it out is a 400 here, not a
  // silent no-op.
  const auto conversation = optional_id_field(body_object(call), "conversation_id", "Conversation");
  if (!conversation) fail(400, "Field `conversation_id` is required");
  // Runs before the insert, so any failure it raises leaves the folder unchanged.
  require_member(service.db, *conversation, call.user_id);
  // OR IGNORE turns a conflicting insert into a no-op, which is still answered with ok.
  service.db
      .prepare(
          "INSERT OR IGNORE INTO folder_items (folder_id, conversation_id, added_at) VALUES (?1, "
          "?2, ?3)")
      .bind(1, id)
      .bind(2, *conversation)
      .bind(3, now_iso())
      .run();
  return Reply::ok();
}

Reply remove_item(Service& service, Call& call) {
  const std::int64_t id = own_folder(service, call);
  const std::int64_t conversation = parse_id(call.params[1], "Conversation");
  service.db.prepare("DELETE FROM folder_items WHERE folder_id = ?1 AND conversation_id = ?2")
      .bind(1, id)
      .bind(2, conversation)
      .run();
  // If no row was removed, the conversation was not in this folder.
  if (service.db.changes() == 0) fail(404, "Conversation not in this folder");
  return Reply::ok();
}

}  // namespace

void add_folder_routes(Router& router) {
  router.add("POST", "/v2/comm/v1/folders", Guard::user, create_folder);
  router.add("PATCH", "/v2/comm/v1/folders/{}", Guard::user, rename_folder);
  router.add("DELETE", "/v2/comm/v1/folders/{}", Guard::user, delete_folder);
  router.add("POST", "/v2/comm/v1/folders/{}/items", Guard::user, add_item);
  router.add("DELETE", "/v2/comm/v1/folders/{}/items/{}", Guard::user, remove_item);
}

}  // namespace velk::devserver
