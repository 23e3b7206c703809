#include "host/core/bounded_json.h"

namespace velk {

std::optional<Error> check_json_depth(std::string_view text, int limit) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '"':
        // To the closing quote; a backslash takes the character after it along.
        for (++i; i < text.size() && text[i] != '"'; ++i)
          if (text[i] == '\\') ++i;
        break;
      case '[':
      case '{':
        if (++depth > limit)
          return Error{"nested deeper than " + std::to_string(limit) + " levels"};
        break;
      case ']':
      case '}':
        --depth;
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

Result<nlohmann::json> parse_json(std::string_view text,
                                  const nlohmann::json::parser_callback_t& callback) {
  if (auto refused = check_json_depth(text)) return *refused;
  auto parsed = nlohmann::json::parse(text, callback, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return Error{kNotValidJson};
  return parsed;
}

}  // namespace velk
