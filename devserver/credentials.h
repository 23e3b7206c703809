#pragma once

#include <string>

#include "devserver/options.h"

namespace velk::devserver {

// Call once before any other function here (initialises libsodium); false when that fails.
bool init_credentials();

// A slow salted hash of the password (libsodium's crypto_pwhash string form).
std::string hash_password(const std::string& password, PasswordCost cost);
// Compares in constant time; an empty stored hash never matches.
bool verify_password(const std::string& stored_hash, const std::string& password);

// A new bearer token: 32 random bytes as 64 hexadecimal digits.
std::string new_token();
// What is kept of a token in the database: its BLAKE2b digest in hexadecimal.
std::string token_digest(const std::string& token);
// Random hexadecimal text of `bytes` random bytes (device ids, invitation codes, file names).
std::string random_hex(size_t bytes);
// Constant-time equality of two texts.
bool same_secret(const std::string& a, const std::string& b);

}  // namespace velk::devserver
