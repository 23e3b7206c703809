#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velk::minisign {

// Standard base64 with padding (libsodium's "original" variant).
std::string base64_encode(std::string_view bytes);
// Nothing when `text` is not valid base64.
std::optional<std::string> base64_decode(std::string_view text);

// libsodium must be initialised once before any other call; safe from any thread.
void ensure_sodium();

}  // namespace velk::minisign
