#pragma once

#include <string_view>

namespace velk::url {

// RFC 5893: a domain with a right-to-left character (bidi class R, AL or AN) anywhere is a bidi
// domain, and then each of its labels must meet the Bidi Rule.
bool has_right_to_left_character(std::u32string_view label);
bool meets_bidi_rule(std::u32string_view label);

}  // namespace velk::url
