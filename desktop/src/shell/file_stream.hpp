// A stream over an open regular file, for answering a file's bytes without
// holding them: each read takes the next bytes from the file (through the
// system's file cache). It is always readable, so WebKit's reading of an
// answer never waits on a thread for it.
#pragma once

#include <gio/gio.h>

#include <cstdint>

namespace zarvo::shell {

// Takes `fd` over (closed with the stream); reads `length` bytes from offset 0
// and then ends, even if the file has grown since.
GInputStream* file_range_stream_new(int fd, std::uint64_t length);

}  // namespace zarvo::shell
