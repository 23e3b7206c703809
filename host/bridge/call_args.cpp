#include "host/bridge/call_args.h"

#include <set>
#include <vector>

#include "host/core/bounded_json.h"

namespace velk {

using nlohmann::json;

std::string missing_field(std::string_view field) {
  return "missing field `" + std::string(field) + "`";
}

std::string duplicate_field(std::string_view field) {
  return "duplicate field `" + std::string(field) + "`";
}

std::string invalid_type(const json& value, std::string_view expected) {
  std::string found;
  switch (value.type()) {
    case json::value_t::null:
      found = "null";
      break;
    case json::value_t::boolean:
      found = "boolean `" + value.dump() + "`";
      break;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      found = "integer `" + value.dump() + "`";
      break;
    case json::value_t::number_float:
      found = "floating point `" + value.dump() + "`";
      break;
    case json::value_t::string:
      found = "string " + value.dump();
      break;
    case json::value_t::array:
      found = "sequence";
      break;
    case json::value_t::object:
      found = "map";
      break;
    default:
      found = "value";
      break;
  }
  return "invalid type: " + found + ", expected " + std::string(expected);
}

std::string invalid_args(std::string_view name, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(name) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}

std::string invalid_call(std::string_view command, std::string_view reason) {
  return "invalid args for command `" + std::string(command) + "`: " + std::string(reason);
}

std::string unreadable(const Error& refusal) { return "arguments are " + refusal.text; }

Result<const json*> FieldReader::required(std::string_view field) const {
  auto it = object_.find(field);
  if (it == object_.end()) return Error{missing_field(field)};
  return &*it;
}

Result<std::string> FieldReader::required_string(std::string_view field) const {
  auto value = required(field);
  if (!value) return value.error();
  if (!(*value)->is_string()) return Error{invalid_type(**value, "a string")};
  return (*value)->get<std::string>();
}

Result<std::optional<std::string>> FieldReader::optional_string(std::string_view field) const {
  auto it = object_.find(field);
  if (it == object_.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return Error{invalid_type(*it, "a string")};
  return std::optional<std::string>{it->get<std::string>()};
}

namespace {

// Finds the first key repeated inside one object, remembering which top-level argument holds it.
struct DuplicateFinder {
  std::vector<std::set<std::string>> keys;  // one set per open object
  std::string top_level_key;
  std::optional<std::pair<std::string, std::string>> found;  // {argument, duplicated field}

  bool operator()(int depth, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        keys.emplace_back();
        break;
      case json::parse_event_t::object_end:
        keys.pop_back();
        break;
      case json::parse_event_t::key: {
        std::string key = parsed.get<std::string>();
        if (depth == 1) top_level_key = key;
        if (!keys.empty() && !keys.back().insert(key).second && !found)
          found.emplace(top_level_key, key);
        break;
      }
      default:
        break;
    }
    return true;
  }
};

}  // namespace

Result<CallArgs> CallArgs::parse(std::string_view json_text, std::string_view command) {
  DuplicateFinder finder;
  auto object = parse_json(json_text, std::ref(finder));
  if (!object) return Error{invalid_call(command, unreadable(object.error()))};
  if (!object->is_object()) return Error{invalid_call(command, invalid_type(*object, "a map"))};
  if (finder.found)
    return Error{invalid_args(finder.found->first, command, duplicate_field(finder.found->second))};
  return CallArgs(std::move(*object), std::string(command));
}

Result<std::string> CallArgs::required_string(std::string_view name) const {
  auto value = FieldReader(object_).required_string(name);
  if (!value) return Error{invalid(name, value.error().text)};
  return value;
}

Result<std::uint32_t> CallArgs::required_channel(std::string_view name) const {
  auto value = FieldReader(object_).required(name);
  if (!value) return Error{invalid(name, value.error().text)};
  const json& id = **value;
  if (!id.is_number_unsigned() || id.get<std::uint64_t>() > UINT32_MAX)
    return Error{invalid(name, invalid_type(id, "u32"))};
  return id.get<std::uint32_t>();
}

Result<const json*> CallArgs::required_object(std::string_view name) const {
  auto value = FieldReader(object_).required(name);
  if (!value) return Error{invalid(name, value.error().text)};
  if (!(*value)->is_object()) return Error{invalid(name, invalid_type(**value, "a map"))};
  return value;
}

}  // namespace velk
