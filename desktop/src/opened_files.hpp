// The record of every file the system asked this process to open: the queue
// the page has not taken yet, and the set of every path ever queued, which
// is all that read_opened_file may read.
#pragma once

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace zarvo {

class OpenedFiles {
 public:
  // Queues every argument that names an existing regular file (links
  // followed; the link's own path is kept). Arguments beginning with "-" are
  // skipped; relative ones are joined to `base_directory` (taken as they stand
  // when it is empty). Arguments that are not UTF-8 are skipped. Returns how
  // many entries were appended, duplicates counted. The caller holds the lock.
  std::size_t add_from_args(const std::vector<std::string>& arguments,
                            const std::string& base_directory);

  // Empties the queue and answers what it held, in intake order.
  std::vector<std::string> take_pending();

  // Exact, byte-for-byte membership of `allowed`.
  bool is_allowed(const std::string& path) const { return allowed_.count(path) != 0; }

  const std::vector<std::string>& pending() const { return pending_; }
  const std::set<std::string>& allowed() const { return allowed_; }

 private:
  std::vector<std::string> pending_;
  std::set<std::string> allowed_;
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

}  // namespace zarvo
