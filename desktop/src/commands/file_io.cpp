#include "commands/file_io.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>
#include <new>
#include <algorithm>

#include "platform/os_error.hpp"

namespace zarvo {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

mode_t current_umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The file that a save to `target` really replaces: a link is followed to the
// file it names, through every link of a chain, even when the last one
// points at a file that does not exist yet; anything else stands as given.
std::string replaced_path(const std::string& target) {
  std::string path = target;
  // As many hops as the system itself follows before it gives up.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat link_info {};
    if (lstat(path.c_str(), &link_info) != 0 || !S_ISLNK(link_info.st_mode)) return path;
    char buffer[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return path;
    std::string pointee(buffer, static_cast<std::size_t>(n));
    if (pointee.front() != '/') {
      const auto slash = path.rfind('/');
      if (slash != std::string::npos) pointee = path.substr(0, slash + 1) + pointee;
    }
    path = std::move(pointee);
  }
  return path;
}

Outcome<Done> write_all(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error_text());
    }
    if (n == 0) return fail("failed to write whole buffer");
    written += static_cast<std::size_t>(n);
  }
  return Done{};
}

// Reads the whole of a file opened without blocking, from its start. Not a
// regular file (checked on the descriptor): a directory fails with EISDIR's
// text, anything else with EINVAL's; over `max_bytes`, or more than memory
// holds, with kFileTooLargeText.
Outcome<std::vector<unsigned char>> read_open_file(int fd, std::uint64_t max_bytes) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return fail(last_os_error_text());
  if (S_ISDIR(info.st_mode)) return fail(os_error_text(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail(os_error_text(EINVAL));
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return fail(kFileTooLargeText);
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

  // Sized from the file's length, then read to the end (it may have grown,
  // though never past the limit).
  // One byte past the limit is enough to know a file has grown over it.
  const std::uint64_t ceiling = max_bytes == std::numeric_limits<std::uint64_t>::max() ? max_bytes : max_bytes + 1;
  std::vector<unsigned char> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    for (;;) {
      if (filled == bytes.size()) {
        if (bytes.size() >= ceiling) return fail(kFileTooLargeText);
        bytes.resize(std::min<std::uint64_t>(bytes.size() + 64 * 1024, ceiling));
      }
      const ssize_t n = pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail(last_os_error_text());
      }
      if (n == 0) break;
      filled += static_cast<std::size_t>(n);
    }
    if (filled > max_bytes) return fail(kFileTooLargeText);
    bytes.resize(filled);
  } catch (const std::bad_alloc&) {
    return fail(kFileTooLargeText);
  }
  return bytes;
}

// Writes `bytes` at the start of the open file and cuts it to their length.
Outcome<Done> write_over(int fd, std::string_view bytes) {
  if (lseek(fd, 0, SEEK_SET) != 0) return fail(last_os_error_text());
  if (auto done = write_all(fd, bytes); !done) return done;
  if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return fail(last_os_error_text());
  return Done{};
}

// The plain way, for a file that may be written but not replaced (its folder
// is closed to us): its old bytes are kept in memory, the new ones written
// over them without truncating first, and on failure (a full disk, a file
// size limit) the old bytes are put back, so a failed save leaves the file as
// it was.
Outcome<Done> write_in_place(int folder, const std::string& name, std::string_view bytes) {
  FileDescriptor fd(openat(folder, name.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) return fail(last_os_error_text());
  auto old = read_open_file(fd.get(), std::numeric_limits<std::uint64_t>::max());
  if (!old) return fail(old.error());
  auto done = write_over(fd.get(), bytes);
  if (done && fsync(fd.get()) != 0) done = fail(last_os_error_text());
  if (!done) {
    (void)write_over(fd.get(), {reinterpret_cast<const char*>(old->data()), old->size()});
    return done;
  }
  if (close(fd.release()) != 0) return fail(last_os_error_text());
  return Done{};
}

// Creates a new file of our own in the open folder, with a short name (the
// target's name may already be as long as the file system allows), not
// readable by others until its mode is set.
int create_temporary(int folder, std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    name = ".zarvo-save.";
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

Outcome<Done> write_file_replacing(const std::string& target, std::string_view bytes) {
  const std::string path = replaced_path(target);
  const auto slash = path.rfind('/');
  const std::string folder_path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

  // Every step below names the file relative to this one folder, never by
  // its path again: a folder swapped for a link meanwhile can neither send
  // the write elsewhere nor strand the temporary file. A folder that is
  // itself a link is not followed.
  FileDescriptor folder(open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.get() < 0) return fail(last_os_error_text());

  mode_t mode = 0666 & ~current_umask();
  struct stat existing {};
  const bool exists = fstatat(folder.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists) {
    if (S_ISDIR(existing.st_mode)) return fail(os_error_text(EISDIR));
    // A link here was put in place after its chain was followed above.
    if (S_ISLNK(existing.st_mode)) return fail(os_error_text(ELOOP));
    // Renaming over a device, a FIFO or a socket would put a plain file in
    // its place (a link to /dev/null would replace the system's null device).
    if (!S_ISREG(existing.st_mode)) return fail(kNotARegularFileText);
    mode = existing.st_mode & 07777;
  }

  std::string temporary;
  FileDescriptor fd(create_temporary(folder.get(), temporary));
  if (fd.get() < 0) {
    const int error = errno;
    if ((error == EACCES || error == EPERM) && exists) return write_in_place(folder.get(), name, bytes);
    return fail(os_error_text(error));
  }

  auto discard = [&](std::string text) {
    unlinkat(folder.get(), temporary.c_str(), 0);
    return fail(std::move(text));
  };
  if (auto done = write_all(fd.get(), bytes); !done) return discard(done.error());
  if (fchmod(fd.get(), mode) != 0) return discard(last_os_error_text());
  if (fsync(fd.get()) != 0) return discard(last_os_error_text());
  if (close(fd.release()) != 0) return discard(last_os_error_text());
  // The target, checked above, may have become something else since: a
  // device in its place is still never replaced.
  if (fstatat(folder.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(existing.st_mode)) {
    return discard(S_ISDIR(existing.st_mode) ? os_error_text(EISDIR) : std::string(kNotARegularFileText));
  }
  if (renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
    return discard(last_os_error_text());
  }
  // Makes the finished rename durable.
  fsync(folder.get());
  return Done{};
}

Outcome<std::vector<unsigned char>> read_regular_file(const std::string& path, std::int64_t* modified_ms,
                                                      const FileIdentity* expected, std::uint64_t max_bytes) {
  // Non-blocking open so that a FIFO put in the file's place cannot hang us.
  FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return fail(last_os_error_text());
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) return fail(last_os_error_text());
  if (expected && !(FileIdentity{info.st_dev, info.st_ino} == *expected)) return fail(kNotTheOpenedFileText);
  auto bytes = read_open_file(fd.get(), max_bytes);
  if (bytes && modified_ms) {
    if (fstat(fd.get(), &info) != 0) return fail(last_os_error_text());
    *modified_ms = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
  }
  return bytes;
}

}  // namespace zarvo
