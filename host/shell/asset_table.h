#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/core/result.h"
#include "host/shell/embedded_file.h"

namespace velk::shell {

struct Asset {
  std::string mime_type;
  std::string bytes;
};

// Serves the embedded client files under the app scheme: the request path is percent-decoded and
// loses its trailing "/"; then the path itself, the path + ".html", the path + "/index.html" and
// finally "/index.html" are tried, and the first hit is served decompressed.
class AssetTable {
 public:
  explicit AssetTable(std::span<const EmbeddedFile> files) : files_(files) {}

  // Fails with "asset not found: PATH" when nothing matches (only when the table has no page).
  Result<Asset> serve(std::string_view request_path) const;

 private:
  const EmbeddedFile* find(std::string_view path) const;

  std::span<const EmbeddedFile> files_;
};

}  // namespace velk::shell
