/*
 * Tests minisign signature handling with keys generated on each run. Besides signatures made by
 * sign, legacy_signature builds the other variant by hand with libsodium, so verify is checked
 * against both. Forged inputs are made by swapping keys or rewriting one line of a signature file.
 * Every verification case runs twice, on the file text and on its base64 form. The key-encoding
 * tests round-trip public keys, and secret keys with and without a password.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include "host/update/base64.h"
#include "host/update/minisign_secret_key.h"
#include "host/update/minisign_signature.h"
#include "host/update/text_lines.h"

namespace velk::minisign {
namespace {

const std::string kFile = "new program bytes\n";

// Builds a legacy ("Ed") signature file: the file's bytes signed directly.
std::string legacy_signature(std::string_view data, const SecretKey& key,
                             std::string_view trusted_comment) {
  // crypto_sign_detached always writes crypto_sign_BYTES bytes, so each buffer is sized to that,
  // and the length out-pointer may be null.
  std::string signature(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                       key.key.data());
  // The global signature covers the first signature followed by the trusted comment, so editing
  // the trusted comment line breaks it, as the tampered-comment cases check.
  std::string global(crypto_sign_BYTES, '\0');
  std::string covered = signature + std::string(trusted_comment);
  crypto_sign_detached(reinterpret_cast<unsigned char*>(global.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(covered.data()), covered.size(),
                       key.key.data());
  // The signature line is the algorithm tag, the key id and the signature, base64-encoded
  // together. The file's lines are: untrusted comment (0), signature (1), trusted comment (2),
  // global signature (3).
  std::string line = "Ed";
  line.append(key.key_id.begin(), key.key_id.end());
  line += signature;
  return "untrusted comment: legacy\n" + base64_encode(line) +
         "\ntrusted comment: " + std::string(trusted_comment) + "\n" + base64_encode(global) + "\n";
}

// Maps success to nullopt and failure to its text, so cases can compare against the expected error
// constants directly.
std::optional<std::string> failure(const Result<std::string>& verified) {
  if (verified) return std::nullopt;
  return verified.error().text;
}

// Replaces the 0-based line `index` and ends every line with '\n'. The cases use index 1 for the
// signature line and 2 for the trusted comment.
std::string replace_line(const std::string& file, std::size_t index, const std::string& line) {
  auto lines = split_lines(file);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += (i == index ? line : std::string(lines[i])) + "\n";
  }
  return out;
}

TEST(Minisign, VerifiesBothVariantsAndRejectsForgeries) {
  KeyPair signer = generate_key_pair();
  KeyPair other = generate_key_pair();
  std::string prehashed = sign(kFile, signer.secret_key, "timestamp:1\tfile:velk");
  std::string legacy = legacy_signature(kFile, signer.secret_key, "timestamp:1\tfile:velk");
  std::string other_key = sign(kFile, other.secret_key, "timestamp:1\tfile:velk");
  // Same key id as the signer but another key: only the signature check can catch it.
  SecretKey impostor = other.secret_key;
  impostor.key_id = signer.secret_key.key_id;
  std::string wrong_bytes = sign(kFile, impostor, "timestamp:1\tfile:velk");
  // A signature line whose two-letter algorithm tag is used by neither variant, followed by filler
  // bytes.
  std::string algorithm_line = base64_encode("XX" + std::string(8 + 64, 'a'));

  struct Case {
    const char* name;
    std::string data;
    std::string signature_file;
    std::optional<std::string> expected;
  } cases[] = {
      {"prehashed", kFile, prehashed, std::nullopt},
      {"legacy", kFile, legacy, std::nullopt},
      {"tampered file, prehashed", kFile + "!", prehashed, kVerificationFailed},
      {"tampered file, legacy", kFile + "!", legacy, kVerificationFailed},
      {"other key", kFile, other_key, kDifferentKey},
      {"other key, same key id", kFile, wrong_bytes, kVerificationFailed},
      {"tampered trusted comment", kFile,
       replace_line(prehashed, 2, "trusted comment: timestamp:2\tfile:velk"), kVerificationFailed},
      {"tampered trusted comment, legacy", kFile,
       replace_line(legacy, 2, "trusted comment: timestamp:2\tfile:velk"), kVerificationFailed},
      {"unknown algorithm", kFile, replace_line(prehashed, 1, algorithm_line),
       kUnexpectedAlgorithm},
  };
  // Each case must give the same outcome from the plain file and from its base64 form.
  for (const auto& c : cases) {
    EXPECT_EQ(failure(verify(c.data, c.signature_file, signer.public_key)), c.expected) << c.name;
    EXPECT_EQ(failure(verify_base64(c.data, base64_encode(c.signature_file), signer.public_key)),
              c.expected)
        << c.name;
  }
  // On success, verify returns the trusted comment text without its "trusted comment: " prefix.
  EXPECT_EQ(*verify(kFile, prehashed, signer.public_key), "timestamp:1\tfile:velk");
  EXPECT_EQ(*verify(kFile, legacy, signer.public_key), "timestamp:1\tfile:velk");
}

// These fail at different stages: text that is not base64, a one-line file, and a four-line file
// whose lines are not a signature. All three must report the decoding prefix, not a verification
// failure.
TEST(Minisign, RejectsUndecodableSignatures) {
  KeyPair signer = generate_key_pair();
  for (std::string bad :
       {std::string("not base64!"), base64_encode("one line only\n"),
        base64_encode("untrusted comment: x\nAAAA\ntrusted comment: y\nAAAA\n")}) {
    auto verified = verify_base64(kFile, bad, signer.public_key);
    ASSERT_FALSE(verified) << bad;
    EXPECT_TRUE(verified.error().text.starts_with("The signature could not be decoded: "))
        << verified.error().text;
  }
}

// The public key setting is base64 of a small file whose first line is a comment naming the key id
// in hex.
TEST(Minisign, PublicKeySettingRoundTrips) {
  KeyPair pair = generate_key_pair();
  std::string setting = encode_public_key(pair.public_key);
  EXPECT_EQ(setting.size(), 152u);
  std::string file = *base64_decode(setting);
  EXPECT_EQ(file.find('\n'), 55u);  // the comment line, naming the key id
  EXPECT_NE(file.find(key_id_hex(pair.public_key.key_id)), std::string::npos);
  auto decoded = decode_public_key(setting);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->key_id, pair.public_key.key_id);
  EXPECT_EQ(decoded->key, pair.public_key.key);
  // A valid base64 string that does not hold a key file is rejected.
  EXPECT_FALSE(decode_public_key("bm90IGEga2V5Cg=="));
}

TEST(Minisign, SecretKeyFileRoundTripsWithAndWithoutPassword) {
  KeyPair pair = generate_key_pair();
  // Interactive scrypt limits keep key derivation quick enough for a unit test.
  KdfLimits fast{crypto_pwhash_scryptsalsa208sha256_OPSLIMIT_INTERACTIVE,
                 crypto_pwhash_scryptsalsa208sha256_MEMLIMIT_INTERACTIVE};
  std::string plain = secret_key_file(pair.secret_key, "");
  std::string encrypted = secret_key_file(pair.secret_key, "correct horse", fast);
  // The encrypted file must not contain the base64 of the first 32 raw key bytes, so the key is
  // not stored in the clear.
  EXPECT_EQ(encrypted.find(base64_encode(
                std::string(reinterpret_cast<const char*>(pair.secret_key.key.data()), 32))),
            std::string::npos);
  for (auto [file, password] : {std::pair{plain, ""}, std::pair{encrypted, "correct horse"}}) {
    auto read = parse_secret_key_file(file, password);
    ASSERT_TRUE(read) << read.error().text;
    EXPECT_EQ(read->key, pair.secret_key.key);
    EXPECT_EQ(read->key_id, pair.secret_key.key_id);
  }
  // Both a wrong password and an empty password must fail on the encrypted file.
  EXPECT_FALSE(parse_secret_key_file(encrypted, "wrong"));
  EXPECT_FALSE(parse_secret_key_file(encrypted, ""));
}

}  // namespace
}  // namespace velk::minisign
