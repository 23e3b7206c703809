#include "host/net/upload_args.h"

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "host/bridge/call_args.h"
#include "host/core/bounded_json.h"

namespace velk::net {
namespace {

using nlohmann::json;
constexpr std::string_view kCommand = "velk_upload_file";
// Stands in for a byte list that was read ahead of the JSON parser. No byte list that reaches
// the parser can hold it without being refused as out of range anyway.
constexpr std::uint64_t kPlaceholder = 18446744073709551615u;

// Builds the argument tree like the shell's decoder, except for the elements of args.bytes,
// which are collected as bytes as they are read. Also finds the first key given twice.
class UploadArgsReader {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  explicit UploadArgsReader(json& root, bool placeholder_stands_for_bytes = false)
      : tree_(root, false), placeholder_stands_for_bytes_(placeholder_stands_for_bytes) {}

  bool null() { return in_bytes() ? element(json(nullptr)) : tree_.null(); }
  bool boolean(bool value) { return in_bytes() ? element(json(value)) : tree_.boolean(value); }
  bool number_integer(number_integer_t value) {
    if (!in_bytes()) return tree_.number_integer(value);
    if (value >= 0 && value <= 255) return byte(static_cast<unsigned char>(value));
    return element_error("invalid value: integer `" + std::to_string(value) + "`, expected u8");
  }
  bool number_unsigned(number_unsigned_t value) {
    if (placeholder_stands_for_bytes_ && value == kPlaceholder) {
      ++placeholders_;
      if (in_bytes()) {
        placeholder_in_byte_list_ = true;
        return true;
      }
    }
    if (!in_bytes()) return tree_.number_unsigned(value);
    if (value <= 255) return byte(static_cast<unsigned char>(value));
    return element_error("invalid value: integer `" + std::to_string(value) + "`, expected u8");
  }
  bool number_float(number_float_t value, const string_t& text) {
    return in_bytes() ? element(json(value)) : tree_.number_float(value, text);
  }
  bool string(string_t& value) { return in_bytes() ? element(json(value)) : tree_.string(value); }
  bool binary(binary_t& value) { return tree_.binary(value); }

  bool start_object(std::size_t size) {
    if (in_bytes()) element_error(invalid_type(json::object(), "u8"));
    path_.push_back(Level{.keys = {}, .is_object = true, .is_byte_list = false, .last_key = {}});
    return tree_.start_object(size);
  }
  bool key(string_t& name) {
    if (path_.size() == 1) top_level_key_ = name;
    if (!path_.back().keys.insert(name).second && !duplicate_)
      duplicate_ = invalid_args(top_level_key_, kCommand, duplicate_field(name));
    path_.back().last_key = name;
    return tree_.key(name);
  }
  bool end_object() {
    path_.pop_back();
    return tree_.end_object();
  }
  bool start_array(std::size_t size) {
    if (in_bytes()) element_error(invalid_type(json::array(), "u8"));
    bool is_byte_list = path_.size() == 2 && path_[0].last_key == "args" &&
                        path_[1].last_key == "bytes" && path_[1].is_object;
    path_.push_back(
        Level{.keys = {}, .is_object = false, .is_byte_list = is_byte_list, .last_key = {}});
    if (is_byte_list) {
      bytes_.clear();
      bytes_error_.reset();
      placeholder_in_byte_list_ = false;
    }
    return tree_.start_array(size);
  }
  bool end_array() {
    path_.pop_back();
    return tree_.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& error) {
    return tree_.parse_error(position, token, error);
  }

  std::string take_bytes() { return std::move(bytes_); }
  const std::optional<std::string>& bytes_error() const { return bytes_error_; }
  const std::optional<std::string>& duplicate() const { return duplicate_; }
  // Whether the only placeholder of the text was the whole byte list of args.bytes.
  bool placeholder_was_the_byte_list() const {
    return placeholders_ == 1 && placeholder_in_byte_list_;
  }

 private:
  struct Level {
    std::set<std::string> keys;
    bool is_object = false;
    bool is_byte_list = false;
    std::string last_key;
  };

