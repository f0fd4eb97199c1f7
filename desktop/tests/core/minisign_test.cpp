/*
 * Checks signature verification against keys and signatures made by the real minisign program. The
 * fixture signs one package on disk, and the cases pass a key text, a signature text and the
 * package bytes through both parsers and then the verifier. Where a case compares the error text,
 * it also proves which check refused the input. Malformed texts are tried on the two parsers
 * alone.
 */
#include "updater/minisign.hpp"

#include <gtest/gtest.h>

#include "minisign_keys.hpp"
#include "temp_dir.hpp"

#include "../case_name.hpp"

namespace zarvo::updater {
namespace {

using zarvo::testing::base64;
using zarvo::testing::MinisignKeys;
using zarvo::testing::TempDir;
using zarvo::testing::write_text;

// One package signed once; each case alters one thing before verifying.
class MinisignVerify : public ::testing::Test {
 protected:
  // The ELF literal is split after \x7f because a hex escape takes in all hex digits that follow,
  // and E is one.
  void SetUp() override {
    package = std::string("\x7f" "ELF", 4) + std::string(10000, '\x01') + "end";
    // The program signs the file while the cases verify the string, so both must hold the same
    // bytes.
    write_text(dir / "package", package);
    signature_file = keys.sign(dir / "package", "timestamp:1 file:package");
  }

  // Stops at the first step that fails and passes its error on, so neither parse result is
  // dereferenced when it holds an error.
  Outcome<Done> check(const std::string& key_text, const std::string& signature_text,
                      const std::string& data) {
    auto key = parse_public_key(key_text);
    if (!key) return fail(key.error());
    auto signature = parse_signature(signature_text);
    if (!signature) return fail(signature.error());
    return verify(*key, *signature, data);
  }

  TempDir dir;
  // Must stay below dir: members are initialised in declaration order, and the key files are
  // written into that folder.
  MinisignKeys keys{dir, "release"};
  std::string package;
  std::string signature_file;
};

// A key may come as Base64 of the whole file, as the file's text, or as its key line alone; a
// signature as text or Base64.
TEST_F(MinisignVerify, GoodSignatureInEveryAcceptedForm) {
  EXPECT_TRUE(check(keys.public_base64(), base64(signature_file), package));
  EXPECT_TRUE(check(keys.public_file(), signature_file, package));
  const std::string key_line = keys.public_file().substr(keys.public_file().find('\n') + 1);
  EXPECT_TRUE(check(key_line, signature_file, package));
  EXPECT_TRUE(parse_signature(signature_file)->prehashed);
}

TEST_F(MinisignVerify, FlippedByteIsRefused) {
  std::string altered = package;
  // The package has 4 + 10000 + 3 = 10007 bytes, so index 5003 lies in the run of 0x01 bytes and
  // becomes 0x00. The length stays the same, so only the content can give the change away.
  altered[altered.size() / 2] ^= 0x01;
  const auto outcome = check(keys.public_base64(), base64(signature_file), altered);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), "the update's signature does not match its content");
}

TEST_F(MinisignVerify, TruncatedPackageIsRefused) {
  EXPECT_FALSE(check(keys.public_base64(), signature_file, package.substr(0, package.size() - 1)));
}

TEST_F(MinisignVerify, OtherKeyIsRefusedByItsId) {
  // Shares the folder but not the name, so the release pair is left in place.
  MinisignKeys other(dir, "other");
  const auto outcome = check(other.public_base64(), signature_file, package);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), "the update was signed with a different key than this program trusts");
}

TEST_F(MinisignVerify, EditedTrustedCommentIsRefused) {
  std::string edited = signature_file;
  const auto at = edited.find("file:package");
  ASSERT_NE(at, std::string::npos);
  // 12 is the length of "file:package". Only letter case changes, and the package is untouched, so
  // the error must name the comment and not the content.
  edited.replace(at, 12, "file:PACKAGE");
  const auto outcome = check(keys.public_base64(), edited, package);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), "the update's signature has an altered trusted comment");
}

TEST_F(MinisignVerify, LegacySignaturesVerifyToo) {
  const std::string legacy_sig = dir / "legacy.minisig";
  // Calls the program directly because MinisignKeys::sign has no way to pass -l, which asks for a
  // signature over the data itself and not over its hash.
  ASSERT_EQ(std::system(("minisign -S -l -s " + dir / "release.key" + " -m " + dir / "package" +
                         " -x " + legacy_sig + " -t legacy >/dev/null 2>&1")
                            .c_str()),
            0);
  const auto legacy = zarvo::testing::read_text(legacy_sig);
  EXPECT_FALSE(parse_signature(legacy)->prehashed);
  EXPECT_TRUE(check(keys.public_file(), legacy, package));
}

class MalformedKeyOrSignature : public ::testing::TestWithParam<const char*> {};

// Each text goes to both parsers, so a new case must be invalid as a key and as a signature.
TEST_P(MalformedKeyOrSignature, IsRefusedWhileParsing) {
  EXPECT_FALSE(parse_public_key(GetParam()));
  EXPECT_FALSE(parse_signature(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedKeyOrSignature,
                         ::testing::Values("", "not base64 at all!", "dW50cnVzdGVkIGNvbW1lbnQ6IHgK",
                                           "untrusted comment: x\nRWQ=\n"),
    zarvo::testing::named_by([](const char* text) { return std::string("text ") + text; }));

}  // namespace
}  // namespace zarvo::updater
