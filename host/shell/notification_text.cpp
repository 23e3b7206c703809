#include "host/shell/notification_text.h"

namespace velk::shell {
namespace {

constexpr std::string_view kEllipsis = "…";

bool starts_character(unsigned char byte) { return (byte & 0xC0) != 0x80; }

bool is_control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

std::string escape_markup(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string bounded_plain_text(std::string_view text, std::size_t max_chars,
                               bool keep_line_breaks) {
  std::string plain;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (starts_character(byte) && ++chars > max_chars) {
      // The ellipsis takes the last place.
      std::size_t cut = plain.size();
      while (cut > 0 && !starts_character(static_cast<unsigned char>(plain[cut - 1]))) --cut;
      plain.resize(cut > 0 ? cut - 1 : 0);
      return plain += kEllipsis;
    }
    bool line_break = byte == '\n' && keep_line_breaks;
    plain += is_control(byte) && !line_break ? ' ' : text[i];
  }
  return plain;
}

std::string notification_body(std::string_view text, bool server_reads_markup) {
  std::string body = bounded_plain_text(text, kBodyChars, true);
  return server_reads_markup ? escape_markup(body) : body;
}

std::string notification_summary(std::string_view text) {
  return bounded_plain_text(text, kSummaryChars, false);
}

}  // namespace velk::shell
