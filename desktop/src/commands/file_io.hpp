// Writing and reading whole files for the file commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome.hpp"

namespace zarvo {

// Writes `bytes` to `target` through a temporary file in the same folder that
// then replaces the target, so a failed write never destroys the file being
// replaced. An existing target keeps its mode; a new file gets 0666 less the
// umask. A link as target is followed: the file it names is replaced and the
// link stays. A file whose folder refuses new files but which may itself be
// written is written over in place. Errors are os error texts ("... (os error N)"), or
// "failed to write whole buffer" when a write takes no byte.
Outcome<Done> write_file_replacing(const std::string& target, std::string_view bytes);

// Reads a whole regular file. A path that is not a regular file (checked on
// the opened descriptor, so a swap after any earlier test is caught) fails
// like the system would: a directory with EISDIR's text, anything else with
// EINVAL's. `modified_ms`, when given, receives the file's modification time
// in whole milliseconds since the Unix epoch, taken from the same descriptor
// once the bytes are read.
Outcome<std::vector<unsigned char>> read_regular_file(const std::string& path,
                                                      std::int64_t* modified_ms = nullptr);

}  // namespace zarvo
