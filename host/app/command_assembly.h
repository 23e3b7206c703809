#pragma once

#include "host/bridge/command_table.h"

namespace velk::app {

// Step 1 of start-up: the media proxy, unsupervised on the task runtime (when the network
// services are part of the build).
void spawn_media_proxy();

// Also step 1: the credential store's connection starts opening on the main loop, so the page's
// first read of the stored session does not wait for it (when the store is part of the build).
void open_credential_store();

// Step 2: every host command and add-on operation the app page may call.
CommandTable assemble_commands();

}  // namespace velk::app
