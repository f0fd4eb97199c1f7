// minisign signatures (Ed25519, libsodium): public keys and signature files
// as minisign writes them, and their verification.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/outcome.hpp"

namespace zarvo::updater {

struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = false;  // "ED": the BLAKE2b-512 of the data was signed
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // without the "trusted comment: " prefix
  std::array<std::uint8_t, 64> global_signature{};
};

// Accepts the Base64 text of a whole public-key file (as the configuration
// holds it), the file's text itself, or its key line alone.
Outcome<PublicKey> parse_public_key(std::string_view text);

// Accepts the Base64 text of a whole signature file (as release descriptions
// carry it) or the file's text itself.
Outcome<Signature> parse_signature(std::string_view text);

// Checks the key id, the signature of the data and the signature of the
// trusted comment. The failure texts say which check failed.
Outcome<Done> verify(const PublicKey& key, const Signature& signature, std::string_view data);

}  // namespace zarvo::updater
