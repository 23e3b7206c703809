#include "host/cache/sealed_text.h"

#include <sodium.h>

#include <cstdlib>

namespace velk::cache {
namespace {

constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

void ensure_sodium() {
  // Only fails when the system has no random source, and nothing can be sealed without one.
  if (sodium_init() < 0) std::abort();
}

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytes_of(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

}  // namespace

static_assert(SecretKey::kBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(kSealOverhead == kNonceBytes + kTagBytes);

SecretKey SecretKey::random() {
  ensure_sodium();
  SecretKey key;
  crypto_aead_xchacha20poly1305_ietf_keygen(key.bytes_.data());
  return key;
}

std::optional<SecretKey> SecretKey::from_base64(std::string_view text) {
  ensure_sodium();
  SecretKey key;
  std::size_t length = 0;
  if (sodium_base642bin(key.bytes_.data(), kBytes, text.data(), text.size(), nullptr, &length,
                        nullptr, kBase64Variant) != 0 ||
      length != kBytes)
    return std::nullopt;
  return key;
}

SecretKey::~SecretKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

std::string SecretKey::to_base64() const {
  std::string text(sodium_base64_ENCODED_LEN(kBytes, kBase64Variant), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes_.data(), kBytes, kBase64Variant);
  text.resize(text.size() - 1);  // the terminating zero
  return text;
}

std::string seal(const SecretKey& key, std::string_view label, std::string_view plain) {
  ensure_sodium();
  std::string sealed(kNonceBytes + plain.size() + kTagBytes, '\0');
  unsigned char* nonce = bytes_of(sealed);
  randombytes_buf(nonce, kNonceBytes);
  crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, nullptr, bytes_of(plain),
                                             plain.size(), bytes_of(label), label.size(), nullptr,
                                             nonce, key.data());
  return sealed;
}

std::optional<std::string> open_sealed(const SecretKey& key, std::string_view label,
                                       std::string_view sealed) {
  ensure_sodium();
  if (sealed.size() < kNonceBytes + kTagBytes) return std::nullopt;
  std::string plain(sealed.size() - kNonceBytes - kTagBytes, '\0');
  const unsigned char* nonce = bytes_of(sealed);
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          bytes_of(plain), nullptr, nullptr, nonce + kNonceBytes, sealed.size() - kNonceBytes,
          bytes_of(label), label.size(), nonce, key.data()) != 0)
    return std::nullopt;
  return plain;
}

}  // namespace velk::cache
