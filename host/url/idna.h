#pragma once

#include <string>
#include <string_view>

#include "host/core/result.h"

namespace velk::url {

// "domain to ASCII" of the URL standard (not strict): UTS #46 processing (uts46.h), then
// the forbidden-domain-code-point check. `domain` is UTF-8.
Result<std::string> domain_to_ascii(std::string_view domain);

}  // namespace velk::url
