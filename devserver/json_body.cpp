/*
 * Reads typed fields out of a JSON request body for the API handlers, turning each wrong shape
 * into a failure through fail. body_object parses the text once. The required and optional helpers
 * then look up a field, treat an absent field and null alike, and check its type. parse_id and
 * optional_id_field turn path or body text into positive 64-bit ids, and fail with 404 so that a
 * bad id reads like a missing record.
 */
#include "devserver/json_body.h"

#include <charconv>

#include "devserver/api_error.h"

namespace velk::devserver {

namespace {

[[noreturn]] void wrong_type(const char* field, const char* type) {
  fail(400, std::string("Field `") + field + "` must be " + type);
}

}  // namespace

json body_object(const Call& call) {
  // An empty body counts as {}, so endpoints whose fields are all optional accept no body at all.
  if (call.body.empty()) return json::object();
  // Parsing with exceptions off gives a discarded value instead of throwing.
  json value = json::parse(call.body, nullptr, false);
  if (value.is_discarded()) fail(400, "Request body is not valid JSON");
  if (!value.is_object()) fail(400, "Request body must be a JSON object");
  return value;
}

std::string required_text(const json& object, const char* field) {
  auto it = object.find(field);
  // Null is refused the same way as a missing field.
  if (it == object.end() || it->is_null())
    fail(400, std::string("Field `") + field + "` is required");
  if (!it->is_string()) wrong_type(field, "a string");
  return it->get<std::string>();
}

std::string trim_spaces(const std::string& text) {
  const char* spaces = " \t\r\n";
  const size_t first = text.find_first_not_of(spaces);
  if (first == std::string::npos) return {};
  // For "  ab \n", first is 2 and the last non-space is at 3, so the result is substr(2, 2) =
  // "ab". Text made only of spaces gives an empty string.
  return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

std::string required_nonblank(const json& object, const char* field) {
  // Trimming comes before the check, so "   " is rejected as empty.
  std::string text = trim_spaces(required_text(object, field));
  if (text.empty()) fail(400, std::string("Field `") + field + "` must not be empty");
  return text;
}

std::optional<std::string> optional_text(const json& object, const char* field) {
  auto it = object.find(field);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) wrong_type(field, "a string");
  return it->get<std::string>();
}

std::optional<bool> optional_bool(const json& object, const char* field) {
  auto it = object.find(field);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_boolean()) wrong_type(field, "a boolean");
  return it->get<bool>();
}

std::optional<std::string> optional_choice(const json& object, const char* field,
                                           std::initializer_list<const char*> allowed) {
  auto value = optional_text(object, field);
  if (!value) return value;
  for (const char* choice : allowed) {
    // An exact, case-sensitive match: "Open" is not accepted for "open".
    if (*value == choice) return value;
  }
  std::string list;
  // Builds the error list, for example "private, open, public".
  for (const char* choice : allowed) list += (list.empty() ? "" : ", ") + std::string(choice);
  fail(400, std::string("Field `") + field + "` must be one of: " + list);
}

std::int64_t parse_id(const std::string& text, const char* what) {
  std::int64_t id = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no leading spaces or '+'. A trailing character ("12a") fails the ptr check,
  // and an out-of-range value fails through ec. Zero and negative ids are also refused, all as
  // 404.
  auto [ptr, ec] = std::from_chars(text.data(), end, id);
  if (ec != std::errc() || ptr != end || id <= 0) fail(404, std::string(what) + " not found");
  return id;
}

std::optional<std::int64_t> optional_id_field(const json& object, const char* field,
                                              const char* what) {
  auto it = object.find(field);
  if (it == object.end() || it->is_null()) return std::nullopt;
  // Integer JSON numbers are taken as they are. A fractional number such as 1.5 falls through to
  // the string check and is a 400.
  if (it->is_number_integer()) {
    const auto id = it->get<std::int64_t>();
    if (id <= 0) fail(404, std::string(what) + " not found");
    return id;
  }
  if (!it->is_string()) wrong_type(field, "a string");
  return parse_id(it->get<std::string>(), what);
}

}  // namespace velk::devserver
