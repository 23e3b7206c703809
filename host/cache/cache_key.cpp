#include "host/cache/cache_key.h"

#include "host/shell/backend/credential_store.h"

namespace velk::cache {
namespace {

constexpr const char* kKeyEntry = "velk_cache_key_v1";

}  // namespace

Result<std::optional<SecretKey>> load_cache_key() {
  auto stored = credentials::read_secret(kKeyEntry);
  if (!stored) return stored.error();
  if (!*stored) return std::optional<SecretKey>{};
  return SecretKey::from_base64(**stored);
}

Result<SecretKey> create_cache_key() {
  SecretKey key = SecretKey::random();
  auto written = credentials::write_secret(kKeyEntry, key.to_base64());
  if (!written) return written.error();
  return key;
}

Result<Done> forget_cache_key() {
  auto removed = credentials::remove_secret(kKeyEntry);
  if (!removed) return removed.error();
  return Done{};
}

}  // namespace velk::cache
