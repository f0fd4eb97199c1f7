#include "commands/file_io.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "temp_dir.hpp"

namespace zarvo {
namespace {

using testing::in_child;
using testing::read_text;
using testing::TempDir;
using testing::write_text;

mode_t mode_of(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

std::size_t entries_in(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

TEST(WriteFileReplacing, NewFileGetsTheBytesAndTheUsualMode) {
  TempDir dir;
  const std::string bytes("a\0b\xff", 4);
  ASSERT_TRUE(write_file_replacing(dir / "new.pdf", bytes));
  EXPECT_EQ(read_text(dir / "new.pdf"), bytes);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(mode_of(dir / "new.pdf"), 0666 & ~mask);
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(WriteFileReplacing, EmptyBodyMakesAnEmptyFile) {
  TempDir dir;
  ASSERT_TRUE(write_file_replacing(dir / "empty.pdf", ""));
  EXPECT_EQ(read_text(dir / "empty.pdf"), "");
}

TEST(WriteFileReplacing, ReplacedFileKeepsItsMode) {
  TempDir dir;
  write_text(dir / "old.pdf", "old content that is longer");
  chmod((dir / "old.pdf").c_str(), 0640);
  ASSERT_TRUE(write_file_replacing(dir / "old.pdf", "new"));
  EXPECT_EQ(read_text(dir / "old.pdf"), "new");
  EXPECT_EQ(mode_of(dir / "old.pdf"), 0640u);
}

TEST(WriteFileReplacing, LinkStaysAndItsFileIsReplaced) {
  TempDir dir;
  write_text(dir / "real.pdf", "old");
  symlink("real.pdf", (dir / "link.pdf").c_str());
  ASSERT_TRUE(write_file_replacing(dir / "link.pdf", "new"));
  struct stat info {};
  lstat((dir / "link.pdf").c_str(), &info);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(read_text(dir / "real.pdf"), "new");
}

TEST(WriteFileReplacing, FailedWriteLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  write_text(dir / "keep.pdf", "the old file");
  // A file-size limit makes the write fail part-way, as a full disk would.
  const int code = in_child([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    auto outcome = write_file_replacing(dir / "keep.pdf", std::string(64 * 1024, 'x'));
    return !outcome && outcome.error() == "File too large (os error 27)" ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_text(dir / "keep.pdf"), "the old file");
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(WriteFileReplacing, DirectoryTargetFails) {
  TempDir dir;
  mkdir((dir / "folder").c_str(), 0755);
  const auto outcome = write_file_replacing(dir / "folder", "x");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), "Is a directory (os error 21)");
}

TEST(WriteFileReplacing, ReadOnlyFolderFailsWithTheSystemText) {
  TempDir dir;
  chmod(dir.path().c_str(), 0755);
  mkdir((dir / "locked").c_str(), 0555);
  const int code = in_child([&] {
    // The superuser ignores permissions: act as an ordinary user.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
    const auto outcome = write_file_replacing(dir / "locked/a.pdf", "x");
    return !outcome && outcome.error() == "Permission denied (os error 13)" ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "locked/a.pdf"));
}

TEST(WriteFileReplacing, WritableFileInAClosedFolderIsWrittenInPlace) {
  TempDir dir;
  mkdir((dir / "closed").c_str(), 0755);
  write_text(dir / "closed/shared.pdf", "old");
  chmod((dir / "closed/shared.pdf").c_str(), 0666);
  chmod((dir / "closed").c_str(), 0555);
  chmod(dir.path().c_str(), 0755);
  const int code = in_child([&] {
    // The superuser ignores permissions: act as an ordinary user.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
    auto outcome = write_file_replacing(dir / "closed/shared.pdf", "new");
    if (!outcome) return 1;
    auto refused = write_file_replacing(dir / "closed/other.pdf", "x");
    return !refused && refused.error() == "Permission denied (os error 13)" ? 0 : 3;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_text(dir / "closed/shared.pdf"), "new");
}

// On the in-place path the file was once truncated before the new bytes were
// written, so a failed write left it empty.
TEST(WriteFileReplacing, FailedWriteInPlaceLeavesTheOldBytes) {
  TempDir dir;
  mkdir((dir / "closed").c_str(), 0755);
  const std::string old(600, 'o');
  write_text(dir / "closed/shared.pdf", old);
  chmod((dir / "closed/shared.pdf").c_str(), 0666);
  chmod((dir / "closed").c_str(), 0555);
  chmod(dir.path().c_str(), 0755);
  const int code = in_child([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    auto outcome = write_file_replacing(dir / "closed/shared.pdf", std::string(64 * 1024, 'n'));
    return !outcome && outcome.error() == "File too large (os error 27)" ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_text(dir / "closed/shared.pdf"), old);
}

// The temporary name once added 9 bytes to the target's, so a name near the
// file system's 255-byte limit could not be saved.
TEST(WriteFileReplacing, LongestNameCanBeSaved) {
  TempDir dir;
  const std::string name = std::string(251, 'n') + ".pdf";
  ASSERT_TRUE(write_file_replacing(dir / name, "x"));
  EXPECT_EQ(read_text(dir / name), "x");
  ASSERT_TRUE(write_file_replacing(dir / name, "y"));
  EXPECT_EQ(read_text(dir / name), "y");
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

// Only the first link of a dangling chain was once followed, so the second
// link was replaced by a regular file.
TEST(WriteFileReplacing, DanglingChainOfLinksIsFollowedToItsEnd) {
  TempDir dir;
  symlink("link2", (dir / "link1").c_str());
  symlink((dir / "missing.pdf").c_str(), (dir / "link2").c_str());
  ASSERT_TRUE(write_file_replacing(dir / "link1", "bytes"));
  struct stat info {};
  ASSERT_EQ(lstat((dir / "link1").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(lstat((dir / "link2").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(read_text(dir / "missing.pdf"), "bytes");
}

TEST(ReadRegularFile, RefusesFilesOverTheLimit) {
  TempDir dir;
  write_text(dir / "a.pdf", std::string(100, 'a'));
  const auto outcome = read_regular_file(dir / "a.pdf", nullptr, nullptr, 99);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), kFileTooLargeText);
  EXPECT_TRUE(read_regular_file(dir / "a.pdf", nullptr, nullptr, 100));
  // A sparse file past the real limit is refused before anything is allocated.
  const int fd = open((dir / "huge.pdf").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kMaxOpenedFileBytes + 1)), 0);
  close(fd);
  const auto huge = read_regular_file(dir / "huge.pdf");
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error(), kFileTooLargeText);
}

// A path was once checked by name and then opened following links, so an
// allowed file swapped for a link read another file.
TEST(ReadRegularFile, RefusesAFileSwappedUnderTheAllowedPath) {
  TempDir dir;
  write_text(dir / "a.pdf", "allowed");
  write_text(dir / "secret.txt", "not for the page");
  struct stat info {};
  ASSERT_EQ(stat((dir / "a.pdf").c_str(), &info), 0);
  const FileIdentity recorded{info.st_dev, info.st_ino};
  EXPECT_TRUE(read_regular_file(dir / "a.pdf", nullptr, &recorded));
  std::filesystem::remove(dir / "a.pdf");
  ASSERT_EQ(symlink((dir / "secret.txt").c_str(), (dir / "a.pdf").c_str()), 0);
  const auto swapped = read_regular_file(dir / "a.pdf", nullptr, &recorded);
  ASSERT_FALSE(swapped);
  EXPECT_EQ(swapped.error(), kNotTheOpenedFileText);
}

TEST(ReadRegularFile, ReadsTheCurrentContentEachTime) {
  TempDir dir;
  write_text(dir / "a.pdf", "first");
  const auto first = read_regular_file(dir / "a.pdf");
  ASSERT_TRUE(first);
  EXPECT_EQ(std::string(first->begin(), first->end()), "first");
  write_text(dir / "a.pdf", std::string(200 * 1024, 'z'));
  EXPECT_EQ(read_regular_file(dir / "a.pdf")->size(), 200u * 1024);
}

struct ReadFailure {
  const char* name;
  const char* error;
};

class ReadRegularFileFailure : public ::testing::TestWithParam<ReadFailure> {};

TEST_P(ReadRegularFileFailure, AnswersTheSystemText) {
  TempDir dir;
  mkdir((dir / "folder").c_str(), 0755);
  mkfifo((dir / "fifo").c_str(), 0644);
  const auto outcome = read_regular_file(dir / GetParam().name);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRegularFileFailure,
    ::testing::Values(ReadFailure{"missing", "No such file or directory (os error 2)"},
                      ReadFailure{"folder", "Is a directory (os error 21)"},
                      ReadFailure{"fifo", "Invalid argument (os error 22)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarvo
