/*
 * Normalizes the media type sent with an upload and falls back to a lookup by file extension.
 * media_type_for cuts the sent value at its first ';', drops trailing spaces and lower-cases it,
 * then keeps it only when well_formed accepts it and it is not application/octet-stream, so a
 * generic type can still be improved by a guess. guess maps the text after the last dot through a
 * fixed table, and anything unknown ends as application/octet-stream.
 */
#include "devserver/media_types.h"

#include <cctype>
#include <map>

namespace velk::devserver {

namespace {

bool is_token_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string("!#$&^_.+-").find(c) != std::string::npos;
}

// Only the first slash is exempt from the token check, so "image/png/x" fails on its second slash,
// while "/png" and "image/" fail the position test.
bool well_formed(const std::string& type) {
  const size_t slash = type.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == type.size()) return false;
  for (size_t i = 0; i < type.size(); ++i) {
    if (i != slash && !is_token_char(type[i])) return false;
  }
  return true;
}

std::string guess(const std::string& filename) {
  static const std::map<std::string, std::string> by_extension = {
      {"png", "image/png"},        {"jpg", "image/jpeg"},  {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},        {"webp", "image/webp"}, {"svg", "image/svg+xml"},
      {"mp4", "video/mp4"},        {"webm", "video/webm"}, {"mov", "video/quicktime"},
      {"mp3", "audio/mpeg"},       {"wav", "audio/wav"},   {"ogg", "audio/ogg"},
      {"pdf", "application/pdf"},  {"txt", "text/plain"},  {"zip", "application/zip"},
      {"json", "application/json"}};
  // The last dot wins, so "clip.tar.mp4" gives "mp4"; a name ending in a dot gives an empty
  // extension, which the table never matches.
  const size_t dot = filename.rfind('.');
  if (dot == std::string::npos) return {};
  std::string extension = filename.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto it = by_extension.find(extension);
  return it == by_extension.end() ? std::string() : it->second;
}

}  // namespace

std::string media_type_for(const std::string& sent, const std::string& filename) {
  std::string type = sent.substr(0, sent.find(';'));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (well_formed(type) && type != "application/octet-stream") return type;
  std::string guessed = guess(filename);
  return guessed.empty() ? "application/octet-stream" : guessed;
}

}  // namespace velk::devserver
