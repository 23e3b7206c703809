// The conversation list (with the user's folders) and per-user conversation preferences.
#include "devserver/access.h"
#include "devserver/api_error.h"
#include "devserver/api_routes.h"
#include "devserver/json_body.h"
#include "devserver/records.h"

namespace velk::devserver {

namespace {

Reply list_conversations(Service& service, Call& call) {
  return Reply::json({{"items", conversation_records(service.db, call.user_id)},
                      {"folders", folder_records(service.db, call.user_id)}});
}

// Exactly one of `muted`, `archived` or `hidden`, each a boolean.
Reply update_prefs(Service& service, Call& call) {
  const auto access =
      require_member(service.db, parse_id(call.params[0], "Conversation"), call.user_id);
  const json body = body_object(call);
  const char* field = nullptr;
  for (const char* name : {"muted", "archived", "hidden"}) {
    if (!body.contains(name)) continue;
    if (field) fail(400, "Give exactly one of `muted`, `archived`, `hidden`");
    field = name;
  }
  if (!field) fail(400, "Give exactly one of `muted`, `archived`, `hidden`");
  const auto flag = optional_bool(body, field);
  if (!flag) fail(400, std::string("Field `") + field + "` must be a boolean");
  const bool value = *flag;
  // The column name comes from the fixed list above, never from the request.
  service.db
      .prepare(std::string("INSERT INTO conversation_prefs (user_id, conversation_id, ") + field +
               ") VALUES (?1, ?2, ?3) ON CONFLICT (user_id, conversation_id) DO UPDATE SET " +
               field + " = excluded." + field)
      .bind(1, call.user_id)
      .bind(2, access.id)
      .bind(3, value)
      .run();
  return Reply::json({{field, value}});
}

}  // namespace

void add_conversation_routes(Router& router) {
  router.add("GET", "/v2/comm/v1/conversations", Guard::user, list_conversations);
  router.add("PATCH", "/v2/comm/v1/conversations/{}/prefs", Guard::user, update_prefs);
}

}  // namespace velk::devserver
