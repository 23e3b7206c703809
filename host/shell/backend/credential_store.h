#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/result.h"

namespace velk::credentials {

// The platform's protected per-user store of named secret texts (the Secret Service on Linux
// desktops). Blocking calls: run them off the main thread. Error texts never hold a secret.
Result<void> write_secret(std::string_view name, std::string_view value);
// The entry's text, or std::nullopt when there is none.
Result<std::optional<std::string>> read_secret(std::string_view name);
// Removing an entry that does not exist succeeds.
Result<void> remove_secret(std::string_view name);

// Starts connecting to the store on the calling thread's main loop and returns at once; the
// calls above then find the connection open. A failure here is left for those calls to report.
void connect_in_background();

}  // namespace velk::credentials
