#pragma once

#include <cstdint>
#include <filesystem>

namespace velk::net {

// The port written by the previous run, or 0 when there is none (a missing, unreadable or odd
// file: anything but a port number from 1024 to 65535).
std::uint16_t read_remembered_port(const std::filesystem::path& file);
// Best effort: a port that cannot be remembered only costs the next run its media cache.
void remember_port(const std::filesystem::path& file, std::uint16_t port);

}  // namespace velk::net
