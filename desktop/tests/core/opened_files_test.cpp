#include "opened_files.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_dir.hpp"

#include "../case_name.hpp"

namespace zarvo {
namespace {

using testing::TempDir;
using testing::write_text;

// A folder holding one of everything the intake meets.
class OpenedFilesFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    write_text(dir / "a.pdf", "%PDF-1.7");
    write_text(dir / "-x.pdf", "%PDF-1.7");
    write_text(dir / "c|d.pdf", "%PDF-1.7");
    mkdir((dir / "folder").c_str(), 0755);
    mkfifo((dir / "pipe.pdf").c_str(), 0644);
    symlink((dir / "missing.pdf").c_str(), (dir / "broken.pdf").c_str());
    symlink((dir / "a.pdf").c_str(), (dir / "link.pdf").c_str());
    symlink((dir / "folder").c_str(), (dir / "folder-link.pdf").c_str());
  }
  TempDir dir;
};

struct IntakeCase {
  const char* name;
  std::vector<std::string> arguments;  // relative to the folder unless absolute
  std::vector<std::string> pending;    // names in the folder
  // Refused as not a file, named as the notice names them (in the folder
  // unless absolute); everything else is left without a trace.
  std::vector<std::string> not_a_file = {};
};

class AddFromArgs : public OpenedFilesFolder, public ::testing::WithParamInterface<IntakeCase> {};

