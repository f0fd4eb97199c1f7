// The record of every file the system asked this process to open: the queue
// the page has not taken yet, and the set of every path ever queued, which
// is all that read_opened_file may read.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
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

// The most files one launch or hand-over may queue; the rest are refused.
inline constexpr std::size_t kMaxFilesPerIntake = 200;
// The largest file the page may read: far above real PDFs, and below what
// one answer can carry without exhausting the machine's memory.
inline constexpr std::uint64_t kMaxOpenedFileBytes = 1ull << 30;

// Why a file given to the program was not queued (the page tells the user):
// our own limits, or a path that names something other than a file (a
// folder, a FIFO, a device, a socket), which reading would hang on or never
// finish. A path that names nothing leaves no trace.
enum class Refusal { too_large, too_many, not_utf8, not_a_file };
// The wire name: "too-large", "too-many", "not-utf8", "not-a-file".
const char* refusal_name(Refusal reason);

struct RefusedFile {
  std::string path;  // as UTF-8 text, a byte that is not text shown as U+FFFD
  Refusal reason;
  bool operator==(const RefusedFile&) const = default;
};

// How a later launch hands over a file whose path is not UTF-8 (it cannot
// travel as itself): this prefix and the path as displayable text. It begins
// with "-", so the intake rule never takes it as a file.
inline constexpr const char* kNotUtf8Argument = "--zarvo-not-utf8=";

class OpenedFiles {
 public:
  // Queues every argument that names an existing regular file (links
  // followed; the link's own path is kept). Arguments beginning with "-" are
  // skipped; relative ones are joined to `base_directory` (taken as they stand
  // when it is empty); a path that names nothing is dropped. A path named
  // twice is queued twice and allowed once. These are refused (recorded for
  // take_refused, once per path and call, not queued or allowed): a path that
  // names something other than a regular file, a path that is not UTF-8, a
  // file larger than kMaxOpenedFileBytes, and every entry past the first
  // kMaxFilesPerIntake of the call. Returns how many entries were appended
  // (each of a path named twice counts). The caller holds the lock.
  std::size_t add_from_args(const std::vector<std::string>& arguments,
                            const std::string& base_directory);

  // Empties the queue and answers what it held, in intake order.
  std::vector<std::string> take_pending();

  // Records a refused file (a hand-over's kNotUtf8Argument, say).
  void refuse(std::string path, Refusal reason);
  // Empties the record of refused files and answers it, in intake order.
  std::vector<RefusedFile> take_refused();
  const std::vector<RefusedFile>& refused() const { return refused_; }

  // Exact, byte-for-byte membership of `allowed`.
  bool is_allowed(const std::string& path) const { return allowed_.count(path) != 0; }
  // The file an allowed path named when it was last queued.
  std::optional<FileIdentity> identity_of(const std::string& path) const;

  const std::vector<std::string>& pending() const { return pending_; }
  // Whether a queued path names a PDF, by its ending (".pdf" in any case),
  // as the page tells a PDF among the files it is handed.
  bool pdf_pending() const;
  const std::map<std::string, FileIdentity>& allowed() const { return allowed_; }

 private:
  std::vector<std::string> pending_;
  std::map<std::string, FileIdentity> allowed_;
  std::vector<RefusedFile> refused_;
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
// argument is dropped. A path that is not UTF-8 could only arrive altered and
// name another file: when it names a regular file it travels as
// kNotUtf8Argument with its displayable text, so the running instance can
// tell the user; otherwise it is dropped. Options stay as they are.
std::vector<std::string> absolute_arguments(const std::vector<std::string>& arguments,
                                            const std::string& working_directory);

// True when a path stands on its own: it begins with "/".
inline bool is_absolute_path(const std::string& path) { return !path.empty() && path.front() == '/'; }

}  // namespace zarvo
