#pragma once

#include "host/bridge/command_table.h"
#include "host/bridge/page_channel.h"

namespace velk::net {

// Adds the commands that upload files the user chose in the host's file chooser (or dropped or
// pasted, which the page claims first: host/shell/backend/file_drop.h):
//   velk_upload_chosen_file {url, file, onProgress?}: sends the chosen file `file` (its id) as
//     velk_upload_file sends its bytes, to an address on the service with the session's token;
//     answers HttpResult. Progress goes to the page channel `onProgress` as {"sent", "total"}.
//     Each chosen file can be uploaded once.
//   velk_cancel_upload {file}: stops that upload, which then fails with "...: cancelled".
//   velk_forget_chosen_files {}: forgets every chosen file and stops every upload (sign-out).
void register_file_upload_commands(CommandTable& table, ChannelSender send);

}  // namespace velk::net
