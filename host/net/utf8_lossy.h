#pragma once

#include <string>
#include <string_view>

namespace velk::net {

// `bytes` as UTF-8, each maximal invalid subpart replaced by U+FFFD (the Unicode practice that
// browsers follow as well).
std::string utf8_lossy(std::string_view bytes);

// Whether `bytes` is valid UTF-8.
bool is_valid_utf8(std::string_view bytes);

}  // namespace velk::net
