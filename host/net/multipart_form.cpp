/*
 * Builds multipart/form-data bodies that hold one file part, and checks media types with a small
 * parser over string_view. Each parsing helper consumes a matched prefix of the view it is given
 * and reports whether anything matched, so is_valid_media_type chains them: token, slash, token,
 * then any number of parameters. single_file_form_frame writes the boundary line, the disposition
 * and an optional type header before the content, and the closing boundary after it.
 * single_file_form joins head, content and tail into one string.
 */
#include "host/net/multipart_form.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <random>

namespace velk::net {
namespace {

bool is_tchar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Consumes a token at the front of `text`; false when there is none.
bool take_token(std::string_view& text) {
  size_t n = 0;
  while (n < text.size() && is_tchar(text[n])) ++n;
  text.remove_prefix(n);
  return n > 0;
}

bool take_quoted_string(std::string_view& text) {
  if (text.empty() || text.front() != '"') return false;
  for (size_t i = 1; i < text.size(); ++i) {
    unsigned char c = text[i];
    if (c == '"') {
      text.remove_prefix(i + 1);
      return true;
    }
    // A backslash skips the next character, so an escaped quote does not end the string; a
    // backslash as the final character leaves the loop and fails.
    if (c == '\\')
      ++i;
    else if ((c < 0x20 && c != '\t') || c == 0x7F)
      return false;
  }
  return false;
}

void skip_blanks(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

std::string escape_filename(std::string_view filename) {
  std::string out;
  out.reserve(filename.size());
  for (char c : filename) {
    if (c == '\\' || c == '"' || c == '\r' || c == '\n') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string new_form_boundary() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  // Four 16-digit groups plus three dashes make 67 characters; the 68th holds the terminating NUL.
  char text[4 * 17];
  std::snprintf(
      text, sizeof text, "%016llx-%016llx-%016llx-%016llx",
      static_cast<unsigned long long>(random()), static_cast<unsigned long long>(random()),
      static_cast<unsigned long long>(random()), static_cast<unsigned long long>(random()));
  return text;
}

bool is_valid_media_type(std::string_view text) {
  if (!take_token(text) || text.empty() || text.front() != '/') return false;
  text.remove_prefix(1);
  if (!take_token(text)) return false;
  while (true) {
    skip_blanks(text);
    if (text.empty()) return true;
    if (text.front() != ';') return false;
    text.remove_prefix(1);
    skip_blanks(text);
    if (!take_token(text) || text.empty() || text.front() != '=') return false;
    text.remove_prefix(1);
    // After '=' the value is a token or a quoted string: "text/plain; charset=\"utf-8\"" passes,
    // while "text/plain; charset=" fails.
    if (!take_token(text) && !take_quoted_string(text)) return false;
  }
}

FormFrame single_file_form_frame(std::string_view boundary, std::string_view filename,
                                 std::string_view mime_type) {
  FormFrame frame;
  frame.head.append("--").append(boundary).append("\r\n");
  frame.head.append("Content-Disposition: form-data; name=\"file\"; filename=\"")
      .append(escape_filename(filename))
      .append("\"\r\n");
  // An invalid type is left out rather than sent, so a mime_type containing CR or LF never reaches
  // the header.
  if (is_valid_media_type(mime_type))
    frame.head.append("Content-Type: ").append(mime_type).append("\r\n");
  frame.head.append("\r\n");
  frame.tail.append("\r\n--").append(boundary).append("--\r\n");
  return frame;
}

std::string single_file_form(std::string_view boundary, std::string_view filename,
                             std::string_view mime_type, std::string_view content) {
  FormFrame frame = single_file_form_frame(boundary, filename, mime_type);
  std::string body;
  body.reserve(frame.head.size() + content.size() + frame.tail.size());
  body.append(frame.head).append(content).append(frame.tail);
  return body;
}

}  // namespace velk::net
