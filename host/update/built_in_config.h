#pragma once

#include "host/update/updater.h"

namespace velk::update {

// The endpoint (service origin + /releases/messenger-latest.json), the verification key and the
// version this program was built with, for the target it runs on.
UpdaterConfig built_in_config();

// Verifies, installs over the running program, restarts it and ends this process with status 0.
// `before_restart` runs just before the new program starts.
Installer program_installer(std::function<void()> before_restart);

}  // namespace velk::update
