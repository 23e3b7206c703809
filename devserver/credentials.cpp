/*
 * Wraps libsodium for the server's secrets: password hashing and checking with crypto_pwhash,
 * random hex ids and tokens, BLAKE2b token digests, and constant-time comparison. init_credentials
 * must succeed before any of the others is used.
 */
#include "devserver/credentials.h"

#include <sodium.h>

#include <vector>

namespace velk::devserver {

namespace {

std::string to_hex(const unsigned char* data, size_t size) {
  // sodium_bin2hex writes a terminating NUL, hence the extra byte that pop_back then drops.
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), data, size);
  hex.pop_back();
  return hex;
}

}  // namespace

bool init_credentials() { return sodium_init() >= 0; }

std::string hash_password(const std::string& password, PasswordCost cost) {
  const bool minimum = cost == PasswordCost::minimum;
  // The minimum cost uses libsodium's smallest limits and any other cost its interactive ones; a
  // stored string records its own limits for later verification.
  const auto ops = minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const auto mem = minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  char out[crypto_pwhash_STRBYTES];
  // When hashing fails this returns an empty text, and verify_password never accepts an empty
  // hash.
  if (crypto_pwhash_str(out, password.data(), password.size(), ops, mem) != 0) return {};
  return out;
}

bool verify_password(const std::string& stored_hash, const std::string& password) {
  if (stored_hash.empty()) return false;
  return crypto_pwhash_str_verify(stored_hash.c_str(), password.data(), password.size()) == 0;
}

std::string random_hex(size_t bytes) {
  std::vector<unsigned char> data(bytes);
  randombytes_buf(data.data(), data.size());
  return to_hex(data.data(), data.size());
}

std::string new_token() { return random_hex(32); }

std::string token_digest(const std::string& token) {
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  return to_hex(digest, sizeof digest);
}

bool same_secret(const std::string& a, const std::string& b) {
  // A difference in length returns at once, so only texts of equal length are compared in constant
  // time.
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace velk::devserver
