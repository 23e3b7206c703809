/*
 * Produces and checks minisign-format signature files with libsodium's Ed25519 signing. `sign`
 * hashes the data with BLAKE2b-512 and signs the hash. It packs the algorithm, key id and
 * signature into a base64 line, then signs that signature together with the trusted comment as the
 * global signature. `verify` runs the same path backwards: `parse_signature_file` splits and
 * decodes the four lines, then the algorithm, key id, data signature and global signature are
 * checked in that order. The trusted comment is returned only when every check passes.
 */
#include "host/update/minisign_signature.h"

#include <sodium.h>

#include <algorithm>
#include <array>

#include "host/update/base64.h"
#include "host/update/text_lines.h"

namespace velk::minisign {
namespace {

constexpr std::string_view kPrehashed = "ED";
constexpr std::string_view kLegacy = "Ed";
constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// The decoded signature line holds two algorithm bytes, an eight-byte key id, then the 64-byte
// Ed25519 signature, 74 bytes in all.
constexpr std::size_t kSignatureLineBytes = 2 + 8 + crypto_sign_BYTES;

using Hash = std::array<unsigned char, crypto_generichash_BYTES_MAX>;

Hash blake2b_512(std::string_view data) {
  ensure_sodium();
  Hash hash;
  // No key is passed, so this is a plain unkeyed hash; the output length is the 64-byte maximum.
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(data.data()),
                     data.size(), nullptr, 0);
  return hash;
}

std::string detached_signature(std::string_view message, const SecretKey& key) {
  std::string signature(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       key.key.data());
  return signature;
}

bool signature_valid(std::string_view signature, std::string_view message, const PublicKey& key) {
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key.key.data()) == 0;
}

// The view points into `hash` and copies nothing, so the Hash must outlive it; in verify the
// temporary from blake2b_512 lives until the end of the full expression, which covers the
// signature_valid call.
std::string_view as_text(const Hash& hash) {
  return {reinterpret_cast<const char*>(hash.data()), hash.size()};
}

// The parts of a signature file, decoded but not yet checked.
struct SignatureFile {
  std::string algorithm;
  KeyId key_id{};
  std::string signature;
  std::string trusted_comment;
  std::string global_signature;
};

Result<SignatureFile> parse_signature_file(std::string_view text) {
  auto undecodable = [](const char* detail) {
    return Error{kUndecodablePrefix + std::string(detail)};
  };
  auto lines = split_lines(text);
  // Lines beyond the fourth are ignored; the trusted prefix includes its trailing space, so the
  // comment starts right after it.
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return undecodable("expected four lines with an untrusted and a trusted comment");
  }
  auto signature_line = base64_decode(lines[1]);
  // The exact size check guarantees that file.signature below is exactly crypto_sign_BYTES long,
  // which the fixed-size verification call reads without being given a length.
  if (!signature_line || signature_line->size() != kSignatureLineBytes) {
    return undecodable("the signature line is malformed");
  }
  auto global = base64_decode(lines[3]);
  if (!global || global->size() != crypto_sign_BYTES) {
    return undecodable("the trusted comment signature line is malformed");
  }
  SignatureFile file;
  file.algorithm = signature_line->substr(0, 2);
  std::copy_n(signature_line->begin() + 2, 8, file.key_id.begin());
  // From byte 10 on: the 64 signature bytes after the algorithm and key id.
  file.signature = signature_line->substr(10);
  file.trusted_comment = lines[2].substr(kTrustedPrefix.size());
  file.global_signature = std::move(*global);
  return file;
}

}  // namespace

std::string sign(std::string_view data, const SecretKey& key, std::string_view trusted_comment) {
  Hash hash = blake2b_512(data);
  std::string signature = detached_signature(as_text(hash), key);
  std::string signature_line(kPrehashed);
  signature_line.append(key.key_id.begin(), key.key_id.end());
  signature_line += signature;
  // The global signature covers the raw signature bytes followed by the comment text, the same
  // concatenation verify checks at its last step.
  std::string global = detached_signature(signature + std::string(trusted_comment), key);
  return "untrusted comment: signature from velk-release secret key\n" +
         base64_encode(signature_line) + "\n" + std::string(kTrustedPrefix) +
         std::string(trusted_comment) + "\n" + base64_encode(global) + "\n";
}

Result<std::string> verify(std::string_view data, std::string_view signature_file,
                           const PublicKey& key) {
  auto file = parse_signature_file(signature_file);
  if (!file) return file.error();
  // "ED" signatures were made over the BLAKE2b-512 hash of the data, "Ed" ones over the data
  // itself; any other tag is refused before any cryptography runs.
  if (file->algorithm != kPrehashed && file->algorithm != kLegacy) {
    return Error{kUnexpectedAlgorithm};
  }
  if (file->key_id != key.key_id) return Error{kDifferentKey};
  bool valid = file->algorithm == kPrehashed
                   ? signature_valid(file->signature, as_text(blake2b_512(data)), key)
                   : signature_valid(file->signature, data, key);
  if (!valid) return Error{kVerificationFailed};
  // Checked after the data signature: a comment is vouched for only when the global signature over
  // signature plus comment verifies with the same key.
  if (!signature_valid(file->global_signature, file->signature + file->trusted_comment, key)) {
    return Error{kVerificationFailed};
  }
  return std::move(file->trusted_comment);
}

Result<std::string> verify_base64(std::string_view data, std::string_view signature_base64,
                                  const PublicKey& key) {
  // The whole signature file travels base64-encoded, so it is decoded once here and then parsed
  // line by line by verify.
  auto file = base64_decode(signature_base64);
  if (!file) return Error{kUndecodablePrefix + std::string("the signature is not valid base64")};
  return verify(data, *file, key);
}

}  // namespace velk::minisign
