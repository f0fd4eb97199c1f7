#include "commands/file_io.hpp"

#include <fcntl.h>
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

// Makes a finished rename durable.
void sync_folder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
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
Outcome<Done> write_in_place(const std::string& path, std::string_view bytes) {
  auto old = read_regular_file(path, nullptr, nullptr, std::numeric_limits<std::uint64_t>::max());
  if (!old) return fail(old.error());
  FileDescriptor fd(open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return fail(last_os_error_text());
  auto done = write_over(fd.get(), bytes);
  if (done && fsync(fd.get()) != 0) done = fail(last_os_error_text());
  if (!done) {
    (void)write_over(fd.get(), {reinterpret_cast<const char*>(old->data()), old->size()});
    return done;
  }
  if (close(fd.release()) != 0) return fail(last_os_error_text());
  return Done{};
}

}  // namespace

Outcome<Done> write_file_replacing(const std::string& target, std::string_view bytes) {
  const std::string path = replaced_path(target);
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);

  mode_t mode = 0666 & ~current_umask();
  struct stat existing {};
  const bool exists = stat(path.c_str(), &existing) == 0;
  if (exists) {
    if (S_ISDIR(existing.st_mode)) return fail(os_error_text(EISDIR));
    // Renaming over a device, a FIFO or a socket would put a plain file in
    // its place (a link to /dev/null would replace the system's null device).
    if (!S_ISREG(existing.st_mode)) return fail(kNotARegularFileText);
    mode = existing.st_mode & 07777;
  }

  // A short name of our own: the target's name may already be as long as
  // the file system allows.
  std::string temporary = folder + (folder.back() == '/' ? "" : "/") + ".zarvo-save.XXXXXX";
  FileDescriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) {
    const int error = errno;
    if ((error == EACCES || error == EPERM) && exists && S_ISREG(existing.st_mode)) {
      return write_in_place(path, bytes);
    }
    return fail(os_error_text(error));
  }

  auto discard = [&temporary](std::string text) {
    unlink(temporary.c_str());
    return fail(std::move(text));
  };
  if (auto done = write_all(fd.get(), bytes); !done) return discard(done.error());
  if (fchmod(fd.get(), mode) != 0) return discard(last_os_error_text());
  if (fsync(fd.get()) != 0) return discard(last_os_error_text());
  if (close(fd.release()) != 0) return discard(last_os_error_text());
  if (rename(temporary.c_str(), path.c_str()) != 0) return discard(last_os_error_text());
  sync_folder(folder);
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
  if (S_ISDIR(info.st_mode)) return fail(os_error_text(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail(os_error_text(EINVAL));
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return fail(kFileTooLargeText);
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags >= 0) fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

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
      const ssize_t n = read(fd.get(), bytes.data() + filled, bytes.size() - filled);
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
  if (modified_ms) {
    if (fstat(fd.get(), &info) != 0) return fail(last_os_error_text());
    *modified_ms = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
  }
  return bytes;
}

}  // namespace zarvo
