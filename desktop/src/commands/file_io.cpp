#include "commands/file_io.hpp"

#include <fcntl.h>
#include <stdio.h>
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
  void reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

mode_t current_umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Why a node found where the saved file goes may not be replaced.
std::string not_replaceable_text(mode_t mode) {
  if (S_ISDIR(mode)) return os_error_text(EISDIR);
  if (S_ISLNK(mode)) return os_error_text(ELOOP);
  return kNotARegularFileText;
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

// Writes the body at the start of the open file and cuts the file to its length.
Outcome<Done> write_over(int fd, const BodyWriter& body) {
  if (lseek(fd, 0, SEEK_SET) != 0) return fail(last_os_error_text());
  auto written = body(fd);
  if (!written) return fail(written.error());
  if (ftruncate(fd, static_cast<off_t>(*written)) != 0) return fail(last_os_error_text());
  return Done{};
}

// The plain way, for a file that may be written but not replaced (its folder
// is closed to us): its old bytes are kept in memory, the new ones written
// over them without truncating first, and on failure (a full disk, a file
// size limit) the old bytes are put back, so a failed save leaves the file as
// it was.
Outcome<Done> write_in_place(int folder, const std::string& name, const BodyWriter& body) {
  FileDescriptor fd(openat(folder, name.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) return fail(last_os_error_text());
  // Checked on what was opened: a node swapped in since is never written.
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) return fail(last_os_error_text());
  if (!S_ISREG(info.st_mode)) return fail(not_replaceable_text(info.st_mode));
  auto old = read_open_file(fd.get(), std::numeric_limits<std::uint64_t>::max());
  if (!old) return fail(old.error());
  auto done = write_over(fd.get(), body);
  if (done && fsync(fd.get()) != 0) done = fail(last_os_error_text());
  if (!done) {
    (void)write_over(fd.get(), bytes_writer({reinterpret_cast<const char*>(old->data()), old->size()}));
    return done;
  }
  if (close(fd.release()) != 0) return fail(last_os_error_text());
  return Done{};
}

// A short name for a file of our own (the target's name may already be as
// long as the file system allows): false when no randomness was to be had.
bool temporary_name(std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[6];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return false;
  name = ".zarvo-save.";
  for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
  return true;
}

// Creates a new named file of our own in the open folder, not readable by
// others until its mode is set.
int create_named_temporary(int folder, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!temporary_name(name)) return -1;
    const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The file a save writes: a file of the open folder with no name until it is
// complete, so that nothing of it outlives the save, however the save or the
// program ends (the system frees a nameless file with its last descriptor).
// `name` stays empty. A file system that has no nameless files gets a named
// one, removed when the save fails.
int create_temporary(int folder, std::string& name) {
  name.clear();
  const int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  return create_named_temporary(folder, name);
}

// Gives the complete nameless file `fd` a short name of its own in the open
// folder (so that it can then take the target's place in one step): the
// name, or the failure's text.
Outcome<std::string> name_temporary(int folder, int fd) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name;
    if (!temporary_name(name)) return fail(last_os_error_text());
    if (linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    if (errno == EEXIST) continue;
    // Without /proc, the descriptor itself (needs the right to name any open file).
    if (errno == ENOENT && linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return name;
    return fail(last_os_error_text());
  }
  return fail(os_error_text(EEXIST));
}

}  // namespace

SaveTarget::~SaveTarget() {
  if (folder_ >= 0) close(folder_);
}

std::string resolve_chosen_path(const std::string& chosen) {
  std::string path = chosen;
  // As many hops as the system itself follows before it gives up.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat link_info {};
    if (lstat(path.c_str(), &link_info) != 0 || !S_ISLNK(link_info.st_mode)) break;
    char buffer[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) break;
    std::string pointee(buffer, static_cast<std::size_t>(n));
    if (pointee.front() != '/') {
      const auto slash = path.rfind('/');
      if (slash != std::string::npos) pointee = path.substr(0, slash + 1) + pointee;
    }
    path = std::move(pointee);
  }
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  char* real = realpath(folder.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string resolved(real);
  std::free(real);
  if (resolved.back() != '/') resolved += '/';
  return resolved + (slash == std::string::npos ? path : path.substr(slash + 1));
}

