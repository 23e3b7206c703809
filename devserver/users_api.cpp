// Finding other users by phone, nickname or name.
#include "devserver/api_routes.h"
#include "devserver/auth.h"
#include "devserver/json_body.h"
#include "devserver/text_fold.h"

namespace velk::devserver {

namespace {

constexpr int kMaxResults = 20;

// The text as a LIKE pattern that matches it anywhere, with LIKE's wildcards taken literally.
std::string contains_pattern(const std::string& text) {
  std::string pattern = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern.push_back('\\');
    pattern.push_back(c);
  }
  return pattern + "%";
}

Reply search_users(Service& service, Call& call) {
  const std::string query = trim_spaces(call.query_value("q").value_or(""));
  json users = json::array();
  if (query.empty()) return Reply::json({{"items", users}});
  const std::string nickname = query[0] == '@' ? query.substr(1) : query;
  const std::string digits = phone_digits(query);
  auto select = service.db.prepare(
      "SELECT id, name, nickname FROM users WHERE id != ?1 AND ("
      " nickname LIKE ?2 ESCAPE '\\' OR velk_fold(name) LIKE ?3 ESCAPE '\\'"
      " OR (?4 != '' AND phone_digits LIKE ?5 ESCAPE '\\')) "
      "ORDER BY CASE WHEN nickname = ?6 THEN 0 ELSE 1 END, name, id LIMIT ?7");
  select.bind(1, call.user_id)
      .bind(2, contains_pattern(nickname))
      .bind(3, contains_pattern(fold_case(query)))
      .bind(4, digits)
      .bind(5, contains_pattern(digits))
      .bind(6, nickname)
      .bind(7, kMaxResults);
  while (select.step()) {
    users.push_back({{"user_id", std::to_string(select.integer(0))},
                     {"display_name", select.text(1)},
                     {"name", select.text(1)},
                     {"nickname", select.text(2)}});
  }
  return Reply::json({{"items", users}});
}

}  // namespace

void add_user_routes(Router& router) {
  router.add("GET", "/v2/comm/users/search", Guard::user, search_users);
}

}  // namespace velk::devserver
