// The record of every file the system asked this process to open: the queue
// the page has not taken yet, and the set of every path ever queued, which
// is all that read_opened_file may read.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zarvo {

// Which file a path named when it was allowed: a path later swapped for
// another file (or a link to one) no longer reads.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The most files one launch or hand-over may queue; the rest are left out.
inline constexpr std::size_t kMaxFilesPerIntake = 200;

class OpenedFiles {
 public:
  // Queues every argument that names an existing regular file (links
  // followed; the link's own path is kept). Arguments beginning with "-" are
  // skipped; relative ones are joined to `base_directory` (taken as they stand
  // when it is empty). Arguments that are not UTF-8 are skipped, and so is a
  // path already waiting in the queue. At most kMaxFilesPerIntake are queued
  // per call. Returns how many entries were appended. The caller holds the lock.
  std::size_t add_from_args(const std::vector<std::string>& arguments,
                            const std::string& base_directory);

  // Empties the queue and answers what it held, in intake order.
  std::vector<std::string> take_pending();

  // Exact, byte-for-byte membership of `allowed`.
  bool is_allowed(const std::string& path) const { return allowed_.count(path) != 0; }
  // The file an allowed path named when it was last queued.
  std::optional<FileIdentity> identity_of(const std::string& path) const;

  const std::vector<std::string>& pending() const { return pending_; }
  const std::map<std::string, FileIdentity>& allowed() const { return allowed_; }

 private:
  std::vector<std::string> pending_;
  std::map<std::string, FileIdentity> allowed_;
};

// The shared state as the shell holds it: one mutex around the record.
struct OpenedFilesState {
  std::mutex mutex;
  OpenedFiles files;
};

// The argument joined to the base directory by the path-join rule: an
// absolute argument replaces the base, anything else is appended after one
// "/" unless the base is empty or already ends in "/".
std::string join_to_base(const std::string& base_directory, const std::string& argument);

// What a later launch hands over as its arguments: the program path first,
// then every file argument made absolute against the launch's own folder,
// taken as the system's raw bytes.
// Without a folder (`working_directory` not absolute) a relative file
// argument is dropped, and so is a path that is not UTF-8 (it could only
// arrive altered). Options stay as they are.
std::vector<std::string> absolute_arguments(const std::vector<std::string>& arguments,
                                            const std::string& working_directory);

// True when a path stands on its own: it begins with "/".
inline bool is_absolute_path(const std::string& path) { return !path.empty() && path.front() == '/'; }

}  // namespace zarvo
