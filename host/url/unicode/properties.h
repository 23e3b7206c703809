#pragma once

// Lookups of the Unicode properties the domain to ASCII needs (binary searches in tables.h).

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "host/url/unicode/tables.h"

namespace velk::url::unicode {

struct IdnaEntry {
  IdnaStatus status;
  std::u32string_view mapping;  // for kMapped
};

IdnaEntry idna_entry(char32_t c);
std::uint8_t combining_class(char32_t c);
// One level of canonical decomposition (not Hangul): one or two code points, the second 0.
std::optional<std::pair<char32_t, char32_t>> canonical_decomposition(char32_t c);
// The primary composite of a pair (not Hangul).
std::optional<char32_t> primary_composite(char32_t first, char32_t second);
bool is_mark(char32_t c);
BidiClass bidi_class(char32_t c);
JoiningType joining_type(char32_t c);

}  // namespace velk::url::unicode
