// Test controls that exist only on the stand-in service, behind the admin token.
#include "devserver/access.h"
#include "devserver/api_error.h"
#include "devserver/api_routes.h"
#include "devserver/credentials.h"
#include "devserver/directory.h"
#include "devserver/group_settings.h"
#include "devserver/json_body.h"
#include "devserver/message_store.h"
#include "devserver/records.h"

namespace velk::devserver {

namespace {

// Resolves a nickname through find_user and answers 404 naming the nickname when there is none.
std::int64_t user_named(Service& service, const std::string& nickname) {
  auto id = find_user(service.db, nickname);
  if (!id) fail(404, "User " + nickname + " not found");
  return *id;
}

// The password is hashed with the configured cost before it is stored, and a missing name, email
// or phone is stored as an empty string. Each new user also gets a private "saved" conversation
// whose only member is that user.
Reply create_user_as_admin(Service& service, Call& call) {
  const json body = body_object(call);
  NewUser user{required_nonblank(body, "nickname"), optional_text(body, "name").value_or(""),
               optional_text(body, "email").value_or(""), optional_text(body, "phone").value_or(""),
               hash_password(required_text(body, "password"), service.options.password_cost)};
  const std::int64_t id = create_user(service.db, user);
  create_conversation(service.db, {"saved", "Избранное", "", "private", "invite", "all", {id}});
  return Reply::json({{"id", std::to_string(id)}, {"nickname", user.nickname}}, 201);
}

// Each member nickname must resolve, and the first unknown one fails with 404 before anything is
// created. The same body then goes to apply_group_settings for the new conversation.
Reply create_conversation_as_admin(Service& service, Call& call) {
  const json body = body_object(call);
  NewConversation conversation;
  conversation.kind = required_text(body, "kind");
  conversation.title = optional_text(body, "title").value_or("");
  auto members = body.find("members");
  if (members == body.end() || !members->is_array() || members->empty()) {
    fail(400, "Field `members` must be a non-empty array of nicknames");
  }
  for (const auto& nickname : *members) {
    if (!nickname.is_string()) fail(400, "Field `members` must be a non-empty array of nicknames");
    conversation.members.push_back(user_named(service, nickname.get<std::string>()));
  }
  const std::int64_t id = create_conversation(service.db, conversation);
  apply_group_settings(service.db, id, body);
  return Reply::json({{"id", std::to_string(id)}}, 201);
}

Reply add_member_as_admin(Service& service, Call& call) {
  // User id 0 only loads the settings, so this answers 404 when the conversation does not exist.
  const auto access = load_access(service.db, parse_id(call.params[0], "Conversation"), 0);
  const json body = body_object(call);
  const std::int64_t user = user_named(service, required_text(body, "nickname"));
  const auto role = optional_choice(body, "role", {"owner", "admin", "member"}).value_or("member");
  // add_member ignores a user who is already a member, so the UPDATE that follows is what changes
  // an existing member's role. The role defaults to "member".
  add_member(service.db, access.id, user, role);
  service.db.prepare("UPDATE members SET role = ?1 WHERE conversation_id = ?2 AND user_id = ?3")
      .bind(1, role)
      .bind(2, access.id)
      .bind(3, user)
      .run();
  return Reply::ok();
}

Reply update_conversation_as_admin(Service& service, Call& call) {
  const auto access = load_access(service.db, parse_id(call.params[0], "Conversation"), 0);
  const json body = body_object(call);
  apply_group_settings(service.db, access.id, body);
  // An absent avatar_url leaves the avatar as it is; an empty one clears it through NULLIF.
  if (auto avatar = optional_text(body, "avatar_url")) {
    service.db.prepare("UPDATE conversations SET avatar_url = NULLIF(?1, '') WHERE id = ?2")
        .bind(1, *avatar)
        .bind(2, access.id)
        .run();
  }
  return Reply::ok();
}

Reply post_as_user(Service& service, Call& call) {
  const json body = body_object(call);
  const std::int64_t sender = user_named(service, required_text(body, "sender"));
  // Loading with the sender's id tells whether the sender is a member. A non-member is answered
  // with 400 rather than 403, since the caller is the admin and not the sender.
  const auto access = load_access(service.db, parse_id(call.params[0], "Conversation"), sender);
  if (!access.is_member()) fail(400, "The sender is not a member of this conversation");
  NewMessage message;
  message.sender_id = sender;
  message.body = required_text(body, "body");
  message.topic_id = optional_id_field(body, "topic_id", "Topic");
  message.reply_id = optional_id_field(body, "reply_id", "Message to reply to");
  const std::int64_t id = insert_message(service.db, access, message);
  // The message event is queued on call.events, and its record is also the reply body.
  call.events.push_back(message_event(service.db, access, sender, id));
  return Reply::json(call.events.back().record, 201);
}

Reply close_event_streams(Service& service, Call&) {
  service.hub.close_all();
  return Reply::ok();
}

Reply add_fault(Service& service, Call& call) {
  const json body = body_object(call);
  Fault fault;
  fault.path_prefix = required_nonblank(body, "path");
  // Every field has a default; validation runs after all of them are read. Status 0 passes as well
  // as 100 to 599, and delay_ms must lie between 0 and 120000.
  fault.remaining = body.value("count", 1);
  fault.status = body.value("status", 0u);
  fault.delay_ms = body.value("delay_ms", 0);
  fault.close = body.value("close", false);
  if (fault.remaining < 1) fail(400, "Field `count` must be at least 1");
  if (fault.status != 0 && (fault.status < 100 || fault.status > 599))
    fail(400, "Field `status` must be an HTTP status");
  if (fault.delay_ms < 0 || fault.delay_ms > 120000)
    fail(400, "Field `delay_ms` must be 0 to 120000");
  service.faults.add(fault);
  return Reply::ok();
}

Reply clear_faults(Service& service, Call&) {
  service.faults.clear();
  return Reply::ok();
}

Reply expire_tokens(Service& service, Call& call) {
  const std::int64_t user = user_named(service, call.params[0]);
  // Clearing token_hash on every device of the user is followed by closing that user's event
  // streams, so open connections end too.
  service.db.prepare("UPDATE devices SET token_hash = NULL WHERE user_id = ?1").bind(1, user).run();
  service.hub.close_user(user);
  return Reply::ok();
}

}  // namespace

// Every route here sits behind Guard::admin; each {} marks a path part that the handler reads as
// call.params[0].
void add_admin_routes(Router& router) {
  router.add("POST", "/admin/users", Guard::admin, create_user_as_admin);
  router.add("POST", "/admin/conversations", Guard::admin, create_conversation_as_admin);
  router.add("POST", "/admin/conversations/{}/members", Guard::admin, add_member_as_admin);
  router.add("PATCH", "/admin/conversations/{}", Guard::admin, update_conversation_as_admin);
  router.add("POST", "/admin/conversations/{}/messages", Guard::admin, post_as_user);
  router.add("POST", "/admin/ws/close", Guard::admin, close_event_streams);
  router.add("POST", "/admin/faults", Guard::admin, add_fault);
  router.add("DELETE", "/admin/faults", Guard::admin, clear_faults);
  router.add("POST", "/admin/users/{}/expire-tokens", Guard::admin, expire_tokens);
}

}  // namespace velk::devserver
