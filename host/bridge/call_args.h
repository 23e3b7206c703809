#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/result.h"

namespace velk {

// Decoder reasons, worded like the page expects them after "invalid args `NAME` for command `CMD`:
// ".
std::string missing_field(std::string_view field);
std::string duplicate_field(std::string_view field);
// "invalid type: integer `5`, expected a string" and the like.
std::string invalid_type(const nlohmann::json& value, std::string_view expected);

// "invalid args `NAME` for command `COMMAND`: REASON"
std::string invalid_args(std::string_view name, std::string_view command, std::string_view reason);
// "invalid args for command `COMMAND`: REASON", for arguments that are no JSON object at all.
std::string invalid_call(std::string_view command, std::string_view reason);
// The reason for argument text the bounded JSON reader refused ("arguments are not valid JSON").
std::string unreadable(const Error& refusal);

// Fields of one JSON object, read with the decoder's reasons as errors.
class FieldReader {
 public:
  explicit FieldReader(const nlohmann::json& object) : object_(object) {}

  Result<std::string> required_string(std::string_view field) const;
  // Absent or null gives std::nullopt.
  Result<std::optional<std::string>> optional_string(std::string_view field) const;
  Result<const nlohmann::json*> required(std::string_view field) const;

 private:
  const nlohmann::json& object_;
};

// The arguments of one page call (one JSON object of named arguments), parsed once.
// Every error is already the full rejection text for the page.
class CallArgs {
 public:
  // Fails on text that is not a JSON object or nests too deep, and on a field given twice
  // anywhere inside an argument ("duplicate field `x`", reported against the top-level argument
  // that holds it).
  static Result<CallArgs> parse(std::string_view json_text, std::string_view command);

  const nlohmann::json& object() const { return object_; }

  Result<std::string> required_string(std::string_view name) const;
  // A page channel the page opened for the command's events (its numeric id).
  Result<std::uint32_t> required_channel(std::string_view name) const;
  // A record argument (such as `args`), for reading its fields with FieldReader.
  Result<const nlohmann::json*> required_object(std::string_view name) const;

  // Wraps a decoder reason about argument `name` into the rejection text.
  std::string invalid(std::string_view name, std::string_view reason) const {
    return invalid_args(name, command_, reason);
  }

 private:
  CallArgs(nlohmann::json object, std::string command)
      : object_(std::move(object)), command_(std::move(command)) {}

  nlohmann::json object_;
  std::string command_;
};

}  // namespace velk
