#include "host/update/minisign_keys.h"

#include <sodium.h>

#include <algorithm>

#include "host/update/base64.h"
#include "host/update/text_lines.h"

namespace velk::minisign {
namespace {

constexpr std::string_view kAlgorithm = "Ed";
constexpr std::string_view kComment = "untrusted comment: minisign public key ";

Error key_error(std::string_view detail) {
  return Error{"The public key could not be decoded: " + std::string(detail)};
}

}  // namespace

KeyPair generate_key_pair() {
  ensure_sodium();
  KeyPair pair;
  crypto_sign_keypair(pair.public_key.key.data(), pair.secret_key.key.data());
  randombytes_buf(pair.public_key.key_id.data(), pair.public_key.key_id.size());
  pair.secret_key.key_id = pair.public_key.key_id;
  return pair;
}

std::string key_id_hex(const KeyId& key_id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (auto it = key_id.rbegin(); it != key_id.rend(); ++it) {
    out.push_back(kHex[*it >> 4]);
    out.push_back(kHex[*it & 0x0F]);
  }
  return out;
}

std::string public_key_file(const PublicKey& key) {
  std::string raw(kAlgorithm);
  raw.append(key.key_id.begin(), key.key_id.end());
  raw.append(key.key.begin(), key.key.end());
  return std::string(kComment) + key_id_hex(key.key_id) + "\n" + base64_encode(raw) + "\n";
}

Result<PublicKey> parse_public_key_file(std::string_view text) {
  auto lines = split_lines(text);
  if (lines.size() < 2 || !lines[0].starts_with("untrusted comment:")) {
    return key_error("expected a comment line and a key line");
  }
  auto raw = base64_decode(lines[1]);
  if (!raw) return key_error("the key line is not valid base64");
  if (raw->size() != 42) return key_error("the key has the wrong length");
  if (raw->substr(0, 2) != kAlgorithm) return key_error("unsupported key algorithm");
  PublicKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw->begin() + 10, 32, key.key.begin());
  return key;
}

std::string encode_public_key(const PublicKey& key) { return base64_encode(public_key_file(key)); }

Result<PublicKey> decode_public_key(std::string_view base64_text) {
  auto file = base64_decode(base64_text);
  if (!file) return key_error("the key is not valid base64");
  return parse_public_key_file(*file);
}

}  // namespace velk::minisign
