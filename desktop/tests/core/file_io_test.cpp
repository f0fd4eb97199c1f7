#include "commands/file_io.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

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

TEST(WriteFileReplacing, ASaveKilledWhileWritingLeavesNoFileBehind) {
  // The file being written has no name: while the body is written the folder
  // holds only the old file, and a process killed then leaves just that.
  TempDir dir;
  write_text(dir / "keep.pdf", "the old file");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    auto target = open_save_target(resolve_chosen_path(dir / "keep.pdf"));
    if (!target) _exit(2);
    (void)write_file_replacing(*target, [&](int fd) -> Outcome<std::uint64_t> {
      if (!write_all_bytes(fd, std::string(1 << 20, 'x'))) _exit(3);
      (void)!write(ready[1], "w", 1);
      pause();  // killed here, mid-write
      return std::uint64_t{0};
    });
    _exit(4);
  }
  close(ready[1]);
  char got = 0;
  ASSERT_EQ(read(ready[0], &got, 1), 1);
  close(ready[0]);
  EXPECT_EQ(entries_in(dir.path()), 1u) << "nothing but the old file while the new one is written";
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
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

// A save once renamed its temporary file over whatever the chosen path named,
// so a link to /dev/null turned the system's null device into a plain file.
struct SpecialTarget {
  const char* name;
  const char* node;      // the special file the test makes: "fifo", "device" or "socket"
  bool through_link;     // chosen through a link to it
};

class WriteFileReplacingSpecial : public ::testing::TestWithParam<SpecialTarget> {};

// Makes the special file at `path`; false when the system does not let us.
bool make_node(const std::string& kind, const std::string& path) {
  if (kind == "fifo") return mkfifo(path.c_str(), 0644) == 0;
  // The same device numbers as the null device.
  if (kind == "device") return mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

mode_t kind_of(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & S_IFMT;
}

TEST_P(WriteFileReplacingSpecial, IsRefusedAndLeftAsItIs) {
  const auto& param = GetParam();
  TempDir dir;
  const std::string node = dir / "node";
  if (!make_node(param.node, node)) GTEST_SKIP() << "cannot make a " << param.node << " here";
  const mode_t kind = kind_of(node);
  std::string target = node;
  if (param.through_link) {
    target = dir / "chosen.pdf";
    ASSERT_EQ(symlink("node", target.c_str()), 0);
  }
  const auto outcome = write_file_replacing(target, "%PDF-1.7 new bytes");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), kNotARegularFileText);
  EXPECT_EQ(kind_of(node), kind);
  if (param.through_link) { EXPECT_EQ(kind_of(target), static_cast<mode_t>(S_IFLNK)); }
  EXPECT_EQ(entries_in(dir.path()), param.through_link ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, WriteFileReplacingSpecial,
    ::testing::Values(SpecialTarget{"fifo", "fifo", false}, SpecialTarget{"link_to_fifo", "fifo", true},
                      SpecialTarget{"character_device", "device", false},
                      SpecialTarget{"link_to_character_device", "device", true},
                      SpecialTarget{"socket", "socket", false}, SpecialTarget{"link_to_socket", "socket", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The system's own null device, chosen through a link, stays a device. Only
// ever run against the mended save: the old one replaced the device.
// The names in a folder, sorted.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteFileReplacing, LinkToTheNullDeviceLeavesItADevice) {
  TempDir dir;
  ASSERT_EQ(kind_of("/dev/null"), static_cast<mode_t>(S_IFCHR));
  ASSERT_EQ(symlink("/dev/null", (dir / "null.pdf").c_str()), 0);
  const auto outcome = write_file_replacing(dir / "null.pdf", "%PDF-1.7");
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), kNotARegularFileText);
  EXPECT_EQ(kind_of("/dev/null"), static_cast<mode_t>(S_IFCHR));
}

// Saves to a place chosen once, while something swaps a part of it again and
// again: an ancestor folder or the target's own folder traded for a link to
// another tree, or the target file traded for a FIFO or a device; and the
// ordinary twin with nothing swapped. A save may be refused while a node
// other than a file stands at the target, but never goes through a link to
// the other tree, and never puts a plain file in a node's place.
struct SwapCase {
  const char* name;
  // What trades places with what, again and again (relative to the test's
  // folder); "" for nothing.
  const char* swapped;
  const char* with;
  // The node parked beside the target to trade with it: "fifo", "device", or "".
  const char* node;
};

class SaveRace : public ::testing::TestWithParam<SwapCase> {};

