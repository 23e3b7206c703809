#pragma once

#include <string>
#include <string_view>

namespace velk::net {

// Longest name, in bytes, that safe_file_name gives: room is left under the file system's
// 255-byte limit for a number and for the temporary name written beside it.
inline constexpr std::size_t kMaxSafeNameBytes = 200;

// A name another user chose, made fit to create in the download folder: valid UTF-8, no path
// separators or control characters (each becomes "_"), no leading dots or white space, no
// trailing white space, at most kMaxSafeNameBytes (the extension kept when short), never empty
// ("file" instead).
std::string safe_file_name(std::string_view name);

// `name` with " (n)" before its extension: "report (2).pdf"; n = 0 gives `name` itself.
std::string numbered_file_name(std::string_view name, int n);

}  // namespace velk::net
