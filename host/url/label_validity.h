#pragma once

#include <string_view>

namespace velk::url {

// The validity criteria of UTS #46 for one label, as the URL standard sets its flags
// (CheckHyphens off, CheckJoiners on, non-transitional, no STD3 rules). The Bidi Rule, which
// depends on the whole domain, is checked by the caller.
bool is_valid_label(std::u32string_view label);

bool starts_with_ace_prefix(std::u32string_view label);

}  // namespace velk::url