  bool in_bytes() const { return !path_.empty() && path_.back().is_byte_list; }
  bool byte(unsigned char value) {
    bytes_.push_back(static_cast<char>(value));
    return true;
  }
  bool element(const json& value) { return element_error(invalid_type(value, "u8")); }
  bool element_error(std::string reason) {
    if (!bytes_error_) bytes_error_ = std::move(reason);
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<json> tree_;
  std::vector<Level> path_;
  std::string top_level_key_;
  std::optional<std::string> duplicate_;
  std::string bytes_;
  std::optional<std::string> bytes_error_;
  bool placeholder_stands_for_bytes_;
  int placeholders_ = 0;
  bool placeholder_in_byte_list_ = false;
};

// Reads "[n, n, ...]" of plain integers 0 to 255 at the front of `text`. Returns the bytes and
// the length of the list's text, or nothing for anything else (which the JSON parser then
// judges and words).
std::optional<std::pair<std::string, size_t>> scan_byte_list(std::string_view text) {
  auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::string bytes;
  bytes.reserve(text.size() / 3);
  size_t i = 1;  // after '['
  auto skip_blanks = [&] {
    while (i < text.size() && is_blank(text[i])) ++i;
  };
  skip_blanks();
  if (i < text.size() && text[i] == ']') return std::pair{std::move(bytes), i + 1};
  while (i < text.size()) {
    size_t start = i;
    unsigned value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 4)
      value = value * 10 + (text[i++] - '0');
    size_t digits = i - start;
    if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && text[start] == '0'))
      return std::nullopt;
    bytes.push_back(static_cast<char>(value));
    skip_blanks();
    if (i >= text.size()) return std::nullopt;
    if (text[i] == ']') return std::pair{std::move(bytes), i + 1};
    if (text[i++] != ',') return std::nullopt;
    skip_blanks();
  }
  return std::nullopt;
}

// Where the list after the first `"bytes":` starts, or npos.
size_t find_byte_list(std::string_view text) {
  for (size_t at = text.find("\"bytes\""); at != std::string_view::npos;
       at = text.find("\"bytes\"", at + 1)) {
    size_t i = text.find_first_not_of(" \t\r\n", at + 7);
    if (i == std::string_view::npos || text[i] != ':') continue;
    i = text.find_first_not_of(" \t\r\n", i + 1);
    if (i != std::string_view::npos && text[i] == '[') return i;
    return std::string_view::npos;
  }
  return std::string_view::npos;
}

Result<UploadArgs> read_fields(json& root, UploadArgsReader& reader,
                               const std::optional<Error>& refused) {
  if (refused) return Error{invalid_call(kCommand, unreadable(*refused))};
  if (!root.is_object()) return Error{invalid_call(kCommand, invalid_type(root, "a map"))};
  if (reader.duplicate()) return Error{*reader.duplicate()};

  auto invalid = [&](const std::string& reason) {
    return Error{invalid_args("args", kCommand, reason)};
  };
  auto record = FieldReader(root).required("args");
  if (!record) return invalid(record.error().text);
  if (!(*record)->is_object()) return invalid(invalid_type(**record, "a map"));
  FieldReader fields(**record);
  auto url = fields.required_string("url");
  if (!url) return invalid(url.error().text);
  auto token = fields.optional_string("token");
  if (!token) return invalid(token.error().text);
  auto filename = fields.required_string("filename");
  if (!filename) return invalid(filename.error().text);
  auto mime_type = fields.required_string("mime_type");
  if (!mime_type) return invalid(mime_type.error().text);
  auto list = fields.required("bytes");
  if (!list) return invalid(list.error().text);
  if (!(*list)->is_array()) return invalid(invalid_type(**list, "a sequence"));
  if (reader.bytes_error()) return invalid(*reader.bytes_error());
  return UploadArgs{std::move(*url), std::move(*token), std::move(*filename), std::move(*mime_type),
                    reader.take_bytes()};
}

// The common case, fast: the byte list is read by a plain scanner and the parser sees a
// placeholder in its place. Nothing when the text is not that case; the full parse then decides.
std::optional<Result<UploadArgs>> decode_with_scanned_bytes(std::string_view text) {
  size_t list_start = find_byte_list(text);
  if (list_start == std::string_view::npos) return std::nullopt;
  auto scanned = scan_byte_list(text.substr(list_start));
  if (!scanned) return std::nullopt;
  std::string rest;
  rest.reserve(text.size() - scanned->second + 32);
  rest.append(text.substr(0, list_start)).append("[" + std::to_string(kPlaceholder) + "]");
  rest.append(text.substr(list_start + scanned->second));

  json root;
  UploadArgsReader reader(root, /*placeholder_stands_for_bytes=*/true);
  auto refused = sax_parse_json(rest, &reader);
  if (refused || !reader.placeholder_was_the_byte_list()) return std::nullopt;
  auto args = read_fields(root, reader, refused);
  if (args.ok()) args->bytes = std::move(scanned->first);
  return args;
}

}  // namespace

Result<UploadArgs> decode_upload_args(std::string_view args_json) {
  if (auto fast = decode_with_scanned_bytes(args_json)) return std::move(*fast);
  json root;
  UploadArgsReader reader(root);
  auto refused = sax_parse_json(args_json, &reader);
  return read_fields(root, reader, refused);
}

}  // namespace velk::net
