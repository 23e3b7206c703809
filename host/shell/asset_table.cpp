#include "host/shell/asset_table.h"

#include <zstd.h>

#include "host/core/percent_decode.h"
#include "host/shell/mime_type.h"

namespace velk::shell {
namespace {

Result<std::string> decompress(const EmbeddedFile& file) {
  auto size = ZSTD_getFrameContentSize(file.compressed.data(), file.compressed.size());
  if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN)
    return Error{"embedded file is damaged: " + std::string(file.path)};
  std::string bytes(size, '\0');
  auto written =
      ZSTD_decompress(bytes.data(), bytes.size(), file.compressed.data(), file.compressed.size());
  if (ZSTD_isError(written) || written != size)
    return Error{"embedded file is damaged: " + std::string(file.path)};
  return bytes;
}

}  // namespace

const EmbeddedFile* AssetTable::find(std::string_view path) const {
  for (const auto& file : files_)
    if (file.path == path) return &file;
  return nullptr;
}

Result<Asset> AssetTable::serve(std::string_view request_path) const {
  std::string path = percent_decode(request_path);
  while (!path.empty() && path.back() == '/') path.pop_back();
  if (!path.empty() && path.front() != '/') path.insert(path.begin(), '/');
  if (path.empty()) path = "/index.html";

  for (const std::string& candidate :
       {path, path + ".html", path + "/index.html", std::string("/index.html")}) {
    const EmbeddedFile* file = find(candidate);
    if (!file) continue;
    auto bytes = decompress(*file);
    if (!bytes) return bytes.error();
    std::string mime = mime_type_for(file->path, *bytes);
    return Asset{std::move(mime), std::move(*bytes)};
  }
  return Error{"asset not found: " + path};
}

}  // namespace velk::shell
