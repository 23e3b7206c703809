// Groups and channels: records, settings, invitations, members, the catalogue, create, join,
// leave and delete. A group is a conversation of a group-like kind.
#include "devserver/access.h"
#include "devserver/api_error.h"
#include "devserver/api_routes.h"
#include "devserver/clock.h"
#include "devserver/credentials.h"
#include "devserver/directory.h"
#include "devserver/group_settings.h"
#include "devserver/json_body.h"
#include "devserver/records.h"

namespace velk::devserver {

namespace {

// The allowed values used when a group is created, with its defaults chosen in create_group.
const std::initializer_list<const char*> kVisibilities = {"private", "open", "public"};
const std::initializer_list<const char*> kJoinModes = {"invite", "approval", "free"};
const std::initializer_list<const char*> kHistoryPolicies = {"since_join", "all"};

ConversationAccess group_access(Service& service, const Call& call) {
  // An id that is not numeric, and any conversation that is not group-like, both end as 404 "Group
  // not found".
  auto access = load_access(service.db, parse_id(call.params[0], "Group"), call.user_id);
  if (!access.is_group_like()) fail(404, "Group not found");
  return access;
}

// Members see a group; others only an open one.
ConversationAccess visible_group(Service& service, const Call& call) {
  auto access = group_access(service, call);
  // A non-member of a group that is not open gets 403, not 404.
  if (!access.is_member() && !access.is_open()) fail(403, "You are not a member of this group");
  return access;
}

ConversationAccess member_group(Service& service, const Call& call) {
  auto access = group_access(service, call);
  if (!access.is_member()) fail(403, "You are not a member of this group");
  return access;
}

Reply get_group(Service& service, Call& call) {
  return Reply::json({{"group", group_record(service.db, visible_group(service, call))}});
}

Reply update_group(Service& service, Call& call) {
  const auto access = member_group(service, call);
  // Manager rights are checked only after membership, so a non-member gets the membership 403
  // first.
  require_manager(access);
  apply_group_settings(service.db, access.id, body_object(call));
  // Access is loaded again, so the returned record shows the settings just written.
  return Reply::json(
      {{"group", group_record(service.db, load_access(service.db, access.id, call.user_id))}});
}

Reply create_invite(Service& service, Call& call) {
  const auto access = member_group(service, call);
  // The invite_users right is required of the calling member.
  require_right(access, Right::invite_users);
  // The same code goes into the stored row, the returned code and the link, which invitation_page
  // serves under /invite/{code}.
  const std::string code = random_hex(12);
  service.db
      .prepare(
          "INSERT INTO invites (code, conversation_id, created_by, created_at) VALUES (?1, ?2, ?3, "
          "?4)")
      .bind(1, code)
      .bind(2, access.id)
      .bind(3, call.user_id)
      .bind(4, now_iso())
      .run();
  return Reply::json({{"url", service.public_origin + "/invite/" + code}, {"code", code}}, 201);
}

Reply list_members(Service& service, Call& call) {
  const auto access = visible_group(service, call);
  auto select = service.db.prepare(
      "SELECT u.id, u.name, u.nickname, m.role FROM members m JOIN users u ON u.id = m.user_id "
      "WHERE m.conversation_id = ?1 ORDER BY CASE m.role WHEN 'owner' THEN 0 WHEN 'admin' THEN 1 "
      "ELSE 2 END, u.name, u.id");
  select.bind(1, access.id);
  json members = json::array();
  while (select.step()) {
    // The name column is sent twice, as display_name and as name.
    members.push_back({{"id", std::to_string(select.integer(0))},
                       {"display_name", select.text(1)},
                       {"name", select.text(1)},
                       {"username", select.text(2)},
                       {"role", select.text(3)}});
  }
  return Reply::json({{"members", members}});
}

Reply catalogue(Service& service, Call& call) {
  // Only groups and channels that are open or public are listed. Private ones are left out even
  // for their members. The count covers all members, and the EXISTS test marks whether the caller
  // is one of them.
  auto select = service.db.prepare(
      "SELECT c.id, c.kind, c.title, c.description, "
      "(SELECT COUNT(*) FROM members WHERE conversation_id = c.id), "
      "EXISTS (SELECT 1 FROM members WHERE conversation_id = c.id AND user_id = ?1) "
      "FROM conversations c WHERE c.kind IN ('group', 'channel') "
      "AND c.visibility IN ('open', 'public') ORDER BY c.title, c.id");
  select.bind(1, call.user_id);
  json groups = json::array();
  while (select.step()) {
    groups.push_back({{"id", std::to_string(select.integer(0))},
                      {"kind", select.text(1)},
                      {"title", select.text(2)},
                      {"description", select.text(3)},
                      {"members_count", select.integer(4)},
                      {"is_member", select.integer(5) != 0}});
  }
  return Reply::json({{"groups", groups}});
}

Reply create_group(Service& service, Call& call) {
  const json body = body_object(call);
  const std::string title = required_nonblank(body, "title");
  const auto kind = optional_choice(body, "kind", {"group", "channel"});
  // optional_choice returns nothing when kind is absent, so that case is rejected here.
  if (!kind) fail(400, "Field `kind` is required");
  const std::string visibility =
      optional_choice(body, "visibility", kVisibilities).value_or("private");
  const std::string join_mode = optional_choice(body, "join_mode", kJoinModes)
                                    .value_or(visibility == "private" ? "invite" : "free");
  const std::string history =
      optional_choice(body, "history_policy", kHistoryPolicies).value_or("all");
  const std::string description = trim_spaces(optional_text(body, "description").value_or(""));
  // The last member is the creator's id, the only starting member.
  NewConversation conversation{*kind,     title,   description,   visibility,
                               join_mode, history, {call.user_id}};
  const std::int64_t id = create_conversation(service.db, conversation);
  return Reply::json(
      {{"group", group_record(service.db, load_access(service.db, id, call.user_id))}}, 201);
}

Reply join_group(Service& service, Call& call) {
  const auto access = group_access(service, call);
  // Joining again as a member just reports member status.
  if (access.is_member()) return Reply::json({{"status", "member"}});
  if (access.join_mode == "free") {
    add_member(service.db, access.id, call.user_id, "member");
    return Reply::json({{"status", "member"}});
  }
  if (access.join_mode == "approval") {
    // A repeated request is ignored. Each call still answers 202 pending.
    service.db
        .prepare(
            "INSERT OR IGNORE INTO join_requests (conversation_id, user_id, created_at) VALUES "
            "(?1, ?2, ?3)")
        .bind(1, access.id)
        .bind(2, call.user_id)
        .bind(3, now_iso())
        .run();
    return Reply::json({{"status", "pending"}}, 202);
  }
  // Reached only when the join mode is neither free nor approval.
  fail(403, "This group admits members by invitation only");
}

Reply leave_group(Service& service, Call& call) {
  const auto access = member_group(service, call);
  // The owner is refused so that a group is never left without one.
  if (access.role == "owner") fail(403, "The owner cannot leave the group; delete it instead");
  service.db.prepare("DELETE FROM members WHERE conversation_id = ?1 AND user_id = ?2")
      .bind(1, access.id)
      .bind(2, call.user_id)
      .run();
  // The caller's own preferences for this conversation go too.
  service.db.prepare("DELETE FROM conversation_prefs WHERE conversation_id = ?1 AND user_id = ?2")
      .bind(1, access.id)
      .bind(2, call.user_id)
      .run();
  // The conversation is also taken out of all of the caller's folders. Other users' folders are
  // left alone.
  service.db
      .prepare(
          "DELETE FROM folder_items WHERE conversation_id = ?1 "
          "AND folder_id IN (SELECT id FROM folders WHERE user_id = ?2)")
      .bind(1, access.id)
      .bind(2, call.user_id)
      .run();
  return Reply::ok();
}

Reply delete_group(Service& service, Call& call) {
  const auto access = member_group(service, call);
  if (access.role != "owner") fail(403, "Only the owner may delete the group");
  // Only file names that no other conversation uses are picked, so a file shared with another
  // conversation is kept on disk.
  auto files = service.db.prepare(
      "SELECT DISTINCT storage_name FROM attachments a WHERE conversation_id = ?1 AND NOT EXISTS "
      "(SELECT 1 FROM attachments b WHERE b.storage_name = a.storage_name "
      " AND b.conversation_id != ?1)");
  files.bind(1, access.id);
  while (files.step()) call.obsolete_files.push_back(service.attachments_dir + "/" + files.text(0));
  // Attachments are deleted before the conversation row.
  service.db.prepare("DELETE FROM attachments WHERE conversation_id = ?1").bind(1, access.id).run();
  service.db.prepare("DELETE FROM conversations WHERE id = ?1").bind(1, access.id).run();
  return Reply::ok();
}

}  // namespace

void add_group_routes(Router& router) {
  const std::string groups = "/v2/comm/v1/groups";
  // "catalogue" is a fixed path segment, registered next to the "/{}" routes with the same prefix.
  router.add("GET", groups + "/catalogue", Guard::user, catalogue);
  router.add("POST", groups, Guard::user, create_group);
  router.add("GET", groups + "/{}", Guard::user, get_group);
  router.add("PATCH", groups + "/{}", Guard::user, update_group);
  router.add("DELETE", groups + "/{}", Guard::user, delete_group);
  router.add("POST", groups + "/{}/invites", Guard::user, create_invite);
  router.add("GET", groups + "/{}/members", Guard::user, list_members);
  router.add("POST", groups + "/{}/join", Guard::user, join_group);
  router.add("POST", groups + "/{}/leave", Guard::user, leave_group);
}

}  // namespace velk::devserver
