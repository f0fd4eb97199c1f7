/*
 * Table-driven checks of how a file name is taken from request headers, accepted or refused as a
 * single path component, and turned into a label and pattern for saving. For each of these
 * functions a case struct holds input and expectation, one parameterised body runs it, and a list
 * supplies the rows. The rows share no state, so they can run in any order. A row's name becomes
 * the end of the test's name, so it must be unique in its list and use only letters, digits and
 * underscores.
 */
#include "commands/file_name.hpp"

#include <gtest/gtest.h>

namespace zarvo {
namespace {

struct HeaderCase {
  const char* name;
  HeaderList headers;
  std::string expected;  // the decoded text, or the error text
  bool ok;
};

class RequestHeaderText : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(RequestHeaderText, DecodesOrExplains) {
  const auto& c = GetParam();
  const auto outcome = request_header_text(c.headers, "x-file-name");
  // Stops here on a mismatch, because the next line reads the value or the error according to c.ok
  // and that side must exist.
  ASSERT_EQ(outcome.ok(), c.ok) << (outcome.ok() ? *outcome : outcome.error());
  EXPECT_EQ(c.ok ? *outcome : outcome.error(), c.expected);
}

HeaderList one(std::string value) { return {{"x-file-name", std::move(value)}}; }

// An index in an error counts decoded bytes, not header characters. "%E1%BA%41" decodes to E1 BA
// 41: the first two bytes start a valid sequence and 41 cannot continue it, hence 2 bytes from
// index 0. In "x%ED%A0%80" A0 may not follow ED, so only 1 byte is invalid, from index 1. Raw
// non-ASCII bytes are refused, though the same kind of bytes pass when percent-encoded.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestHeaderText,
    ::testing::Values(
        HeaderCase{"space", one("Report%20final.pdf"), "Report final.pdf", true},
        HeaderCase{"lone_percent_stays", one("50%.pdf"), "50%.pdf", true},
        HeaderCase{"percent_with_one_digit_stays", one("a%2.pdf"), "a%2.pdf", true},
        HeaderCase{"percent_at_end_stays", one("a%"), "a%", true},
        HeaderCase{"plus_stays", one("a+b.pdf"), "a+b.pdf", true},
        HeaderCase{"utf8", one("%E1%BA%A3nh.png"), "\xE1\xBA\xA3nh.png", true},
        HeaderCase{"lower_case_hex", one("%e1%ba%a3nh.png"), "\xE1\xBA\xA3nh.png", true},
        HeaderCase{"tab_allowed", one("a\tb"), "a\tb", true},
        HeaderCase{"name_in_other_case_first_value",
                   {{"X-File-Name", "first.pdf"}, {"x-file-name", "second.pdf"}}, "first.pdf",
                   true},
        HeaderCase{"missing", {{"content-type", "x"}}, "missing x-file-name header", false},
        HeaderCase{"non_ascii_byte", one("\xC3\xA9.pdf"), "failed to convert header to a str",
                   false},
        HeaderCase{"control_byte", one("a\nb"), "failed to convert header to a str", false},
        HeaderCase{"invalid_lead", one("ab%FF.pdf"),
                   "invalid utf-8 sequence of 1 bytes from index 2", false},
        HeaderCase{"bad_third_byte", one("%E1%BA%41"),
                   "invalid utf-8 sequence of 2 bytes from index 0", false},
        HeaderCase{"surrogate", one("x%ED%A0%80"),
                   "invalid utf-8 sequence of 1 bytes from index 1", false},
        HeaderCase{"incomplete", one("ab%E1%BA"), "incomplete utf-8 byte sequence from index 2",
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

struct BareCase {
  const char* name;
  std::string file_name;
  std::string error;  // empty when bare
};

class BareName : public ::testing::TestWithParam<BareCase> {};

TEST_P(BareName, RefusesAnythingButOneComponent) {
  // The result is empty for a bare name and otherwise holds the whole message, with the name
  // quoted and escaped.
  const auto error = bare_name_error(GetParam().file_name);
  if (GetParam().error.empty()) {
    EXPECT_FALSE(error) << *error;
  } else {
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, GetParam().error);
  }
}

// A colon alone is no reason to refuse: "report:final.pdf" passes while "C:x.pdf" does not. The
// NUL rows give an explicit length, since a string built from the literal alone would end at the
// NUL. The rows for escapes and for unicode contain a slash, which is enough for a refusal, so
// they pin down how the message is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, BareName,
    ::testing::Values(
        BareCase{"plain", "report.pdf", ""},
        BareCase{"colon_after_word", "report:final.pdf", ""},
        BareCase{"leading_dot", ".pdf", ""},
        BareCase{"empty", "", "not a bare file name: \"\""},
        BareCase{"dot", ".", "not a bare file name: \".\""},
        BareCase{"dot_dot", "..", "not a bare file name: \"..\""},
        BareCase{"slash", "a/b.pdf", "not a bare file name: \"a/b.pdf\""},
        BareCase{"backslash", "a\\b.pdf", "not a bare file name: \"a\\\\b.pdf\""},
        BareCase{"drive", "C:x.pdf", "not a bare file name: \"C:x.pdf\""},
        BareCase{"quote_and_controls_escaped", "\"/\t\r\n\x01",
                 "not a bare file name: \"\\\"/\\t\\r\\n\\u{1}\""},
        BareCase{"nul_refused", std::string("a\0/b", 4), "not a bare file name: \"a\\0/b\""},
        BareCase{"nul_alone", std::string("a\0b", 3), "not a bare file name: \"a\\0b\""},
        BareCase{"unicode_kept", "\xE1\xBA\xA3nh/", "not a bare file name: \"\xE1\xBA\xA3nh/\""}),
    [](const auto& info) { return std::string(info.param.name); });

struct TypeCase {
  const char* name;
  std::string file_name;
  // When false, label and pattern are not compared.
  bool has_type;
  std::string label;
  std::string pattern;
};

class SaveFileTypeOf : public ::testing::TestWithParam<TypeCase> {};

TEST_P(SaveFileTypeOf, TakesTheTextAfterTheLastDot) {
  const auto type = save_file_type(GetParam().file_name);
  ASSERT_EQ(type.has_value(), GetParam().has_type);
  if (type) {
    EXPECT_EQ(type->label, GetParam().label);
    EXPECT_EQ(type->pattern, GetParam().pattern);
  }
}

// A trailing dot gives a type with empty texts, which differs from having no type. Upper-casing
// can lengthen the label: the single letter C3 9F becomes "SS". That literal is split before "e"
// because a hex escape would otherwise take the "e" as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFileTypeOf,
    ::testing::Values(TypeCase{"pdf", "Report final.pdf", true, "PDF", "pdf"},
                      TypeCase{"last_dot", "archive.tar.gz", true, "GZ", "gz"},
                      TypeCase{"dot_first_only", ".pdf", false, "", ""},
                      TypeCase{"no_dot", "notes", false, "", ""},
                      TypeCase{"trailing_dot", "draft.", true, "", ""},
                      TypeCase{"full_case_mapping", "x.stra\xC3\x9F" "e", true, "STRASSE",
                               "stra\xC3\x9F" "e"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarvo
