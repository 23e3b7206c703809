/*
 * Checks HTTP method names against the token character set and against a fixed, case-sensitive
 * list of idempotent methods.
 */
#include "host/net/http_method.h"

#include <algorithm>
#include <cctype>

namespace velk::net {

bool is_valid_http_method(std::string_view method) {
  auto is_tchar = [](unsigned char c) {
    // The unsigned char parameter keeps isalnum defined for bytes above 0x7F.
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
  };
  return !method.empty() && std::all_of(method.begin(), method.end(), is_tchar);
}

bool is_idempotent_http_method(std::string_view method) {
  constexpr std::string_view kIdempotent[] = {"GET", "HEAD", "PUT", "DELETE", "OPTIONS", "TRACE"};
  return std::find(std::begin(kIdempotent), std::end(kIdempotent), method) != std::end(kIdempotent);
}

}  // namespace velk::net
