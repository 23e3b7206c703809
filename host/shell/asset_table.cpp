#include "host/shell/asset_table.h"

#include <zstd.h>

#include "host/shell/mime_type.h"

namespace velk::shell {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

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

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool escape = text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
                  hex_value(text[i + 2]) >= 0;
    if (escape) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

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
