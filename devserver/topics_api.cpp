// Topics of a group: the main thread `general` first, then the created ones.
#include "devserver/access.h"
#include "devserver/api_error.h"
#include "devserver/api_routes.h"
#include "devserver/clock.h"
#include "devserver/json_body.h"

namespace velk::devserver {

namespace {

constexpr const char* kDefaultIcon = "💬";
constexpr size_t kMaxIconBytes = 32;
constexpr size_t kMaxTitleBytes = 200;

ConversationAccess group_for_topics(Service& service, const Call& call) {
  auto access = load_access(service.db, parse_id(call.params[0], "Group"), call.user_id);
  if (!access.is_group_like()) fail(404, "Group not found");
  if (!access.is_member() && !access.is_open()) fail(403, "You are not a member of this group");
  return access;
}

json topic_json(std::int64_t id, const std::string& title, const std::string& icon) {
  return {{"id", std::to_string(id)}, {"title", title}, {"icon", icon}};
}

Reply list_topics(Service& service, Call& call) {
  const auto access = group_for_topics(service, call);
  json topics = json::array({{{"id", "general"}, {"title", "Общее"}, {"icon", kDefaultIcon}}});
  auto select = service.db.prepare(
      "SELECT id, title, icon FROM topics WHERE conversation_id = ?1 ORDER BY id");
  select.bind(1, access.id);
  while (select.step())
    topics.push_back(topic_json(select.integer(0), select.text(1), select.text(2)));
  return Reply::json({{"items", topics},
                      {"can_create", access.is_manager()},
                      {"can_manage", access.is_manager()}});
}

Reply create_topic(Service& service, Call& call) {
  const auto access = group_for_topics(service, call);
  if (!access.is_member()) fail(403, "You are not a member of this group");
  if (!access.is_manager()) fail(403, "Only the owner or an admin may create topics");
  const json body = body_object(call);
  const std::string title = required_nonblank(body, "title");
  if (title.size() > kMaxTitleBytes) fail(400, "Field `title` is too long");
  std::string icon = trim_spaces(optional_text(body, "icon").value_or(""));
  if (icon.empty()) icon = kDefaultIcon;
  if (icon.size() > kMaxIconBytes) fail(400, "Field `icon` must be one emoji");
  service.db
      .prepare(
          "INSERT INTO topics (conversation_id, title, icon, created_at) VALUES (?1, ?2, ?3, ?4)")
      .bind(1, access.id)
      .bind(2, title)
      .bind(3, icon)
      .bind(4, now_iso())
      .run();
  return Reply::json({{"topic", topic_json(service.db.last_insert_id(), title, icon)}}, 201);
}

}  // namespace

void add_topic_routes(Router& router) {
  router.add("GET", "/v2/comm/v1/groups/{}/topics", Guard::user, list_topics);
  router.add("POST", "/v2/comm/v1/groups/{}/topics", Guard::user, create_topic);
}

}  // namespace velk::devserver
