/*
 * Turns a name another user chose into one that can be created in a folder. The name goes through
 * utf8_lossy, then replace_unsafe, then drop_leading_dots, then bound_length, and becomes "file"
 * if nothing is left. numbered_file_name puts " (n)" before the extension that extension_start
 * finds, to give a name that is not taken yet.
 */
#include "host/net/safe_file_name.h"

#include "host/core/unicode_trim.h"
#include "host/net/utf8_lossy.h"

namespace velk::net {
namespace {

constexpr std::size_t kMaxKeptExtensionBytes = 32;

// The code point of the sequence at `i` in valid UTF-8 and its length.
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  unsigned char lead = byte(0);
  // Two-byte example: "д" is D0 B4, and (0x10 << 6) | 0x34 gives U+0434. The input is already
  // valid UTF-8, so no continuation byte is checked.
  if (lead < 0x80) return {lead, 1};
  if (lead < 0xE0) return {char32_t(lead & 0x1F) << 6 | (byte(1) & 0x3F), 2};
  if (lead < 0xF0)
    return {char32_t(lead & 0x0F) << 12 | char32_t(byte(1) & 0x3F) << 6 | (byte(2) & 0x3F), 3};
  return {char32_t(lead & 0x07) << 18 | char32_t(byte(1) & 0x3F) << 12 |
              char32_t(byte(2) & 0x3F) << 6 | (byte(3) & 0x3F),
          4};
}

bool is_unsafe(char32_t c) {
  // C0 controls, DEL and C1 controls. A C1 control such as U+0085 arrives as the two bytes C2 85
  // and becomes a single "_".
  bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
  return control || c == '/' || c == '\\';
}

std::string replace_unsafe(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    auto [c, length] = decode_at(text, i);
    if (is_unsafe(c))
      out.push_back('_');
    else
      out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

// Leading dots would hide the file; white space around them is dropped with them.
std::string drop_leading_dots(std::string text) {
  for (;;) {
    std::string trimmed = trim_unicode_whitespace(text);
    std::size_t dots = trimmed.find_first_not_of('.');
    // Loops because trimming can expose more dots. "  ..a" gives "a"; ". ." trims to ". .", then "
    // .", then ".", and ends empty.
    if (dots == 0 || dots == std::string::npos) return dots == 0 ? trimmed : std::string();
    text = trimmed.substr(dots);
  }
}

// The longest start of `text` of at most `limit` bytes that ends on a character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Where the extension begins ("." included), or npos when the name has none.
std::size_t extension_start(std::string_view name) {
  std::size_t dot = name.rfind('.');
  // A dot at 0 is not an extension, so ".bashrc" has none. rfind makes "a.tar.gz" give ".gz".
  return dot == 0 || dot == std::string_view::npos ? std::string_view::npos : dot;
}

std::string bound_length(std::string_view name) {
  if (name.size() <= kMaxSafeNameBytes) return std::string(name);
  std::size_t dot = extension_start(name);
  std::string_view extension =
      dot != std::string_view::npos && name.size() - dot <= kMaxKeptExtensionBytes
          ? name.substr(dot)
          : std::string_view();
  std::string_view stem = name.substr(0, name.size() - extension.size());
  // A 300-byte name ending in ".pdf" keeps the 4-byte extension, and its stem is cut to at most
  // 196 bytes. An extension over 32 bytes counts as part of the stem and may be cut.
  std::string bounded(utf8_prefix(stem, kMaxSafeNameBytes - extension.size()));
  return trim_unicode_whitespace(bounded) + std::string(extension);
}

}  // namespace

std::string safe_file_name(std::string_view name) {
  std::string safe = bound_length(drop_leading_dots(replace_unsafe(utf8_lossy(name))));
  return safe.empty() ? "file" : safe;
}

std::string numbered_file_name(std::string_view name, int n) {
  if (n == 0) return std::string(name);
  std::size_t dot = extension_start(name);
  // With no extension the number goes at the end: "notes" gives "notes (2)".
  if (dot == std::string_view::npos) dot = name.size();
  return std::string(name.substr(0, dot)) + " (" + std::to_string(n) + ")" +
         std::string(name.substr(dot));
}

}  // namespace velk::net
