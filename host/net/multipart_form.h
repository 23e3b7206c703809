#pragma once

#include <string>
#include <string_view>

namespace velk::net {

// A fresh boundary: four random 64-bit numbers as 16 lowercase hex digits each, joined by "-".
std::string new_form_boundary();

// Whether `text` is a media type: type "/" subtype, optionally followed by "; name=value"
// parameters (tokens, values also quoted strings).
bool is_valid_media_type(std::string_view text);

// The multipart/form-data body with one part named "file": the file name escaped (backslash
// before each \ " CR LF), a Content-Type line only for a valid media type, then the content.
std::string single_file_form(std::string_view boundary, std::string_view filename,
                             std::string_view mime_type, std::string_view content);

// That body without its content: what goes before it and what after.
struct FormFrame {
  std::string head;
  std::string tail;
};
FormFrame single_file_form_frame(std::string_view boundary, std::string_view filename,
                                 std::string_view mime_type);

}  // namespace velk::net
