#pragma once

#include "host/update/program_replacement.h"
#include "host/update/updater.h"

namespace velk::update {

// The endpoint (service origin + /releases/messenger-latest.json), the verification key and the
// version this program was built with, for the target it runs on.
UpdaterConfig built_in_config();

// Verifies, installs over the running program, restarts it and ends this process with status 0.
// `handover` lets go of what the new program must own just before it starts.
Installer program_installer(Handover handover);

}  // namespace velk::update
