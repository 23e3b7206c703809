#pragma once

#include "host/bridge/command_table.h"

namespace velk::shell {

// Adds the URL opener's page operations (`plugin:opener|open_url`): http, https, mailto and tel
// URLs go to the system's default handler.
void add_url_opener(CommandTable& commands);

// Adds `velk_open_download_folder` {}: shows the download folder with the system's file
// manager. The page never names the folder.
void add_download_folder_opener(CommandTable& commands);

}  // namespace velk::shell
