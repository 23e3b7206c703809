/*
 * Trims Unicode white space from both ends of UTF-8 text by decoding one code point at a time. It
 * scans forward from the start, and backward from the end by stepping over continuation bytes and
 * decoding again. A malformed sequence decodes as U+FFFD one byte long, which is not white space,
 * so trimming stops at it.
 */
#include "host/core/unicode_trim.h"

#include <cstdint>

namespace velk {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the code point starting at `pos`; returns its length in bytes (1 for a stray byte,
// which is never white space).
std::size_t decode_at(std::string_view s, std::size_t pos, char32_t& out) {
  auto b = static_cast<unsigned char>(s[pos]);
  // The lead byte gives the length: 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4. A continuation
  // byte or any other lead gives 0, which is invalid.
  std::size_t len = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xE  ? 3
                    : (b >> 3) == 0x1E ? 4
                                       : 0;
  if (len == 0 || pos + len > s.size()) {
    out = 0xFFFD;
    return 1;
  }
  // For E3 80 80, len is 3 and c starts as 0xE3 & 0x0F = 3. Two shifts by 6 with zero payloads
  // give 0x3000.
  char32_t c = len == 1 ? b : b & (0x7F >> len);
  for (std::size_t i = 1; i < len; ++i) {
    auto cont = static_cast<unsigned char>(s[pos + i]);
    if ((cont & 0xC0) != 0x80) {
      out = 0xFFFD;
      return 1;
    }
    c = (c << 6) | (cont & 0x3F);
  }
  out = c;
  return len;
}

// Start of the code point that ends just before `end`.
std::size_t previous_start(std::string_view s, std::size_t end) {
  std::size_t pos = end - 1;
  while (pos > 0 && end - pos < 4 && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) --pos;
  return pos;
}

}  // namespace

std::string trim_unicode_whitespace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    char32_t c;
    std::size_t len = decode_at(text, begin, c);
    if (!is_white_space(c)) break;
    begin += len;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = previous_start(text, end);
    char32_t c;
    std::size_t len = decode_at(text, start, c);
    // If decoding from the found start does not end exactly at `end`, the tail is malformed and
    // the backward scan stops.
    if (start + len != end || !is_white_space(c)) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace velk
