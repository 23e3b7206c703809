#pragma once

#include <string>
#include <string_view>

namespace velk::url {

// The percent-encode sets of the URL standard, each a superset of the previous one where the
// standard says so. Every code point above U+007E is in every set.
enum class EncodeSet { kC0Control, kFragment, kQuery, kSpecialQuery, kPath, kUserinfo };

bool in_encode_set(char32_t c, EncodeSet set);

// Appends `c` as is, or as percent-encoded UTF-8 bytes when it is in `set`.
void append_percent_encoded(std::string& out, char32_t c, EncodeSet set);

}  // namespace velk::url
