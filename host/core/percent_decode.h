#pragma once

#include <string>
#include <string_view>

namespace velk {

// The value of an ASCII hex digit, or -1 for any other character.
int hex_value(char32_t c);

// "%41%2f" -> "A/"; a "%" not followed by two hex digits is kept as it is (the URL standard's
// percent-decoding).
std::string percent_decode(std::string_view text);

}  // namespace velk
