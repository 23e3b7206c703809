#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velk::update {

// The updater talks https only; plain http is allowed to the loopback interface, where the
// development stand-in service runs. Returns the failure text for any other URL.
std::optional<std::string> check_secure_transport(std::string_view url);

}  // namespace velk::update
