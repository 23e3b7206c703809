#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velk::url {

// Punycode (RFC 3492) encoding of one label's code points, without the "xn--" prefix. Nothing on
// overflow.
std::optional<std::string> punycode_encode(std::u32string_view label);

// Punycode decoding of one label without its "xn--" prefix. Nothing for a non-ASCII byte, a
// character that is no digit, a truncated number, an overflow or a value past U+10FFFF.
std::optional<std::u32string> punycode_decode(std::string_view encoded);

}  // namespace velk::url
