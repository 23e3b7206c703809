#pragma once

#include <string_view>

namespace velk::net {

// Whether `method` is a non-empty HTTP token (RFC 9110 tchar). Case is kept as given: "get" is a
// valid method of its own, distinct from "GET".
bool is_valid_http_method(std::string_view method);

// Whether repeating a request with `method` leaves the same effect as sending it once (RFC 9110
// 9.2.2): GET, HEAD, PUT, DELETE, OPTIONS and TRACE, in upper case only.
bool is_idempotent_http_method(std::string_view method);

}  // namespace velk::net
