/*
 * Turns minisign key and signature texts into fixed-size byte arrays and checks downloaded data
 * against them. Both parsers first unwrap an optional outer Base64 layer, then split the text into
 * lines and decode the Base64 ones, rejecting any unexpected length before bytes are copied.
 * verify() takes the two parsed values and performs two Ed25519 checks, one over the data and one
 * over the signature joined with its trusted comment. It reports success only when both pass.
 */
#include "updater/minisign.hpp"

#include <sodium.h>

#include <cstring>
#include <optional>
#include <vector>

namespace zarvo::updater {
namespace {

constexpr std::string_view kTrustedPrefix = "trusted comment: ";

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  // Four characters give three bytes, and the extra 3 cover an incomplete last group: a
  // 56-character key line gets room for 45 bytes and fills 42.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  // Whitespace is skipped. As no end pointer is passed, libsodium fails on any other stray
  // character instead of stopping there, so trailing junk is not silently dropped.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &length,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// The returned views point into the given text, which must outlive them; the parsers keep it in a
// local string for that reason. Empty lines at the end are dropped but inner ones stay, so
// "a\r\n\nb\n" gives "a", "", "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    auto line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The text of a file given either as itself or as its Base64 form.
std::string file_text(std::string_view text, std::string_view expected_start) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\r')) {
    text.remove_prefix(1);
  }
  if (starts_with(text, expected_start)) return std::string(text);
  // A bare key line is valid Base64 too, but decodes to key bytes that lack the expected start. It
  // therefore falls through and is returned undecoded, for parse_public_key to decode itself.
  if (auto decoded = base64_decode(text); decoded && !decoded->empty()) {
    std::string inner(decoded->begin(), decoded->end());
    if (starts_with(inner, expected_start)) return inner;
  }
  return std::string(text);
}

bool ensure_sodium() {
  // The static runs sodium_init once, even with several threads calling. It returns 1 when the
  // library was already initialized, hence the test for >= 0.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

Outcome<PublicKey> parse_public_key(std::string_view text) {
  const std::string whole = file_text(text, "untrusted comment:");
  auto lines = lines_of(whole);
  // The comment line is optional here, which is what lets a key line alone be accepted.
  if (!lines.empty() && starts_with(lines.front(), "untrusted comment:")) lines.erase(lines.begin());
  if (lines.size() != 1) return fail("the update key is not a minisign public key");
  const auto bytes = base64_decode(lines.front());
  // The 42 bytes are the 2-byte algorithm mark "Ed", an 8-byte key id and the 32-byte key, which
  // explains the offsets 2 and 10 below.
  if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
    return fail("the update key is not a minisign public key");
  }
  PublicKey key;
  std::memcpy(key.key_id.data(), bytes->data() + 2, 8);
  std::memcpy(key.key.data(), bytes->data() + 10, 32);
  return key;
}

Outcome<Signature> parse_signature(std::string_view text) {
  const std::string whole = file_text(text, "untrusted comment:");
  const auto lines = lines_of(whole);
  const std::string bad = "the update signature is not a minisign signature";
  // The four lines are the untrusted comment, the signature, the trusted comment and the global
  // signature; their order is fixed.
  if (lines.size() != 4 || !starts_with(lines[0], "untrusted comment:") ||
      !starts_with(lines[2], kTrustedPrefix)) {
    return fail(bad);
  }
  const auto body = base64_decode(lines[1]);
  const auto global = base64_decode(lines[3]);
  // The body is 2 + 8 + 64 = 74 bytes: mark, key id, signature. The copies below rely on these
  // exact sizes.
  if (!body || body->size() != 74 || !global || global->size() != 64) return fail(bad);
  Signature signature;
  if ((*body)[0] != 'E') return fail(bad);
  if ((*body)[1] == 'D') signature.prehashed = true;
  else if ((*body)[1] != 'd') return fail(bad);
  std::memcpy(signature.key_id.data(), body->data() + 2, 8);
  std::memcpy(signature.signature.data(), body->data() + 10, 64);
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  std::memcpy(signature.global_signature.data(), global->data(), 64);
  return signature;
}

Outcome<Done> verify(const PublicKey& key, const Signature& signature, std::string_view data) {
  if (!ensure_sodium()) return fail("the signature check could not start");
  // The id is only a label, so a match proves nothing by itself. Comparing it first gives a wrong
  // key its own message instead of a content mismatch.
  if (key.key_id != signature.key_id) {
    return fail("the update was signed with a different key than this program trusts");
  }
  bool good = false;
  if (signature.prehashed) {
    // The full 64 bytes are needed: BLAKE2b mixes the output length into the hash, so a shorter
    // digest would be a different value and not a prefix.
    std::uint8_t digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size(), nullptr, 0);
    good = crypto_sign_verify_detached(signature.signature.data(), digest, sizeof digest,
                                       key.key.data()) == 0;
  } else {
    good = crypto_sign_verify_detached(signature.signature.data(),
                                       reinterpret_cast<const unsigned char*>(data.data()),
                                       data.size(), key.key.data()) == 0;
  }
  if (!good) return fail("the update's signature does not match its content");

  // The signed message is the 64 signature bytes followed directly by the comment without its
  // prefix; a 10-character comment gives 74 bytes. This ties the comment to this one signature, so
  // a comment taken from another file fails.
  std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(),
                                  key.key.data()) != 0) {
    return fail("the update's signature has an altered trusted comment");
  }
  return Done{};
}

}  // namespace zarvo::updater
