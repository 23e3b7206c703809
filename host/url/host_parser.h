#pragma once

#include <string>
#include <string_view>

#include "host/core/result.h"

namespace velk::url {

// The host parser of the URL standard. Returns the serialised host: a lower-case ASCII domain,
// dotted IPv4, bracketed IPv6, or (for schemes that are not special) a percent-encoded opaque
// host. The input is the host text as it stands in the URL.
Result<std::string> parse_host(std::u32string_view input, bool is_special);

}  // namespace velk::url
