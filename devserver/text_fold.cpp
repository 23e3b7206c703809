/*
 * Lower-cases ASCII letters and two-byte Cyrillic letters (Ё and ё become е), byte by byte, and
 * copies everything else unchanged.
 */
#include "devserver/text_fold.h"

namespace velk::devserver {

std::string fold_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') {
      out.push_back(static_cast<char>(c + 32));
      continue;
    }
    // Two-byte Cyrillic: U+0400..U+04FF is D0/D1 followed by one continuation byte.
    if ((c == 0xD0 || c == 0xD1) && i + 1 < text.size()) {
      // Rebuilds the code point from the two bytes: D0 90 gives 0x400|0x10 = 0x410, which folds to
      // 0x430 and is written back as D0 B0.
      const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      unsigned folded = code;
      if (code >= 0x410 && code <= 0x42F) folded = code + 0x20;  // А..Я
      if (code == 0x401 || code == 0x451) folded = 0x435;        // Ё, ё → е
      out.push_back(static_cast<char>(0xC0 | (folded >> 6)));
      out.push_back(static_cast<char>(0x80 | (folded & 0x3F)));
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}

}  // namespace velk::devserver
