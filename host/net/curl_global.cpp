/*
 * Runs curl_global_init at most once per process through call_once, and aborts if it fails.
 */
#include "host/net/curl_global.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

namespace velk::net {

void ensure_curl_initialized() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) std::abort();
  });
}

}  // namespace velk::net
