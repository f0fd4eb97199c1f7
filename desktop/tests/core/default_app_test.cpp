#include "platform/default_app.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "temp_dir.hpp"

namespace zarvo {
namespace {

using testing::TempDir;
using testing::write_text;

constexpr const char* kOurId = "app.example.viewer.desktop";

// A private set of XDG folders with two installed applications: ours and
// another viewer. GIO reads the environment once per process, so every
// question is asked in a child process.
class DefaultPdfApp : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sub : {"config", "data", "data/applications", "system", "bin"}) {
      mkdir((dir / sub).c_str(), 0755);
    }
    exe = dir / "bin/zarvo-pdf";
    other_exe = dir / "bin/other-viewer";
    for (const auto& path : {exe, other_exe}) {
      write_text(path, "#!/bin/sh\n");
      chmod(path.c_str(), 0755);
    }
    symlink(exe.c_str(), (dir / "bin/zarvo-link").c_str());
    install(kOurId, exe);
    install("other.desktop", other_exe);
    install("linked.desktop", dir / "bin/zarvo-link");
  }

  void install(const std::string& id, const std::string& executable) {
    write_text(dir / ("data/applications/" + id),
               "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + executable +
                   " %F\nMimeType=application/pdf;\n");
  }

  void set_default(const std::string& id) {
    write_text(dir / "config/mimeapps.list", "[Default Applications]\napplication/pdf=" + id + "\n");
  }

  // Asks in a fresh process with the private XDG folders; the answer is its exit code.
  int ask(const std::vector<std::string>& question) {
    return testing::ask_fresh_process(
        question, {"XDG_CONFIG_HOME=" + dir / "config", "XDG_DATA_HOME=" + dir / "data",
                   "XDG_DATA_DIRS=" + dir / "system", "XDG_CONFIG_DIRS=" + dir / "system"});
  }

  TempDir dir;
  std::string exe, other_exe;
};

struct DefaultCase {
  const char* name;
  const char* default_id;  // "" for no mimeapps.list at all
  bool answer;
};

class DefaultPdfAppTable : public DefaultPdfApp, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultPdfAppTable, ComparesTheDefaultWithThisProgram) {
  if (GetParam().default_id[0] != '\0') set_default(GetParam().default_id);
  EXPECT_EQ(ask({"is-default", exe, kOurId}), GetParam().answer ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultPdfAppTable,
    ::testing::Values(DefaultCase{"ours", kOurId, true},
                      DefaultCase{"another_viewer", "other.desktop", false},
                      DefaultCase{"same_executable_through_a_link", "linked.desktop", true},
                      DefaultCase{"unknown_entry", "gone.desktop", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefaultPdfApp, NoApplicationForPdfAnswersFalse) {
  remove((dir / ("data/applications/" + std::string(kOurId))).c_str());
  remove((dir / "data/applications/other.desktop").c_str());
  remove((dir / "data/applications/linked.desktop").c_str());
  EXPECT_EQ(ask({"is-default", exe, kOurId}), 0);
}

// Making our entry the default: the ordinary case beside the ones the system
// refuses, each refusal told with the system's own reason (never the
// classic shell-open text with a made-up code).
struct MakeDefaultCase {
  const char* name;
  const char* entry;
  // How the configuration folder is spoiled before asking: "" (it is not),
  // "read-only" (the folder exists and may not be written), "under-a-file"
  // (its parent is a plain file).
  const char* config;
  // The parts the refusal text holds (TAB-separated; "@" stands for the
  // configuration folder), or "" when making the default must succeed.
  const char* reason;
};

class MakeDefaultTable : public DefaultPdfApp, public ::testing::WithParamInterface<MakeDefaultCase> {};

TEST_P(MakeDefaultTable, MakesOurEntryTheDefaultOrTellsTheSystemsReason) {
  const auto& c = GetParam();
  set_default("other.desktop");
  std::string config = dir / "config";
  if (std::string(c.config) == "read-only") {
    chmod(config.c_str(), 0555);
  } else if (std::string(c.config) == "under-a-file") {
    write_text(dir / "plain-file", "");
    config = dir / "plain-file/config";
  }
  std::string reason = c.reason;
  for (auto at = reason.find('@'); at != std::string::npos; at = reason.find('@')) reason.replace(at, 1, config);
  const std::vector<std::string> env{"XDG_CONFIG_HOME=" + config, "XDG_DATA_HOME=" + dir / "data",
                                     "XDG_DATA_DIRS=" + dir / "system", "XDG_CONFIG_DIRS=" + dir / "system",
                                     "ZARVO_TEST_AS_USER=1"};
  const int answer = testing::ask_fresh_process({"make-default", c.entry, reason}, env);
  if (reason.empty()) {
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(ask({"is-default", exe, kOurId}), 1);
    EXPECT_NE(testing::read_text(dir / "config/mimeapps.list").find(kOurId), std::string::npos);
  } else {
    EXPECT_EQ(answer, 3) << "the refusal names the system's reason: " << reason;
    EXPECT_EQ(ask({"is-default", exe, kOurId}), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MakeDefaultTable,
    ::testing::Values(
        MakeDefaultCase{"writable_configuration_folder", kOurId, "", ""},
        MakeDefaultCase{"read_only_configuration_folder", kOurId, "read-only", "@\tPermission denied"},
        MakeDefaultCase{"configuration_folder_under_a_file", kOurId, "under-a-file", "@\tNot a directory"},
        MakeDefaultCase{"entry_not_installed", "not-installed.desktop", "",
                        "no application entry named not-installed.desktop is installed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefaultPdfApp, OpeningAnAddressWithoutAHandlerFailsInTheDocumentedForm) {
  EXPECT_EQ(ask({"open-uri", "https://download.example/download",
                 "Windows could not open https://download.example/download (31)"}),
            3);
}

}  // namespace
}  // namespace zarvo
