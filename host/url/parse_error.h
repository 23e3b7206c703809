#pragma once

namespace velk::url {

// The parser's failure reasons, worded as the page and the video window report them.
inline constexpr char kEmptyHost[] = "empty host";
inline constexpr char kInvalidPort[] = "invalid port number";
inline constexpr char kInvalidIpv4[] = "invalid IPv4 address";
inline constexpr char kInvalidIpv6[] = "invalid IPv6 address";
inline constexpr char kInvalidDomainCharacter[] = "invalid domain character";
inline constexpr char kInvalidIdn[] = "invalid international domain name";
inline constexpr char kRelativeWithoutBase[] = "relative URL without a base";
inline constexpr char kRelativeWithOpaqueBase[] = "relative URL with a cannot-be-a-base base";
inline constexpr char kTooLong[] = "URLs more than 4 GB are not supported";

}  // namespace velk::url
