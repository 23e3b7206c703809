#pragma once

#include <string_view>

namespace velk {

// Comparisons of protocol text (header names, schemes) in which ASCII letters match either case.
bool equals_ignoring_case(std::string_view a, std::string_view b);
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);

}  // namespace velk