TEST_P(AddFromArgs, QueuesRegularFilesOnly) {
  const IntakeCase& c = GetParam();
  OpenedFiles files;
  const std::size_t count = files.add_from_args(c.arguments, dir.path());
  std::vector<std::string> expected;
  for (const auto& name : c.pending) expected.push_back(dir / name);
  EXPECT_EQ(files.pending(), expected);
  EXPECT_EQ(count, expected.size());
  for (const auto& path : expected) EXPECT_TRUE(files.is_allowed(path));
  std::vector<RefusedFile> refused;
  for (const auto& name : c.not_a_file) {
    refused.push_back({name.front() == '/' ? name : dir / name, Refusal::not_a_file});
    EXPECT_FALSE(files.is_allowed(refused.back().path));
  }
  EXPECT_EQ(files.refused(), refused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddFromArgs,
    ::testing::Values(
        IntakeCase{"plain_file", {"a.pdf"}, {"a.pdf"}},
        IntakeCase{"dash_skipped_even_when_the_file_exists", {"-x.pdf", "a.pdf"}, {"a.pdf"}},
        IntakeCase{"flags_around_files", {"-f", "a.pdf", "--automation"}, {"a.pdf"}},
        IntakeCase{"directory", {"folder", "a.pdf"}, {"a.pdf"}, {"folder"}},
        IntakeCase{"link_to_a_directory", {"folder-link.pdf"}, {}, {"folder-link.pdf"}},
        IntakeCase{"empty_argument_names_nothing", {""}, {}},
        IntakeCase{"missing_file", {"missing.pdf"}, {}},
        IntakeCase{"broken_link", {"broken.pdf"}, {}},
        IntakeCase{"fifo", {"pipe.pdf"}, {}, {"pipe.pdf"}},
        IntakeCase{"endless_device", {"/dev/zero", "a.pdf"}, {"a.pdf"}, {"/dev/zero"}},
        IntakeCase{"same_fifo_twice_told_once", {"pipe.pdf", "pipe.pdf"}, {}, {"pipe.pdf"}},
        IntakeCase{"link_kept_under_its_own_path", {"link.pdf"}, {"link.pdf"}},
        IntakeCase{"bar_in_name", {"c|d.pdf"}, {"c|d.pdf"}},
        IntakeCase{"same_file_twice_queued_twice", {"a.pdf", "a.pdf"}, {"a.pdf", "a.pdf"}},
        IntakeCase{"not_utf8", {std::string("\xff.pdf")}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file named twice in one launch (to merge it with itself, say) once
// arrived once: it is queued twice, allowed once, and counts 2.
TEST_F(OpenedFilesFolder, SameFileTwiceIsQueuedTwiceAndAllowedOnce) {
  OpenedFiles files;
  EXPECT_EQ(files.add_from_args({"a.pdf", "a.pdf"}, dir.path()), 2u);
  EXPECT_EQ(files.pending(), (std::vector<std::string>{dir / "a.pdf", dir / "a.pdf"}));
  EXPECT_EQ(files.allowed().size(), 1u);
  // Taken by the page, it may be queued again by a later launch.
  files.take_pending();
  EXPECT_EQ(files.add_from_args({"a.pdf"}, dir.path()), 1u);
}

// A hand-over of 289,000 copies of one path once made the page read them
// all: the copies past the limit are refused, and the file is told once.
TEST_F(OpenedFilesFolder, CopiesOfOneFilePastTheLimitAreRefusedOnce) {
  OpenedFiles files;
  EXPECT_EQ(files.add_from_args(std::vector<std::string>(1000, "a.pdf"), dir.path()), kMaxFilesPerIntake);
  EXPECT_EQ(files.pending().size(), kMaxFilesPerIntake);
  EXPECT_EQ(files.allowed().size(), 1u);
  EXPECT_EQ(files.refused(), (std::vector<RefusedFile>{{dir / "a.pdf", Refusal::too_many}}));
}

TEST_F(OpenedFilesFolder, OneIntakeQueuesAtMostItsLimit) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kMaxFilesPerIntake + 5; ++i) {
    names.push_back("f" + std::to_string(i) + ".pdf");
    write_text(dir / names.back(), "%PDF-1.7");
  }
  OpenedFiles files;
  EXPECT_EQ(files.add_from_args(names, dir.path()), kMaxFilesPerIntake);
  EXPECT_EQ(files.pending().back(), dir / names[kMaxFilesPerIntake - 1]);
  // The rest were once dropped without a word: they are recorded to be told.
  std::vector<RefusedFile> over;
  for (std::size_t i = kMaxFilesPerIntake; i < names.size(); ++i) over.push_back({dir / names[i], Refusal::too_many});
  EXPECT_EQ(files.refused(), over);
  EXPECT_FALSE(files.is_allowed(dir / names.back()));
}

// Files our own limits kept out once left no trace: a double-clicked file
// simply never opened. A path that names nothing still leaves none.
TEST_F(OpenedFilesFolder, FilesOverOurLimitsAreRecordedToBeTold) {
  write_text(dir / "caf\xe9.pdf", "%PDF-1.7");
  const int fd = open((dir / "huge.pdf").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kMaxOpenedFileBytes + 1)), 0);
  close(fd);
  write_text(dir / "limit.pdf", "");
  ASSERT_EQ(truncate((dir / "limit.pdf").c_str(), static_cast<off_t>(kMaxOpenedFileBytes)), 0);
  OpenedFiles files;
  const auto count = files.add_from_args(
      {"caf\xe9.pdf", "missing\xe9.pdf", "huge.pdf", "limit.pdf", "a.pdf", "folder", "-huge.pdf", "missing.pdf"},
      dir.path());
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(files.pending(), (std::vector<std::string>{dir / "limit.pdf", dir / "a.pdf"}));
  const std::vector<RefusedFile> expected{{dir / "caf\xEF\xBF\xBD.pdf", Refusal::not_utf8},
                                          {dir / "huge.pdf", Refusal::too_large},
                                          {dir / "folder", Refusal::not_a_file}};
  EXPECT_EQ(files.refused(), expected);
  EXPECT_FALSE(files.is_allowed(dir / "huge.pdf"));
  EXPECT_EQ(files.take_refused(), expected);
  EXPECT_TRUE(files.refused().empty());
  EXPECT_STREQ(refusal_name(Refusal::too_large), "too-large");
  EXPECT_STREQ(refusal_name(Refusal::too_many), "too-many");
  EXPECT_STREQ(refusal_name(Refusal::not_utf8), "not-utf8");
  EXPECT_STREQ(refusal_name(Refusal::not_a_file), "not-a-file");
}

// A later launch once dropped a path that is not text without a word.
TEST_F(OpenedFilesFolder, LaterLaunchSendsTheNameOfAFileWhosePathIsNotText) {
  write_text(dir / "caf\xe9.pdf", "%PDF-1.7");
  EXPECT_EQ(absolute_arguments({"zarvo-pdf", "caf\xe9.pdf", "gone\xe9.pdf", "a.pdf"}, dir.path()),
            (std::vector<std::string>{"zarvo-pdf", std::string(kNotUtf8Argument) + dir / "caf\xEF\xBF\xBD.pdf",
                                      dir / "a.pdf"}));
}

struct HandedOverCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string folder;
  std::vector<std::string> expected;
};

