/*
 * Keeps a port number in a one-line text file between runs. read_remembered_port accepts only a
 * line of digits between 1024 and 65535 and returns 0 for anything else. remember_port overwrites
 * the file after creating its folder.
 */
#include "host/net/remembered_port.h"

#include <charconv>
#include <fstream>
#include <string>
#include <system_error>

namespace velk::net {
namespace {

constexpr unsigned kFirstUnprivilegedPort = 1024;
constexpr std::size_t kLongestPortText = 5;

}  // namespace

std::uint16_t read_remembered_port(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string text;
  // Five characters is the longest port ("65535"). from_chars takes no sign or spaces and the end
  // check refuses trailing bytes, so "8080 " or "8080\r" gives 0.
  if (!std::getline(in, text) || text.empty() || text.size() > kLongestPortText) return 0;
  unsigned port = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc{} || end != text.data() + text.size()) return 0;
  if (port < kFirstUnprivilegedPort || port > UINT16_MAX) return 0;
  return static_cast<std::uint16_t>(port);
}

void remember_port(const std::filesystem::path& file, std::uint16_t port) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::ofstream(file, std::ios::trunc) << port << '\n';
}

}  // namespace velk::net