Outcome<SaveTarget> open_save_target(const std::string& resolved) {
  const auto slash = resolved.rfind('/');
  const std::string folder_path = slash == std::string::npos ? "." : resolved.substr(0, slash);
  std::string name = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return fail(os_error_text(EISDIR));

  // A relative path starts from the working folder, an absolute one from the
  // root; each folder on the way is opened below the one before it.
  FileDescriptor folder(open(folder_path.empty() || folder_path.front() != '/' ? "." : "/",
                             O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return fail(last_os_error_text());
  std::size_t from = 0;
  while (from < folder_path.size()) {
    auto to = folder_path.find('/', from);
    if (to == std::string::npos) to = folder_path.size();
    const std::string part = folder_path.substr(from, to - from);
    from = to + 1;
    if (part.empty() || part == ".") continue;
    const int next = openat(folder.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      const int error = errno;
      // A link where a folder was: O_PATH with O_NOFOLLOW on a link fails
      // as "not a directory"; say what it is.
      struct stat info {};
      if (error == ENOTDIR && fstatat(folder.get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(info.st_mode)) {
        return fail(os_error_text(ELOOP));
      }
      return fail(os_error_text(error));
    }
    folder.reset(next);
  }
  return SaveTarget(folder.release(), std::move(name));
}

Outcome<Done> write_all_bytes(int fd, std::string_view bytes) { return write_all(fd, bytes); }

BodyWriter bytes_writer(std::string_view bytes) {
  return [bytes](int fd) -> Outcome<std::uint64_t> {
    if (auto done = write_all(fd, bytes); !done) return fail(done.error());
    return static_cast<std::uint64_t>(bytes.size());
  };
}

Outcome<Done> write_file_replacing(const std::string& target, std::string_view bytes) {
  auto opened = open_save_target(resolve_chosen_path(target));
  if (!opened) return fail(opened.error());
  return write_file_replacing(*opened, bytes);
}

Outcome<Done> write_file_replacing(const SaveTarget& target, std::string_view bytes) {
  return write_file_replacing(target, bytes_writer(bytes));
}

namespace {

enum class Placed { done, unsupported, failed };

// Puts the finished temporary file in the target's place, checking the kind
// of what it replaces in the same step. When nothing holds the name, the
// file takes it (and never replaces what appeared meanwhile). Otherwise the
// two trade places, atomically, and what came out is looked at: a regular
// file is the old version and goes; anything else goes back where it was.
// `unsupported` when the file system knows neither way (the caller then
// checks and renames).
Placed place_checked(int folder, const std::string& temporary, const std::string& name, std::string& error) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return Placed::done;
    if (errno == EINVAL || errno == ENOSYS) return Placed::unsupported;
    if (errno != EEXIST) {
      error = last_os_error_text();
      return Placed::failed;
    }
    if (renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0) {
      if (errno == ENOENT) continue;  // gone again: take the free name
      if (errno == EINVAL || errno == ENOSYS) return Placed::unsupported;
      error = last_os_error_text();
      return Placed::failed;
    }
    struct stat out {};
    if (fstatat(folder, temporary.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(out.st_mode)) {
      unlinkat(folder, temporary.c_str(), 0);
      return Placed::done;
    }
    // Not ours to replace: trade back. Our file is then the temporary again.
    error = not_replaceable_text(out.st_mode);
    if (renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0) {
      error = last_os_error_text();
    }
    return Placed::failed;
  }
  error = os_error_text(EEXIST);
  return Placed::failed;
}

}  // namespace

Outcome<Done> write_file_replacing(const SaveTarget& target, const BodyWriter& body) {
  const int folder = target.folder();
  const std::string& name = target.name();

  mode_t mode = 0666 & ~current_umask();
  struct stat existing {};
  const bool exists = fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists) {
    // A link here was put in place after the choice was resolved. Renaming
    // over a device, a FIFO or a socket would put a plain file in its place
    // (a link to /dev/null would replace the system's null device).
    if (!S_ISREG(existing.st_mode)) return fail(not_replaceable_text(existing.st_mode));
    mode = existing.st_mode & 07777;
  }

  std::string temporary;
  FileDescriptor fd(create_temporary(folder, temporary));
  if (fd.get() < 0) {
    const int error = errno;
    if ((error == EACCES || error == EPERM) && exists) return write_in_place(folder, name, body);
    return fail(os_error_text(error));
  }

  struct stat ours {};
  if (fstat(fd.get(), &ours) != 0) return fail(last_os_error_text());
  // Only our own file is removed under the temporary name: after a refused
  // exchange something else may have been moved there meanwhile.
  auto discard = [&](std::string text) {
    if (temporary.empty()) return fail(std::move(text));  // nameless: gone with its descriptor
    struct stat now {};
    if (fstatat(folder, temporary.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == ours.st_dev &&
        now.st_ino == ours.st_ino) {
      unlinkat(folder, temporary.c_str(), 0);
    }
    return fail(std::move(text));
  };
  if (auto written = body(fd.get()); !written) return discard(written.error());
  if (fchmod(fd.get(), mode) != 0) return discard(last_os_error_text());
  if (fsync(fd.get()) != 0) return discard(last_os_error_text());
  if (temporary.empty()) {
    // Complete: it takes a name only now, to trade it for the target's at once.
    auto named = name_temporary(folder, fd.get());
    if (!named) return discard(named.error());
    temporary = std::move(*named);
  }
  if (close(fd.release()) != 0) return discard(last_os_error_text());

  std::string error;
  switch (place_checked(folder, temporary, name, error)) {
    case Placed::done: break;
    case Placed::failed: return discard(error);
    case Placed::unsupported:
      // A file system without atomic exchange: the target's kind is checked
      // just before the rename, the closest this system can come.
      if (fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(existing.st_mode)) {
        return discard(not_replaceable_text(existing.st_mode));
      }
      if (renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) return discard(last_os_error_text());
      break;
  }
  // Makes the finished rename durable (the folder's descriptor is a path
  // only; a readable one is opened for this).
  if (const int sync = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); sync >= 0) {
    fsync(sync);
    close(sync);
  }
  return Done{};
}

Outcome<OpenedRegularFile> open_regular_file(const std::string& path, const FileIdentity* expected,
                                             std::uint64_t max_bytes) {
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
  OpenedRegularFile opened;
  opened.length = static_cast<std::uint64_t>(info.st_size);
  opened.modified_ms = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
  opened.fd = fd.release();
  return opened;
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
