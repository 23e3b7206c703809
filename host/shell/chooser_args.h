#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/result.h"

namespace velk::shell {

// What the page asks of the file chooser (velk_choose_files).
struct ChooserArgs {
  bool multiple = false;
  // Media types ("image/*") and name patterns ("*.pdf") the chooser offers as its filter; none
  // accepts every file.
  std::vector<std::string> mime_types;
  std::vector<std::string> patterns;
};

// Reads {multiple?: boolean, accept?: string}; `accept` is a comma-separated list as a file
// input's: media types, and name endings starting with a dot.
Result<ChooserArgs> read_chooser_args(std::string_view args_json);

}  // namespace velk::shell
