#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velk::url {

// True when the last dot-separated label of a domain is a number, so the host must be IPv4.
bool ends_in_a_number(std::u32string_view domain);

// Dotted IPv4 in the URL standard's lenient forms (hex, octal, fewer than four parts).
std::optional<std::uint32_t> parse_ipv4(std::u32string_view input);
std::string serialize_ipv4(std::uint32_t address);

using Ipv6Address = std::array<std::uint16_t, 8>;
std::optional<Ipv6Address> parse_ipv6(std::u32string_view input);
// Lower-case hex with the first longest run of zero pieces compressed, without brackets.
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace velk::url
