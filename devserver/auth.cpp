/*
 * Signs users in with an email, nickname or phone number plus a password, and records a device row
 * that holds only the digest of a fresh bearer token. Later requests send that token, and identify
 * maps it back to a user and device. sign_in holds the database lock twice: once for the account
 * lookup and once for the device insert, with password verification between the two. identify
 * rewrites a device's last-seen time at most once per kSeenResolutionSeconds.
 */
#include "devserver/auth.h"

#include "devserver/api_error.h"
#include "devserver/clock.h"
#include "devserver/credentials.h"
#include "devserver/json_body.h"

namespace velk::devserver {

namespace {

// This caps how often a device's last-seen columns are written. Requests closer together than this
// skip the write.
constexpr std::int64_t kSeenResolutionSeconds = 30;

struct Account {
  std::int64_t id = 0;
  std::string password_hash;
  json user;
};

std::optional<Account> find_account(Database& db, const std::string& ident) {
  // An ident with a leading '@' is matched as a nickname without it. The same ident is also tried
  // as an email and as phone digits, and LIMIT 1 keeps a single row if several match.
  const std::string nickname = !ident.empty() && ident[0] == '@' ? ident.substr(1) : ident;
  const std::string digits = phone_digits(ident);
  auto select = db.prepare(
      "SELECT id, COALESCE(password_hash, ''), name, nickname, COALESCE(email, '') FROM users "
      "WHERE email = ?1 OR nickname = ?2 OR (?3 != '' AND phone_digits = ?3) LIMIT 1");
  select.bind(1, ident).bind(2, nickname).bind(3, digits);
  if (!select.step()) return std::nullopt;
  json user = {{"name", select.text(2)}, {"username", select.text(3)}};
  // The COALESCE turns a NULL email into '', so the email key is added only when the user has one.
  if (!select.text(4).empty()) user["email"] = select.text(4);
  return Account{select.integer(0), select.text(1), std::move(user)};
}

std::string device_name(const Call& call) {
  std::string agent = trim_spaces(call.header("user-agent"));
  if (agent.size() > 80) agent.resize(80);
  return agent.empty() ? "Unknown device" : agent;
}

Reply sign_in(Service& service, Call& call) {
  const json body = body_object(call);
  const std::string ident = trim_spaces(required_text(body, "email"));
  const std::string password = required_text(body, "password");
  std::optional<Account> account;
  {
    auto lock = service.db.lock();
    account = find_account(service.db, ident);
  }
  // The slow hash runs outside the lock so that other requests keep flowing meanwhile.
  if (!account || !verify_password(account->password_hash, password)) {
    fail(401, "Invalid credentials");
  }
  // Only token_digest(token) is stored, so the plain token exists only in this answer and with the
  // client.
  const std::string token = new_token();
  {
    auto lock = service.db.lock();
    Transaction transaction(service.db);
    const std::string now = now_iso();
    // created_at and last_seen_at share ?5, so a new device starts as seen at the moment of
    // sign-in.
    service.db
        .prepare(
            "INSERT INTO devices (id, user_id, name, token_hash, created_at, last_seen_at, "
            "last_seen_epoch) VALUES (?1, ?2, ?3, ?4, ?5, ?5, ?6)")
        .bind(1, random_hex(16))
        .bind(2, account->id)
        .bind(3, device_name(call))
        .bind(4, token_digest(token))
        .bind(5, now)
        .bind(6, now_seconds())
        .run();
    transaction.commit();
  }
  return Reply::json({{"token", token}, {"user", account->user}});
}

}  // namespace

// For example, "8 (900) 123-45-67" keeps 89001234567, which has 11 digits and starts with 8, so it
// becomes 79001234567. Any character outside digits and + space - ( ) returns empty at once, as
// does a result shorter than 5 digits.
std::string phone_digits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else if (c != '+' && c != ' ' && c != '-' && c != '(' && c != ')') {
      return {};
    }
  }
  if (digits.size() < 5) return {};
  if (digits.size() == 11 && digits[0] == '8') digits[0] = '7';
  return digits;
}

std::optional<Identity> identify(Database& db, const std::string& token) {
  if (token.empty()) return std::nullopt;
  auto select =
      db.prepare("SELECT id, user_id, last_seen_epoch FROM devices WHERE token_hash = ?1");
  select.bind(1, token_digest(token));
  if (!select.step()) return std::nullopt;
  Identity identity{select.integer(1), select.text(0)};
  const std::int64_t now = now_seconds();
  // With a stored epoch of 100, a request at 129 writes nothing, while one at 130 updates both
  // columns.
  if (now - select.integer(2) >= kSeenResolutionSeconds) {
    db.prepare("UPDATE devices SET last_seen_at = ?1, last_seen_epoch = ?2 WHERE id = ?3")
        .bind(1, now_iso())
        .bind(2, now)
        .bind(3, identity.device_id)
        .run();
  }
  return identity;
}

void authenticate(Service& service, Call& call) {
  const std::string header = call.header("authorization");
  const std::string scheme = "bearer ";
  // Each header character is lowercased and compared with the lowercase scheme, so "Bearer " and
  // "BEARER " both pass. The header must be longer than the scheme, so a bare "Bearer " is
  // refused, and the rest is trimmed before lookup.
  if (header.size() <= scheme.size() ||
      !std::equal(scheme.begin(), scheme.end(), header.begin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
      })) {
    fail(401, "Not authenticated");
  }
  auto identity = identify(service.db, trim_spaces(header.substr(scheme.size())));
  if (!identity) fail(401, "Invalid or expired token");
  call.user_id = identity->user_id;
  call.device_id = identity->device_id;
}

void add_auth_routes(Router& router) {
  router.add("POST", "/api/auth/login", Guard::self_managed, sign_in);
}

}  // namespace velk::devserver
