#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velk::url {

// UTS #46 ToASCII with the URL standard's flags: CheckHyphens, UseSTD3ASCIIRules,
// Transitional_Processing and VerifyDnsLength off; CheckBidi and CheckJoiners on. Nothing when
// the domain has an error.
std::optional<std::string> uts46_to_ascii(std::u32string_view domain);

}  // namespace velk::url
