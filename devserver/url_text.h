#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk::devserver {

// Decodes %XX escapes ('+' stays '+'); none when an escape is malformed.
std::optional<std::string> percent_decode(std::string_view text);
// Encodes every byte outside the unreserved set.
std::string percent_encode(std::string_view text);
// The path's segments between slashes, each still encoded.
std::vector<std::string_view> split_path(std::string_view path);
// name=value pairs of a query string, decoded ('+' means a space here); malformed ones skipped.
std::map<std::string, std::string> parse_query(std::string_view query);

}  // namespace velk::devserver
