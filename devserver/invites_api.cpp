// Invitation links: a small page at the link itself, and accepting it with a signed-in token.
#include "devserver/access.h"
#include "devserver/api_error.h"
#include "devserver/api_routes.h"

namespace velk::devserver {

namespace {

struct Invitation {
  std::int64_t conversation_id;
  std::string title;
};

Invitation find_invitation(Database& db, const std::string& code) {
  // The code is joined to its conversation. An unknown code, or one whose conversation row is
  // gone, gives 404.
  auto select = db.prepare(
      "SELECT c.id, c.title FROM invites i JOIN conversations c ON c.id = i.conversation_id "
      "WHERE i.code = ?1");
  select.bind(1, code);
  if (!select.step()) fail(404, "Invitation not found");
  return {select.integer(0), select.text(1)};
}

// Escapes the five HTML special characters, so a title such as a<b> shows as text instead of
// markup.
std::string html_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

Reply invitation_page(Service& service, Call& call) {
  const Invitation invitation = find_invitation(service.db, call.params[0]);
  Reply page;
  page.content_type = "text/html; charset=utf-8";
  // The title is the only value from the database placed on the page, and it passes through
  // html_escape.
  page.body =
      "<!doctype html><meta charset=\"utf-8\"><title>VELK Messenger</title>"
      "<h1>Приглашение: " +
      html_escape(invitation.title) +
      "</h1>"
      "<p>Откройте VELK Messenger, чтобы вступить.</p>";
  return page;
}

Reply accept_invitation(Service& service, Call& call) {
  const Invitation invitation = find_invitation(service.db, call.params[0]);
  // Adds the caller as a member without checking the group's join_mode or visibility. Holding the
  // code is enough.
  add_member(service.db, invitation.conversation_id, call.user_id, "member");
  return Reply::json({{"id", std::to_string(invitation.conversation_id)}, {"status", "member"}});
}

}  // namespace

void add_invite_routes(Router& router) {
  // The page needs no sign-in. Accepting needs a signed-in user.
  router.add("GET", "/invite/{}", Guard::open, invitation_page);
  router.add("POST", "/v2/comm/v1/invites/{}/accept", Guard::user, accept_invitation);
}

}  // namespace velk::devserver
