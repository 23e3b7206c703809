#pragma once

#include "host/bridge/command_table.h"

namespace velk::shell {

// Adds `velk_choose_files` {multiple?, accept?}: shows the desktop's file chooser over the main
// window and answers the files the user chose, in order, as [{"id", "name", "size",
// "mime_type"}] ([] when the user closes it). The page never sees a path: it uploads a chosen
// file by its id (velk_upload_chosen_file). `accept` is a comma-separated list of media types
// ("image/*") and name endings (".pdf") that the chooser offers as its filter.
void add_file_chooser(CommandTable& commands);

}  // namespace velk::shell
