#pragma once

#include <string>
#include <string_view>

#include "host/core/result.h"

namespace velk::update {

// A Linux release is the program itself or a tar archive (optionally gzip-compressed) holding
// it. Returns the program: from an archive, the regular file named `program_name`, or its only
// regular file.
Result<std::string> program_from_release(std::string_view bytes, std::string_view program_name);

}  // namespace velk::update
