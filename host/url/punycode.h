#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velk::url {

// Punycode (RFC 3492) encoding of one label's code points, without the "xn--" prefix. Nothing on
// overflow.
std::optional<std::string> punycode_encode(std::u32string_view label);

}  // namespace velk::url
