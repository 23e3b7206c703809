#pragma once

namespace velk::net {

// Initialises libcurl once for the process (thread-safe; later calls do nothing).
void ensure_curl_initialized();

}  // namespace velk::net
