#pragma once

#include "host/bridge/command_table.h"

namespace velk::shell {

// Adds the commands that let the host read files the user brings in without the file chooser:
//   velk_claim_dropped_files {files: [{name, size}]}: the page passes the names and sizes of the
//     files its drop event holds; each that is one of the local files the user dragged onto the
//     main window (same name, same size on disk now) is kept as if chosen in the file chooser.
//     The drag's files are forgotten by the claim.
//   velk_claim_pasted_files {files: [{name, size}]}: the same for a paste event, against the
//     local files the clipboard names (its list of URIs, as a file manager's copy leaves it).
// Both answer, per page file in order, its id for velk_upload_chosen_file, or null for a file
// the host cannot read itself (an image dragged from a browser, a pasted screenshot). The page
// never names a path: only files the user dragged in or copied can be claimed.
void add_file_drop(CommandTable& commands);

}  // namespace velk::shell
