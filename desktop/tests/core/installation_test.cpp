/*
 * Checks how the program tells an installed copy from a portable one, which feature set it then
 * reports, which settings address it opens and where its hive files lie. The edition follows from
 * what stands at "uninstall" beside the executable, and the hives matter to the features only once
 * a copy counts as installed. Most tests build real files in a temporary folder of their own and
 * pass the paths in. The hive path test changes environment variables of the whole process
 * instead, and so has to put them back.
 */
#include "platform/installation.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "temp_dir.hpp"

namespace zarvo {
namespace {

using testing::TempDir;
using testing::write_text;

// What the test places at bin/uninstall. A regular file or a link to one means installed; a
// directory or nothing means portable.
enum class Marker { none, file, directory, link_to_file };

// What a hive file holds: nothing at all, or a value of Features (written
// as-is, so a value may also be a malformed line).
struct HiveContent {
  // Unset and empty differ: unset writes no hive, while an empty text writes the line "Features=",
  // which still counts as a value.
  std::optional<std::string> features;
  // Empty means not set, so an existing but empty hive file cannot be expressed here.
  std::string raw;  // used instead when set

  static HiveContent absent() { return {}; }
  static HiveContent value(std::string text) { return {std::move(text), {}}; }
  static HiveContent file(std::string text) { return {std::nullopt, std::move(text)}; }
};

struct FeaturesCase {
  const char* name;
  Marker marker;
  HiveContent user;
  HiveContent machine;
  const char* edition;
  const char* features;
};

// Raw text wins over a features value. With neither, no file is created, which is how a missing
// hive is tested.
void write_hive(const std::string& path, const HiveContent& content) {
  if (!content.raw.empty()) {
    write_text(path, content.raw);
  } else if (content.features) {
    write_text(path, "[Software\\ZarvoPDF]\nFeatures=" + *content.features + "\n");
  }
}

class InstallationAnswers : public ::testing::TestWithParam<FeaturesCase> {};

TEST_P(InstallationAnswers, EditionAndFeatures) {
  const FeaturesCase& c = GetParam();
  TempDir dir;
  mkdir((dir / "bin").c_str(), 0755);
  const std::string exe = dir / "bin/zarvo-pdf";
  write_text(exe, "");
  switch (c.marker) {
    case Marker::none: break;
    case Marker::file: write_text(dir / "bin/uninstall", "#!/bin/sh\n"); break;
    case Marker::directory: mkdir((dir / "bin/uninstall").c_str(), 0755); break;
    case Marker::link_to_file:
      // The target lies outside bin and exists before the link is made, so the link resolves to a
      // regular file and is the only marker beside the executable.
      write_text(dir / "uninstall-script", "");
      symlink((dir / "uninstall-script").c_str(), (dir / "bin/uninstall").c_str());
      break;
  }
  // Both paths are always passed on, whether or not the files behind them get written.
  const HivePaths hives{dir / "user.ini", dir / "machine.ini"};
  write_hive(hives.user, c.user);
  write_hive(hives.machine, c.machine);

  EXPECT_EQ(desktop_edition_for(exe), c.edition);
  EXPECT_EQ(desktop_features_for(exe, hives), c.features);
}

const std::string kLong(256, 'r');  // 256 UTF-16 units + NUL: over 512 bytes
// The longest value that fits: 255 units and the NUL make 256, at two bytes each exactly 512.
const std::string kLongest(255, 'r');

// Only the exact text "reader" gives the reader features; "Reader", "reader " and an empty value
// all give "full". A user value decides even then, and the machine hive is asked only when the
// user's counts as absent: no file, a malformed one or a value over the limit. That tells the two
// long rows apart: with "reader" in the machine hive, kLongest is read and gives "full", while
// kLong is passed over and gives "reader".
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallationAnswers,
    ::testing::Values(
        FeaturesCase{"portable_ignores_hives", Marker::none, HiveContent::value("reader"),
                     HiveContent::value("reader"), "portable", "full"},
        FeaturesCase{"marker_directory_is_portable", Marker::directory,
                     HiveContent::value("reader"), HiveContent::absent(), "portable", "full"},
        FeaturesCase{"marker_link_counts", Marker::link_to_file, HiveContent::value("reader"),
                     HiveContent::absent(), "installed", "reader"},
        FeaturesCase{"installed_no_hives", Marker::file, HiveContent::absent(),
                     HiveContent::absent(), "installed", "full"},
        FeaturesCase{"user_reader", Marker::file, HiveContent::value("reader"),
                     HiveContent::absent(), "installed", "reader"},
        FeaturesCase{"machine_reader_when_user_absent", Marker::file, HiveContent::absent(),
                     HiveContent::value("reader"), "installed", "reader"},
        FeaturesCase{"user_value_decides_even_if_machine_says_reader", Marker::file,
                     HiveContent::value("Reader"), HiveContent::value("reader"), "installed",
                     "full"},
        FeaturesCase{"user_full_machine_reader", Marker::file, HiveContent::value("full"),
                     HiveContent::value("reader"), "installed", "full"},
        FeaturesCase{"empty_user_value_still_decides", Marker::file, HiveContent::value(""),
                     HiveContent::value("reader"), "installed", "full"},
        FeaturesCase{"nothing_trimmed", Marker::file, HiveContent::value("reader "),
                     HiveContent::absent(), "installed", "full"},
        FeaturesCase{"user_value_over_the_limit_counts_as_absent", Marker::file,
                     HiveContent::value(kLong), HiveContent::value("reader"), "installed",
                     "reader"},
        FeaturesCase{"value_over_the_limit_alone", Marker::file, HiveContent::value(kLong),
                     HiveContent::absent(), "installed", "full"},
        FeaturesCase{"longest_value_that_fits_is_read", Marker::file,
                     HiveContent::value(kLongest), HiveContent::value("reader"), "installed",
                     "full"},
        FeaturesCase{"malformed_user_hive_counts_as_absent", Marker::file,
                     HiveContent::file("this is not an ini file\n"),
                     HiveContent::value("reader"), "installed", "reader"},
        FeaturesCase{"value_under_another_key_is_not_read", Marker::file,
                     HiveContent::file("[Software\\Other]\nFeatures=reader\n"),
                     HiveContent::absent(), "installed", "full"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterised tests are registered as Cases/InstallationAnswers, so this plain test can use
// the same suite name without a clash.
TEST(InstallationAnswers, ExecutableWithoutFolderIsPortable) {
  EXPECT_EQ(desktop_edition_for("zarvo-pdf"), "portable");
}

struct UriCase {
  const char* name;
  bool user;
  bool machine;
  const char* uri;
};

class DefaultAppsSettingsUri : public ::testing::TestWithParam<UriCase> {};

TEST_P(DefaultAppsSettingsUri, NamesTheHiveThatRegisteredTheProgram) {
  TempDir dir;
  const HivePaths hives{dir / "user.ini", dir / "machine.ini"};
  // The value is just "x", since these cases turn on which hive has the ZarvoPDF entry.
  const std::string registered = "[Software\\RegisteredApplications]\nZarvoPDF=x\n";
  if (GetParam().user) write_text(hives.user, registered);
  if (GetParam().machine) write_text(hives.machine, registered);
  EXPECT_EQ(default_apps_settings_uri(hives), GetParam().uri);
}

// The machine form appears only when the machine hive alone has the entry. The user form covers
// the other three rows, including the one where neither hive exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultAppsSettingsUri,
    ::testing::Values(
        UriCase{"neither", false, false, "ms-settings:defaultapps?registeredAppUser=ZarvoPDF"},
        UriCase{"user", true, false, "ms-settings:defaultapps?registeredAppUser=ZarvoPDF"},
        UriCase{"both", true, true, "ms-settings:defaultapps?registeredAppUser=ZarvoPDF"},
        UriCase{"machine_only", false, true,
                "ms-settings:defaultapps?registeredAppMachine=ZarvoPDF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HivePaths, FollowXdgConfigHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied before any setenv, which may invalidate the text getenv returned. Afterwards the
  // pointer serves only to tell whether the variable was set.
  const std::string previous = saved ? saved : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  const auto paths = HivePaths::for_identifier("app.example.id");
  // EXPECT rather than ASSERT, so that a failure still reaches the lines that restore the
  // environment.
  EXPECT_EQ(paths.user, "/tmp/cfg/app.example.id/installation.ini");
  EXPECT_EQ(paths.machine, "/etc/app.example.id/installation.ini");
  // A relative XDG_CONFIG_HOME is ignored and the path falls back to .config under HOME, which is
  // set to a known folder for this.
  setenv("XDG_CONFIG_HOME", "relative/not/used", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(HivePaths::for_identifier("x").user, "/home/someone/.config/x/installation.ini");
  // A variable that was unset is removed again rather than left empty, so later tests in this
  // process find it as it was.
  if (saved) setenv("XDG_CONFIG_HOME", previous.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace zarvo
