#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "devserver/call.h"
#include "devserver/router.h"
#include "devserver/service.h"

namespace velk::devserver {

struct Identity {
  std::int64_t user_id = 0;
  std::string device_id;
};

// The device and user that a bearer token belongs to; none for an unknown or ended token.
// Call with the database locked. Notes the device as seen.
std::optional<Identity> identify(Database& db, const std::string& token);

// Sets call.user_id and call.device_id from the Authorization header; 401 otherwise.
void authenticate(Service& service, Call& call);

// Digits of a phone number as typed (+7 900 000-00-01 → 79000000001); empty when the text is no
// phone number. A leading 8 of an 11-digit number counts as 7.
std::string phone_digits(const std::string& text);

void add_auth_routes(Router& router);

}  // namespace velk::devserver
