#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velk::devserver {

// The file part of a multipart/form-data body.
struct FilePart {
  std::string filename;
  std::string content_type;  // as sent; may be empty
  std::string_view data;     // points into the body
};

// Finds the part named "file" (else the first part with a file name); none when the body is not
// a well-formed multipart form or holds no file.
std::optional<FilePart> find_file_part(std::string_view body, std::string_view content_type);

}  // namespace velk::devserver
