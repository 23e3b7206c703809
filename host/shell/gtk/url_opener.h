#pragma once

#include <string_view>

namespace velk::shell {

// Opens an http, https, mailto or tel URL with the system's default handler; other URLs and
// failures are dropped, as nobody waits for the outcome.
void open_in_system(std::string_view url);

}  // namespace velk::shell
