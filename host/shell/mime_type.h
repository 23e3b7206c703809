#pragma once

#include <string>
#include <string_view>

namespace velk::shell {

// The MIME type of a served file: by its extension, else by its first bytes, else
// "application/octet-stream".
std::string mime_type_for(std::string_view path, std::string_view content);

}  // namespace velk::shell
