#pragma once

#include <string>
#include <string_view>

namespace velk {

// Removes Unicode white space (White_Space property, not only ASCII) from both ends of UTF-8 text.
std::string trim_unicode_whitespace(std::string_view text);

}  // namespace velk