class AbsoluteArguments : public ::testing::TestWithParam<HandedOverCase> {};

// A launch from a folder whose name is not UTF-8 once sent its relative paths
// with no folder, and the running instance read them against its own.
TEST_P(AbsoluteArguments, ResolvesInTheLaunchThatSendsThem) {
  EXPECT_EQ(absolute_arguments(GetParam().arguments, GetParam().folder), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AbsoluteArguments,
    ::testing::Values(
        HandedOverCase{"relative_joined", {"zarvo-pdf", "a.pdf", "/x/b.pdf"}, "/docs", {"zarvo-pdf", "/docs/a.pdf", "/x/b.pdf"}},
        HandedOverCase{"options_kept", {"zarvo-pdf", "--automation", "a.pdf"}, "/docs", {"zarvo-pdf", "--automation", "/docs/a.pdf"}},
        HandedOverCase{"unknown_folder_drops_relative", {"zarvo-pdf", "a.pdf", "/x/b.pdf"}, "", {"zarvo-pdf", "/x/b.pdf"}},
        HandedOverCase{"folder_not_utf8", {"zarvo-pdf", "a.pdf"}, "/caf\xe9", {"zarvo-pdf"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenedFilesFolder, AbsoluteArgumentReplacesTheBase) {
  OpenedFiles files;
  EXPECT_EQ(files.add_from_args({dir / "a.pdf"}, "/nonexistent/base"), 1u);
  EXPECT_EQ(files.pending().front(), dir / "a.pdf");
}

TEST_F(OpenedFilesFolder, EmptyBaseResolvesAgainstTheCurrentFolder) {
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  OpenedFiles files;
  const std::size_t count = files.add_from_args({"a.pdf"}, "");
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(files.pending().front(), "a.pdf");
}

TEST_F(OpenedFilesFolder, TakingEmptiesPendingButKeepsAllowed) {
  OpenedFiles files;
  files.add_from_args({"a.pdf"}, dir.path());
  EXPECT_EQ(files.take_pending(), std::vector<std::string>{dir / "a.pdf"});
  EXPECT_TRUE(files.take_pending().empty());
  EXPECT_TRUE(files.is_allowed(dir / "a.pdf"));
  // Exact text only: another spelling of the same file is not allowed.
  EXPECT_FALSE(files.is_allowed(dir.path() + "//a.pdf"));
  EXPECT_FALSE(files.is_allowed(dir / "A.pdf"));
}

TEST_F(OpenedFilesFolder, TellsAQueuedPdfByItsEndingInAnyCase) {
  for (const char* name : {"notes.txt", "scan.PDF", "photo.png", "report.pdf.txt", "xpdf"}) write_text(dir / name, "x");
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{}, false},
      {{"notes.txt", "photo.png", "report.pdf.txt", "xpdf"}, false},
      {{"scan.PDF"}, true},
      {{"photo.png", "a.pdf"}, true},
      // Named but not queued: no PDF waits.
      {{"missing.pdf", "folder-link.pdf"}, false},
  };
  for (const auto& [arguments, expected] : cases) {
    OpenedFiles files;
    files.add_from_args(arguments, dir.path());
    EXPECT_EQ(files.pdf_pending(), expected) << ::testing::PrintToString(arguments);
    files.take_pending();
    EXPECT_FALSE(files.pdf_pending());
  }
}

struct JoinCase {
  const char* base;
  const char* argument;
  const char* joined;
};

class JoinToBase : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinToBase, FollowsThePathJoinRule) {
  EXPECT_EQ(join_to_base(GetParam().base, GetParam().argument), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(Cases, JoinToBase,
                         ::testing::Values(JoinCase{"/docs", "a.pdf", "/docs/a.pdf"},
                                           JoinCase{"/docs/", "a.pdf", "/docs/a.pdf"},
                                           JoinCase{"/docs", "/x/a.pdf", "/x/a.pdf"},
                                           JoinCase{"", "a.pdf", "a.pdf"},
                                           JoinCase{"/docs", "", "/docs/"},
                                           JoinCase{"/docs", "../a.pdf", "/docs/../a.pdf"}),
    zarvo::testing::named_by([](const JoinCase& c) {
      return std::string(*c.base ? c.base : "no base") + " with " + (*c.argument ? c.argument : "an empty argument");
    }));

}  // namespace
}  // namespace zarvo
