/*
 * Checks the two text-level steps before a command runs: finding it by name and reading a string
 * argument from its call. Names go through the lookup and back to text, while the argument cases
 * compare either the decoded value or the full error sentence.
 */
#include "commands/command_table.hpp"

#include <gtest/gtest.h>

namespace zarvo {
namespace {

// Near misses differ by a capital, a trailing space, a lost last letter or a plugin prefix, so
// trimming, case folding or prefix matching in the lookup would fail here.
TEST(FindCommand, MatchesExactNamesOnly) {
  for (const char* name : {"save_file", "read_opened_file", "take_opened_files", "hand_over_opened_files", "take_refused_files", "desktop_edition",
                           "desktop_features", "is_default_pdf_app", "open_default_apps_settings",
                           "open_releases_page", "copy_image_to_clipboard", "print_pdf", "save_file_part"}) {
    const auto command = find_command(name);
    // Stops the test on a miss, since the next line dereferences the result.
    ASSERT_TRUE(command) << name;
    EXPECT_STREQ(command_name(*command), name);
  }
  for (const char* name : {"Save_file", "save_file ", "take_opened_file", "", "plugin:x|save_file"}) {
    EXPECT_FALSE(find_command(name)) << name;
  }
  EXPECT_EQ(command_not_found_text("Save_file"), "Command Save_file not found");
}

// One table serves both outcomes: `expected` is the decoded string when `ok` is true and the whole
// error text otherwise.
struct ArgumentCase {
  const char* name;
  CallArguments arguments;
  std::string expected;
  bool ok;
};

class StringArgument : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(StringArgument, DecodesOrExplains) {
  const auto outcome = string_argument("read_opened_file", "path", GetParam().arguments);
  ASSERT_EQ(outcome.ok(), GetParam().ok);
  EXPECT_EQ(outcome.ok() ? *outcome : outcome.error(), GetParam().expected);
}

// Begins the text of each failing case, so the table spells out just the part that differs.
const std::string kPrefix = "invalid args `path` for command `read_opened_file`: ";

// An array in place of an object gives the same text as a missing key. A wrong type is named with
// its value, as in "integer `5`", except for null, which has no value to show.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringArgument,
    ::testing::Values(
        ArgumentCase{"string", {false, {{"path", "/a.pdf"}}}, "/a.pdf", true},
        ArgumentCase{"extra_keys_ignored", {false, {{"path", "x"}, {"other", 1}}}, "x", true},
        ArgumentCase{"raw_body", {true, nullptr},
                     kPrefix + "command read_opened_file expected a value for key path but the "
                               "IPC call used a bytes payload",
                     false},
        ArgumentCase{"missing", {false, nlohmann::json::object()},
                     kPrefix + "command read_opened_file missing required key path", false},
        ArgumentCase{"not_an_object", {false, nlohmann::json::array({"x"})},
                     kPrefix + "command read_opened_file missing required key path", false},
        ArgumentCase{"number", {false, {{"path", 5}}},
                     kPrefix + "invalid type: integer `5`, expected a string", false},
        ArgumentCase{"null", {false, {{"path", nullptr}}},
                     kPrefix + "invalid type: null, expected a string", false},
        ArgumentCase{"boolean", {false, {{"path", true}}},
                     kPrefix + "invalid type: boolean `true`, expected a string", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarvo
