#pragma once

#include <string>

namespace velk::shell {

// The media type the desktop gives a file of this name; empty when it does not know.
std::string mime_type_of_name(const char* path);

}  // namespace velk::shell
