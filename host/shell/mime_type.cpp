#include "host/shell/mime_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace velk::shell {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kByExtension{{
    {"html", "text/html"},        {"htm", "text/html"},
    {"js", "text/javascript"},    {"mjs", "text/javascript"},
    {"css", "text/css"},          {"json", "application/json"},
    {"map", "application/json"},  {"svg", "image/svg+xml"},
    {"png", "image/png"},         {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},       {"gif", "image/gif"},
    {"webp", "image/webp"},       {"ico", "image/x-icon"},
    {"woff", "font/woff"},        {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},          {"txt", "text/plain"},
    {"wasm", "application/wasm"}, {"webmanifest", "application/manifest+json"},
}};

std::string lower_extension(std::string_view path) {
  auto slash = path.rfind('/');
  auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

bool starts_with_ci(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

std::string_view sniff(std::string_view content) {
  if (content.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
  if (content.starts_with("\xff\xd8\xff")) return "image/jpeg";
  if (content.starts_with("GIF87a") || content.starts_with("GIF89a")) return "image/gif";
  if (content.starts_with("RIFF") && content.substr(8, 4) == "WEBP") return "image/webp";
  if (content.starts_with("wOF2")) return "font/woff2";
  if (content.starts_with(std::string_view("\0asm", 4))) return "application/wasm";
  auto text = content.substr(content.find_first_not_of(" \t\r\n") == std::string_view::npos
                                 ? content.size()
                                 : content.find_first_not_of(" \t\r\n"));
  if (starts_with_ci(text, "<!doctype html") || starts_with_ci(text, "<html")) return "text/html";
  if (starts_with_ci(text, "<svg") ||
      (starts_with_ci(text, "<?xml") && text.substr(0, 256).find("<svg") != std::string_view::npos))
    return "image/svg+xml";
  return "application/octet-stream";
}

}  // namespace

std::string mime_type_for(std::string_view path, std::string_view content) {
  std::string ext = lower_extension(path);
  for (const auto& [known, type] : kByExtension)
    if (ext == known) return std::string(type);
  return std::string(sniff(content));
}

}  // namespace velk::shell
