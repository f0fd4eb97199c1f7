// Writing and reading whole files for the file commands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "opened_files.hpp"
#include "product_name.hpp"
#include "platform/outcome.hpp"

namespace zarvo {

inline const std::string kFileTooLargeText =
    std::string("the file is larger than 1 GiB, the most ") + kProductName + " can open";
inline const std::string kNotTheOpenedFileText = std::string("only files opened with ") + kProductName + " can be read";
inline constexpr const char* kNotARegularFileText =
    "the chosen file is not a regular file (it is a device, a pipe or a socket); nothing was written";

// The place a save goes to, fixed when the person chose it: the folder, open
// as a descriptor, and the file's name in it. Every later step names the file
// relative to that descriptor, so nothing done to the folder's path after the
// choice (a folder, or any folder above it, swapped for a link) can send the
// save elsewhere.
class SaveTarget {
 public:
  SaveTarget(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}
  ~SaveTarget();
  SaveTarget(SaveTarget&& other) noexcept : folder_(other.folder_), name_(std::move(other.name_)) { other.folder_ = -1; }
  SaveTarget(const SaveTarget&) = delete;
  SaveTarget& operator=(const SaveTarget&) = delete;
  SaveTarget& operator=(SaveTarget&&) = delete;
  int folder() const { return folder_; }
  const std::string& name() const { return name_; }

 private:
  int folder_;
  std::string name_;
};

// The file a save to `chosen` replaces, with the links of the person's choice
// resolved now: a link as target is followed to the file it names (through
// every link of a chain, even to a file that does not exist yet; the link
// stays), and the folder's path is made canonical. Called once, when the
// choice is made. A folder that does not exist leaves the path as it is.
std::string resolve_chosen_path(const std::string& chosen);

// Opens the folder of a resolved path, one component after another from the
// root, following no link: a link anywhere in it (put there since the choice
// was resolved) fails with ELOOP's text, a component that is not a folder
// with ENOTDIR's. Errors are os error texts.
Outcome<SaveTarget> open_save_target(const std::string& resolved);

// Writes `bytes` to the target through a temporary file in its folder that
// then replaces the target, so a failed write never destroys the file being
// replaced. The temporary file has no name until it is complete (where the
// file system allows), so nothing of a save outlives it, however the save or
// the program ends. An existing target keeps its mode; a new file gets 0666 less the
// umask. The kind of the file replaced is checked in the step that replaces
// it: the new file takes the name only when nothing holds it, or trades
// places with what holds it, and a device, a FIFO, a socket, a folder or a
// link found there is put back as it was and the save refused
// (kNotARegularFileText; EISDIR's and ELOOP's texts for a folder and a
// link). A file whose folder refuses new files but which may itself be
// written is written over in place. Errors are os error texts
// ("... (os error N)"), or "failed to write whole buffer" when a write takes
// no byte.
Outcome<Done> write_file_replacing(const SaveTarget& target, std::string_view bytes);

// Writes a file's whole body to `fd` at its current offset, as it comes (a
// body read from a stream is never held whole); answers how many bytes it
// wrote, or the failure's text.
using BodyWriter = std::function<Outcome<std::uint64_t>(int fd)>;

// Writes every byte to `fd` (a write taking none fails with "failed to write
// whole buffer"; os error texts otherwise).
Outcome<Done> write_all_bytes(int fd, std::string_view bytes);

// The writer of bytes held in memory; `bytes` must outlive it.
BodyWriter bytes_writer(std::string_view bytes);

// The same with the body given by its writer (in place, when the file is
// written over, the writer is called again only to put the old bytes back).
Outcome<Done> write_file_replacing(const SaveTarget& target, const BodyWriter& body);

// The three steps at once, for a path chosen just now (resolved, opened, written).
Outcome<Done> write_file_replacing(const std::string& target, std::string_view bytes);

// A regular file opened for reading, with its length and modification time
// (whole milliseconds since the Unix epoch) when it was opened.
struct OpenedRegularFile {
  int fd = -1;  // the caller's to close
  std::uint64_t length = 0;
  std::int64_t modified_ms = 0;
};

// Opens a regular file for reading, with the checks and errors of
// read_regular_file, without reading it.
Outcome<OpenedRegularFile> open_regular_file(const std::string& path, const FileIdentity* expected = nullptr,
                                             std::uint64_t max_bytes = kMaxOpenedFileBytes);

// Reads a whole regular file. A path that is not a regular file (checked on
// the opened descriptor, so a swap after any earlier test is caught) fails
// like the system would: a directory with EISDIR's text, anything else with
// EINVAL's. `modified_ms`, when given, receives the file's modification time
// in whole milliseconds since the Unix epoch, taken from the same descriptor
// once the bytes are read.
//
// A file larger than `max_bytes` is refused with kFileTooLargeText, and so is
// one whose bytes cannot be held in memory. With `expected`, a file that is
// not the one recorded (device and inode of the opened descriptor) is refused
// with kNotTheOpenedFileText.
Outcome<std::vector<unsigned char>> read_regular_file(const std::string& path,
                                                      std::int64_t* modified_ms = nullptr,
                                                      const FileIdentity* expected = nullptr,
                                                      std::uint64_t max_bytes = kMaxOpenedFileBytes);

}  // namespace zarvo
