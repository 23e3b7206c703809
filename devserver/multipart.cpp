/*
 * Finds the uploaded file in a multipart/form-data body. find_file_part checks the content type,
 * takes its boundary parameter, and split_parts cuts the body into header text plus a data view
 * per part. header_value then reads each part's Content-Disposition and Content-Type, and
 * parameter pulls filename and name from them. A part named "file" that has a filename wins;
 * otherwise the first part with a filename is used.
 */
#include "devserver/multipart.h"

#include <cctype>
#include <vector>

namespace velk::devserver {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The value of `name=` in a header's parameters: quoted (with backslash escapes) or bare.
std::optional<std::string> parameter(std::string_view header, std::string_view name) {
  // The search runs on a lower-cased copy while the value is read from the original, so its case
  // is kept; indices agree because tolower keeps the length.
  const std::string lowered = lower(header);
  size_t at = 0;
  while ((at = lowered.find(name, at)) != std::string::npos) {
    // A match must start the header or follow ';' or a space, so "name" inside "filename" is
    // skipped because it follows 'e'.
    const bool starts = at == 0 || lowered[at - 1] == ';' || lowered[at - 1] == ' ';
    const size_t eq = at + name.size();
    if (!starts || eq >= header.size() || header[eq] != '=') {
      at = eq;
      continue;
    }
    std::string value;
    size_t i = eq + 1;
    if (i < header.size() && header[i] == '"') {
      for (++i; i < header.size() && header[i] != '"'; ++i) {
        if (header[i] == '\\' && i + 1 < header.size()) ++i;
        value.push_back(header[i]);
      }
      // A quoted value with no closing quote yields none.
      if (i >= header.size()) return std::nullopt;
    } else {
      while (i < header.size() && header[i] != ';' && header[i] != ' ')
        value.push_back(header[i++]);
    }
    return value;
  }
  return std::nullopt;
}

struct Part {
  std::string headers;
  std::string_view data;
};

std::vector<Part> split_parts(std::string_view body, const std::string& boundary) {
  std::vector<Part> parts;
  const std::string delimiter = "--" + boundary;
  size_t at = body.find(delimiter);
  while (at != std::string_view::npos) {
    size_t start = at + delimiter.size();
    // "--" right after the delimiter closes the body; anything other than CRLF there rejects the
    // whole body as empty.
    if (body.substr(start, 2) == "--") break;  // closing delimiter
    if (body.substr(start, 2) != "\r\n") return {};
    start += 2;
    const size_t header_end = body.find("\r\n\r\n", start);
    if (header_end == std::string_view::npos) return {};
    // The data ends before the CRLF that precedes the next delimiter, and `at` is then moved onto
    // that delimiter.
    const size_t next = body.find("\r\n" + delimiter, header_end + 4);
    if (next == std::string_view::npos) return {};
    parts.push_back(Part{std::string(body.substr(start, header_end - start)),
                         body.substr(header_end + 4, next - header_end - 4)});
    at = next + 2;
  }
  return parts;
}

// One header line's value by its lower-case name.
std::string header_value(const std::string& headers, const std::string& name) {
  size_t start = 0;
  while (start < headers.size()) {
    size_t end = headers.find("\r\n", start);
    if (end == std::string::npos) end = headers.size();
    const std::string_view line(headers.data() + start, end - start);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && lower(line.substr(0, colon)) == name) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return std::string(value);
    }
    start = end + 2;
  }
  return {};
}

}  // namespace

std::optional<FilePart> find_file_part(std::string_view body, std::string_view content_type) {
  // rfind at position 0 is a case-insensitive prefix test, so parameters after the type are
  // allowed.
  if (lower(content_type).rfind("multipart/form-data", 0) != 0) return std::nullopt;
  auto boundary = parameter(content_type, "boundary");
  if (!boundary || boundary->empty()) return std::nullopt;
  std::optional<FilePart> first_file;
  for (const Part& part : split_parts(body, *boundary)) {
    const std::string disposition = header_value(part.headers, "content-disposition");
    auto filename = parameter(disposition, "filename");
    if (!filename) continue;
    FilePart file{*filename, header_value(part.headers, "content-type"), part.data};
    // A missing name compares unequal to "file", so such a part can only become the fallback.
    if (parameter(disposition, "name") == "file") return file;
    if (!first_file) first_file = file;
  }
  return first_file;
}

}  // namespace velk::devserver
