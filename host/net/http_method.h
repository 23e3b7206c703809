#pragma once

#include <string_view>

namespace velk::net {

// Whether `method` is a non-empty HTTP token (RFC 9110 tchar). Case is kept as given: "get" is a
// valid method of its own, distinct from "GET".
bool is_valid_http_method(std::string_view method);

}  // namespace velk::net
