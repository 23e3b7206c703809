#pragma once

#include <string>
#include <string_view>

#include "host/core/result.h"

namespace velk::update {

// The updater talks https only; plain http is allowed to the loopback interface, where the
// development stand-in service runs: a host that is an IPv4 address in 127.0.0.0/8, the IPv6
// address ::1, or the name "localhost", nothing else. Returns the URL as parsed and serialised,
// which is the one to fetch (so the request goes to the host that was checked), or the failure.
Result<std::string> check_secure_transport(std::string_view url);

}  // namespace velk::update
