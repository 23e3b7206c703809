#pragma once

#include <filesystem>

#include "host/bridge/command_table.h"

namespace velk::cache {

// The entry the page needs for its first frame; it is read ahead as the program starts.
inline constexpr const char* kStartEntry = "start";
// What the cache may hold in all, sealed.
inline constexpr std::size_t kCacheCapBytes = 24u << 20;

// Adds the page's cache commands, all asynchronous, one at a time in the order called:
//   cache_read  {names: [text]}               -> {name: text or null}
//   cache_write {entries: {name: text|null}}   -> null (null removes the entry)
//   cache_clear {}                             -> null (the file and its key are gone)
// and starts reading the start entry ahead from `file`. Failures reject with "Ошибка кэша: " and
// the reason.
void register_commands(CommandTable& table, std::filesystem::path file);

}  // namespace velk::cache
