// Writing and reading whole files for the file commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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

// Writes `bytes` to `target` through a temporary file in the same folder that
// then replaces the target, so a failed write never destroys the file being
// replaced. An existing target keeps its mode; a new file gets 0666 less the
// umask. A link as target is followed: the file it names is replaced and the
// link stays. The folder of the file replaced is opened once, without
// following a link (one there fails with ENOTDIR's text), and every step
// after names the file relative to it, so a folder swapped meanwhile cannot
// redirect the write. A target that exists and is not a regular file once
// links are followed (a device, a FIFO, a socket) is refused with
// kNotARegularFileText and left as it is. A file whose folder refuses new
// files but which may itself be written is written over in place. Errors are
// os error texts ("... (os error N)"), or "failed to write whole buffer" when
// a write takes no byte.
Outcome<Done> write_file_replacing(const std::string& target, std::string_view bytes);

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
