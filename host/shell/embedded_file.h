#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace velk::shell {

// One file of the client's build output, compiled into the program zstd-compressed.
struct EmbeddedFile {
  std::string_view path;  // "/index.html", "/assets/index-1a2b3c.js", ...
  std::span<const unsigned char> compressed;
};

}  // namespace velk::shell
