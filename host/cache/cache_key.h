#pragma once

#include <optional>

#include "host/cache/sealed_store.h"
#include "host/cache/sealed_text.h"
#include "host/core/result.h"

namespace velk::cache {

// The cache's key lives in the credential store, never beside the file it opens. Blocking calls.

// The stored key; none when there is none (or the entry holds no key).
Result<std::optional<SecretKey>> load_cache_key();
// A new random key, stored in place of any earlier one.
Result<SecretKey> create_cache_key();
Result<Done> forget_cache_key();

}  // namespace velk::cache
