#include "host/update/built_in_config.h"

#include "host/core/end_process.h"
#include "host/update/program_replacement.h"
#include "host/update/updater_pubkey.h"

namespace velk::update {

UpdaterConfig built_in_config() {
  UpdaterConfig config;
  config.endpoints = {std::string(VELK_SERVICE_ORIGIN) + "/releases/messenger-latest.json"};
  config.pubkey = kUpdaterPublicKey;
  config.current_version = VELK_VERSION;
  config.target = Target{"linux-x86_64", std::nullopt};
  config.install_kind = [] { return install_kind(observe_install(current_program().path)); };
  return config;
}

Installer program_installer(Handover handover) {
  return [handover](std::string_view verified_bytes) -> Result<void> {
    auto restarted = replace_program_and_restart(verified_bytes, current_program(), handover);
    if (!restarted) return restarted;
    // The new program runs; nothing of this one needs saving.
    end_process(0);
  };
}

}  // namespace velk::update
