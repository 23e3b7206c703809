#include "host/url/percent_encoding.h"

#include "host/url/code_points.h"

namespace velk::url {
namespace {

bool in_set_chars(char32_t c, std::u32string_view chars) {
  return chars.find(c) != std::u32string_view::npos;
}

}  // namespace

bool in_encode_set(char32_t c, EncodeSet set) {
  if (c < 0x20 || c > 0x7E) return true;
  switch (set) {
    case EncodeSet::kC0Control:
      return false;
    case EncodeSet::kFragment:
      return in_set_chars(c, U" \"<>`");
    case EncodeSet::kQuery:
      return in_set_chars(c, U" \"#<>");
    case EncodeSet::kSpecialQuery:
      return in_set_chars(c, U" \"#<>'");
    case EncodeSet::kPath:
      return in_set_chars(c, U" \"#<>?^`{}");
    case EncodeSet::kUserinfo:
      return in_set_chars(c, U" \"#<>?^`{}/:;=@[\\]|");
  }
  return true;
}

void append_percent_encoded(std::string& out, char32_t c, EncodeSet set) {
  if (!in_encode_set(c, set)) {
    out.push_back(static_cast<char>(c));
    return;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string bytes;
  append_utf8(bytes, c);
  for (unsigned char b : bytes) {
    out.push_back('%');
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0x0F]);
  }
}

}  // namespace velk::url
