#pragma once

#include <filesystem>
#include <functional>

#include "host/bridge/command_table.h"
#include "host/bridge/page_channel.h"

namespace velk::net {

// Where saved files go; asked on the main thread at each call.
using DownloadFolder = std::function<std::filesystem::path()>;

// Adds `velk_download_file` {url, filename, onProgress}: saves a service address into the
// download folder (download_file). Progress goes to the page channel `onProgress` as
// {"received", "total"} (total null when unknown); the call answers {"name"}, the name the file
// got, or rejects with the text for the page.
void register_download_command(CommandTable& table, ChannelSender send, DownloadFolder folder);

}  // namespace velk::net
