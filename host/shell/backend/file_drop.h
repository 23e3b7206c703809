#pragma once

#include "host/bridge/command_table.h"

namespace velk::shell {

// Adds the commands that let the host read files the user brings in without the file chooser:
//   velk_claim_dropped_files {files: [{name, size}]}: the page passes the names and sizes of the
//     files its drop event holds; each that is one of the local files the user let go over the
//     main window (same name, same size on disk now) is kept as if chosen in the file chooser.
//     The drop's files are forgotten by the claim.
//   velk_claim_pasted_files {files: [{name, size}]}: the same for a paste event, against the
//     local files the clipboard names (its list of URIs, as a file manager's copy leaves it).
// Both answer {"files": [per page file in order, its id for velk_upload_chosen_file, or null for
// a file the host cannot read itself (an image dragged from a browser, a screenshot)], "more":
// [...]}. When the page's event held no file at all (WebKitGTK 2.50 keeps a file manager's files
// from the page), "more" lists the local files of the drop or the clipboard as velk_choose_files
// answers them. The page never names a path: only files the user dropped or copied can be
// claimed, and no answer holds a path.
void add_file_drop(CommandTable& commands);

}  // namespace velk::shell
