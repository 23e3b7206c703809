#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velk::cache {

// A 256-bit secret key that wipes itself when it goes.
class SecretKey {
 public:
  static constexpr std::size_t kBytes = 32;

  // A fresh key from the system's random source.
  static SecretKey random();
  // The key from its base64 text; none when the text is not a key.
  static std::optional<SecretKey> from_base64(std::string_view text);

  SecretKey(const SecretKey& other) = default;
  SecretKey& operator=(const SecretKey& other) = default;
  ~SecretKey();

  std::string to_base64() const;
  const unsigned char* data() const { return bytes_.data(); }

 private:
  SecretKey() = default;
  std::array<unsigned char, kBytes> bytes_{};
};

// What sealing adds to a text: the nonce and the authentication tag.
inline constexpr std::size_t kSealOverhead = 24 + 16;

// XChaCha20-Poly1305 with a random nonce in front of the sealed bytes. `label` is bound into the
// seal (not stored), so a sealed text opens only under the label it was sealed with.
std::string seal(const SecretKey& key, std::string_view label, std::string_view plain);
// None when the bytes were not sealed with this key and label or were changed since.
std::optional<std::string> open_sealed(const SecretKey& key, std::string_view label,
                                       std::string_view sealed);

}  // namespace velk::cache
