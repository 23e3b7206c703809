#pragma once

#include <string_view>

namespace velk {

// Writes all of `bytes` to `fd`, retrying short and interrupted writes. False on any other error
// (errno tells which).
bool write_all(int fd, std::string_view bytes);

}  // namespace velk
