#include "host/update/minisign_secret_key.h"

#include <sodium.h>

#include <algorithm>
#include <cstdint>

#include "host/update/base64.h"
#include "host/update/text_lines.h"

namespace velk::minisign {
namespace {

// Layout: algorithm "Ed", kdf "Sc" or two zero bytes, checksum "B2", salt (32), opslimit and
// memlimit (8 each, little-endian), then key id (8) + secret key (64) + checksum (32).
constexpr std::size_t kSaltOffset = 6;
constexpr std::size_t kOpsOffset = kSaltOffset + 32;
constexpr std::size_t kMemOffset = kOpsOffset + 8;
constexpr std::size_t kKeynumOffset = kMemOffset + 8;
constexpr std::size_t kKeynumBytes = 8 + 64 + 32;
constexpr std::size_t kFileBytes = kKeynumOffset + kKeynumBytes;

using Bytes = std::string;

void put_le64(Bytes& out, std::size_t offset, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint64_t get_le64(const Bytes& in, std::size_t offset) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[offset + i]);
  return value;
}

Bytes checksum(const SecretKey& key) {
  Bytes input = "Ed";
  input.append(key.key_id.begin(), key.key_id.end());
  input.append(key.key.begin(), key.key.end());
  Bytes sum(32, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(sum.data()), sum.size(),
                     reinterpret_cast<const unsigned char*>(input.data()), input.size(), nullptr,
                     0);
  return sum;
}

// XORs the key material with the password's scrypt stream (encrypts and decrypts alike).
bool apply_password(Bytes& raw, std::string_view password) {
  Bytes stream(kKeynumBytes, '\0');
  int rc = crypto_pwhash_scryptsalsa208sha256(
      reinterpret_cast<unsigned char*>(stream.data()), stream.size(), password.data(),
      password.size(), reinterpret_cast<const unsigned char*>(raw.data() + kSaltOffset),
      get_le64(raw, kOpsOffset), get_le64(raw, kMemOffset));
  if (rc != 0) return false;
  for (std::size_t i = 0; i < kKeynumBytes; ++i) raw[kKeynumOffset + i] ^= stream[i];
  sodium_memzero(stream.data(), stream.size());
  return true;
}

Error key_error(const char* detail) {
  return Error{"The secret key could not be read: " + std::string(detail)};
}

}  // namespace

KdfLimits sensitive_kdf_limits() {
  return {crypto_pwhash_scryptsalsa208sha256_OPSLIMIT_SENSITIVE,
          crypto_pwhash_scryptsalsa208sha256_MEMLIMIT_SENSITIVE};
}

std::string secret_key_file(const SecretKey& key, std::string_view password, KdfLimits limits) {
  ensure_sodium();
  Bytes raw(kFileBytes, '\0');
  raw.replace(0, 2, "Ed");
  raw.replace(4, 2, "B2");
  if (!password.empty()) {
    raw.replace(2, 2, "Sc");
    randombytes_buf(raw.data() + kSaltOffset, 32);
    put_le64(raw, kOpsOffset, limits.opslimit);
    put_le64(raw, kMemOffset, limits.memlimit);
  }
  std::copy(key.key_id.begin(), key.key_id.end(), raw.begin() + kKeynumOffset);
  std::copy(key.key.begin(), key.key.end(), raw.begin() + kKeynumOffset + 8);
  Bytes sum = checksum(key);
  std::copy(sum.begin(), sum.end(), raw.begin() + kKeynumOffset + 8 + 64);
  if (!password.empty()) apply_password(raw, password);
  std::string comment = password.empty() ? "untrusted comment: velk-release unencrypted secret key"
                                         : "untrusted comment: velk-release encrypted secret key";
  std::string text = comment + "\n" + base64_encode(raw) + "\n";
  sodium_memzero(raw.data(), raw.size());
  return text;
}

Result<SecretKey> parse_secret_key_file(std::string_view text, std::string_view password) {
  ensure_sodium();
  auto lines = split_lines(text);
  if (lines.size() < 2) return key_error("expected a comment line and a key line");
  auto raw = base64_decode(lines[1]);
  if (!raw || raw->size() != kFileBytes || raw->substr(0, 2) != "Ed" || raw->substr(4, 2) != "B2") {
    return key_error("not a secret key file");
  }
  std::string kdf = raw->substr(2, 2);
  if (kdf == "Sc") {
    if (password.empty()) return key_error("the key is encrypted and no password was given");
    if (!apply_password(*raw, password)) return key_error("could not derive the key");
  } else if (kdf != std::string(2, '\0')) {
    return key_error("unsupported key derivation");
  }
  SecretKey key;
  std::copy_n(raw->begin() + kKeynumOffset, 8, key.key_id.begin());
  std::copy_n(raw->begin() + kKeynumOffset + 8, 64, key.key.begin());
  bool intact = raw->substr(kKeynumOffset + 72, 32) == checksum(key);
  sodium_memzero(raw->data(), raw->size());
  if (!intact) return key_error("wrong password or damaged key");
  return key;
}

}  // namespace velk::minisign