TEST_P(SaveRace, TheChosenPlaceIsTheOnlyOneWritten) {
  const auto& c = GetParam();
  TempDir dir;
  for (const char* folder : {"top", "top/mid", "elsewhere", "elsewhere/mid"}) {
    ASSERT_EQ(mkdir((dir / folder).c_str(), 0755), 0);
  }
  write_text(dir / "top/mid/out.pdf", "old");
  // What the other tree holds under the same name: a device where the system
  // lets us make one, else a plain file.
  const std::string other = dir / "elsewhere/mid/out.pdf";
  const bool other_device = make_node("device", other);
  if (!other_device) write_text(other, "not to be touched");
  const mode_t other_kind = kind_of(other);
  ASSERT_EQ(symlink("elsewhere", (dir / "top-link").c_str()), 0);
  ASSERT_EQ(symlink("../elsewhere/mid", (dir / "top/mid-link").c_str()), 0);
  if (c.node[0] != '\0' && !make_node(c.node, dir / "top/mid/parked")) {
    GTEST_SKIP() << "cannot make a " << c.node << " here";
  }

  // The person's choice, resolved once.
  auto target = open_save_target(resolve_chosen_path(dir / "top/mid/out.pdf"));
  ASSERT_TRUE(target) << target.error();

  std::atomic<bool> stop = false;
  std::atomic<long> swaps = 0;
  std::thread swapper([&] {
    if (c.swapped[0] == '\0') return;
    while (!stop) {
      if (renameat2(AT_FDCWD, (dir / c.swapped).c_str(), AT_FDCWD, (dir / c.with).c_str(), RENAME_EXCHANGE) == 0) {
        ++swaps;
      }
    }
  });
  int saved = 0;
  std::vector<std::string> refusals;
  // At least 1000 saves, and on until the swapper has had its turns (on a
  // busy machine it may not run at all for a while).
  int i = 0;
  for (; i < 1000 || (c.swapped[0] != '\0' && swaps < 1000 && i < 1000000); ++i) {
    const auto outcome = write_file_replacing(*target, "save " + std::to_string(i));
    if (outcome) ++saved;
    else refusals.push_back(outcome.error());
  }
  stop = true;
  swapper.join();

  if (c.swapped[0] != '\0') { EXPECT_GE(swaps.load(), 1000); }
  // The other tree is as it was.
  EXPECT_EQ(kind_of(other), other_kind);
  if (!other_device) { EXPECT_EQ(read_text(other), "not to be touched"); }
  EXPECT_EQ(names_in(dir / "elsewhere/mid"), std::vector<std::string>{"out.pdf"});
  // The chosen folder: wherever the directory is now.
  const std::string top = kind_of(dir / "top") == S_IFDIR ? dir / "top" : dir / "top-link";
  const std::string mid = kind_of(top + "/mid") == S_IFDIR ? top + "/mid" : top + "/mid-link";
  if (c.node[0] == '\0') {
    // Nothing stood in the way: every save went through, into the chosen file.
    EXPECT_EQ(saved, i) << (refusals.empty() ? "" : refusals.front());
    EXPECT_EQ(read_text(mid + "/out.pdf"), "save " + std::to_string(i - 1));
    EXPECT_EQ(names_in(mid), std::vector<std::string>{"out.pdf"});
  } else {
    // The node is still there, under one of its two names; the other name
    // holds the old file or one that was saved. A save found the node in
    // the target's place is refused, and says why.
    const mode_t node_kind = std::string(c.node) == "fifo" ? S_IFIFO : S_IFCHR;
    const mode_t out = kind_of(mid + "/out.pdf"), parked = kind_of(mid + "/parked");
    EXPECT_TRUE((out == node_kind && parked == S_IFREG) || (out == S_IFREG && parked == node_kind))
        << "out.pdf " << out << ", parked " << parked;
    const std::string file = out == S_IFREG ? mid + "/out.pdf" : mid + "/parked";
    const std::string bytes = read_text(file);
    EXPECT_TRUE(bytes == "old" || bytes.rfind("save ", 0) == 0) << bytes;
    EXPECT_EQ(saved + static_cast<int>(refusals.size()), i);
    for (const auto& refusal : refusals) EXPECT_EQ(refusal, kNotARegularFileText);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, SaveRace,
    ::testing::Values(SwapCase{"nothing_swapped", "", "", ""},
                      SwapCase{"ancestor_folder_and_a_link", "top", "top-link", ""},
                      SwapCase{"target_folder_and_a_link", "top/mid", "top/mid-link", ""},
                      SwapCase{"target_and_a_fifo", "top/mid/out.pdf", "top/mid/parked", "fifo"},
                      SwapCase{"target_and_a_device", "top/mid/out.pdf", "top/mid/parked", "device"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder reached through links in the person's choice: the save goes to the
// folder the links lead to, once resolved at the choice; a link put in the
// resolved path after the choice is not followed.
TEST(SaveTargetChoice, FolderLinksOfTheChoiceAreFollowedOnceThenNever) {
  TempDir dir;
  for (const char* folder : {"real", "real/sub", "other", "other/sub"}) {
    ASSERT_EQ(mkdir((dir / folder).c_str(), 0755), 0);
  }
  ASSERT_EQ(symlink("real", (dir / "linked").c_str()), 0);
  ASSERT_EQ(symlink("linked/sub", (dir / "sub-link").c_str()), 0);

  // Ordinary saves through links chosen in the dialog.
  for (const char* chosen : {"linked/a.pdf", "sub-link/b.pdf", "linked/sub/c.pdf"}) {
    const std::string resolved = resolve_chosen_path(dir / chosen);
    EXPECT_EQ(resolved.find("link"), std::string::npos) << resolved;
    auto target = open_save_target(resolved);
    ASSERT_TRUE(target) << chosen << ": " << target.error();
    ASSERT_TRUE(write_file_replacing(*target, chosen)) << chosen;
  }
  EXPECT_EQ(read_text(dir / "real/a.pdf"), "linked/a.pdf");
  EXPECT_EQ(read_text(dir / "real/sub/b.pdf"), "sub-link/b.pdf");
  EXPECT_EQ(read_text(dir / "real/sub/c.pdf"), "linked/sub/c.pdf");

  // Resolved, then a folder on the way is swapped for a link: refused.
  const std::string resolved = resolve_chosen_path(dir / "real/sub/d.pdf");
  ASSERT_EQ(rename((dir / "real").c_str(), (dir / "moved").c_str()), 0);
  ASSERT_EQ(symlink("other", (dir / "real").c_str()), 0);
  const auto target = open_save_target(resolved);
  ASSERT_FALSE(target);
  EXPECT_EQ(target.error(), "Too many levels of symbolic links (os error 40)");
  EXPECT_EQ(names_in(dir / "other/sub"), std::vector<std::string>{});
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
