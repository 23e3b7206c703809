#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "host/core/result.h"

namespace velk {

// How deep arrays and objects may nest in JSON text from outside (page arguments, answers from
// the network, release files). Copying, printing and comparing a JSON tree recurse once per
// level, so text nested ten thousand levels deep overflows the stack long after it was parsed.
// 128 is the limit JSON decoders commonly use; our own messages nest four levels at most, and
// recursing 128 levels takes some tens of kilobytes of stack.
inline constexpr int kMaxJsonDepth = 128;

// Error{"nested deeper than 128 levels"} when arrays and objects in `text` nest deeper than
// `limit`. One flat pass that steps over strings (and the escapes in them); it judges nothing
// else, so text it lets through still goes to the parser.
std::optional<Error> check_json_depth(std::string_view text, int limit = kMaxJsonDepth);

// Parses `text` once its depth has passed the check. The error reads after "… are ":
// "nested deeper than 128 levels" or "not valid JSON".
Result<nlohmann::json> parse_json(std::string_view text,
                                  const nlohmann::json::parser_callback_t& callback = nullptr);

inline constexpr char kNotValidJson[] = "not valid JSON";

// The same check in front of a SAX reader. Nothing when the reader took the whole text;
// otherwise the refusal: the depth, or "not valid JSON" (the reader stopped it, or a parse error).
template <typename Sax>
std::optional<Error> sax_parse_json(std::string_view text, Sax* sax) {
  if (auto refused = check_json_depth(text)) return refused;
  if (!nlohmann::json::sax_parse(text, sax)) return Error{kNotValidJson};
  return std::nullopt;
}

}  // namespace velk
