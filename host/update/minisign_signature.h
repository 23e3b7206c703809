#pragma once

#include <string>
#include <string_view>

#include "host/core/result.h"
#include "host/update/minisign_keys.h"

namespace velk::minisign {

// The updater's failure texts.
inline constexpr char kVerificationFailed[] = "The signature verification failed";
inline constexpr char kDifferentKey[] =
    "The signature was created with a different key than the one provided";
inline constexpr char kUnexpectedAlgorithm[] = "Unexpected signature algorithm";
inline constexpr char kUndecodablePrefix[] = "The signature could not be decoded: ";

// A signature file: untrusted comment, signature line, trusted comment, global signature line.
// The file's bytes are signed pre-hashed with BLAKE2b-512 (algorithm "ED"); the global
// signature covers the signature and the trusted comment.
std::string sign(std::string_view data, const SecretKey& key, std::string_view trusted_comment);

// Checks `data` against a signature file made with `key`. Accepts the pre-hashed ("ED") and the
// legacy ("Ed") algorithm. Returns the trusted comment, which the file's global signature
// vouches for, or the failure text.
Result<std::string> verify(std::string_view data, std::string_view signature_file,
                           const PublicKey& key);

// The same for a signature file given base64-encoded, as a release manifest carries it.
Result<std::string> verify_base64(std::string_view data, std::string_view signature_base64,
                                  const PublicKey& key);

}  // namespace velk::minisign
