#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/core/result.h"
#include "host/update/minisign_keys.h"

namespace velk::minisign {

// The secret key file in minisign's layout. With a non-empty password the key material is
// encrypted with a scrypt-derived stream; with an empty one it is stored unencrypted (only for
// throw-away development keys, kept in files of mode 0600).
struct KdfLimits {
  unsigned long long opslimit;
  std::size_t memlimit;
};
// minisign's default cost: scrypt with 1 GiB of memory.
KdfLimits sensitive_kdf_limits();

std::string secret_key_file(const SecretKey& key, std::string_view password,
                            KdfLimits limits = sensitive_kdf_limits());
Result<SecretKey> parse_secret_key_file(std::string_view text, std::string_view password);

}  // namespace velk::minisign
