#pragma once

#include <array>
#include <string>
#include <string_view>

#include "host/core/result.h"

namespace velk::minisign {

// Keys and signatures in the minisign format: Ed25519 keys tagged with a random 8-byte key id.
using KeyId = std::array<unsigned char, 8>;

struct PublicKey {
  KeyId key_id{};
  std::array<unsigned char, 32> key{};
};

struct SecretKey {
  KeyId key_id{};
  std::array<unsigned char, 64> key{};  // libsodium's form: seed followed by the public key
};

struct KeyPair {
  PublicKey public_key;
  SecretKey secret_key;
};

KeyPair generate_key_pair();

// The key id as minisign prints it: 16 upper-case hex digits of the little-endian number.
std::string key_id_hex(const KeyId& key_id);

// The public key file: a comment line naming the key id and a base64 line.
std::string public_key_file(const PublicKey& key);
Result<PublicKey> parse_public_key_file(std::string_view text);

// The built-in updater key: the public key file, base64-encoded (152 characters).
std::string encode_public_key(const PublicKey& key);
Result<PublicKey> decode_public_key(std::string_view base64_text);

}  // namespace velk::minisign
