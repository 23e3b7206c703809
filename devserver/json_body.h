#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "devserver/call.h"

namespace velk::devserver {

using nlohmann::json;

// The request body as a JSON object; 400 when it is not one. An empty body counts as {}.
json body_object(const Call& call);

// Field readers: 400 with a clear detail when the field has the wrong type.
std::string required_text(const json& object, const char* field);
// Required and not empty after trimming spaces; the trimmed text.
std::string required_nonblank(const json& object, const char* field);
std::optional<std::string> optional_text(const json& object, const char* field);
std::optional<bool> optional_bool(const json& object, const char* field);
// A text that must be one of the given values.
std::optional<std::string> optional_choice(const json& object, const char* field,
                                           std::initializer_list<const char*> allowed);

// An id taken from a path segment or body; 404 "`what` not found" when it is no id of ours.
std::int64_t parse_id(const std::string& text, const char* what);
// An id given in a body field as a text or a number; none when absent.
std::optional<std::int64_t> optional_id_field(const json& object, const char* field,
                                              const char* what);

std::string trim_spaces(const std::string& text);

}  // namespace velk::devserver
