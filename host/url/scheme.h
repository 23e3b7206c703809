#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velk::url {

// ftp, file, http, https, ws, wss.
bool is_special_scheme(std::string_view scheme);
std::optional<std::uint16_t> default_port(std::string_view scheme);

}  // namespace velk::url
