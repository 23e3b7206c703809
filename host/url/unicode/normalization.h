#pragma once

#include <string>
#include <string_view>

namespace velk::url::unicode {

// Unicode Normalization Form C: canonical decomposition, canonical ordering, then canonical
// composition (Hangul syllables algorithmically).
std::u32string to_nfc(std::u32string_view text);

}  // namespace velk::url::unicode
