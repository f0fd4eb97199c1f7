/*
 * Reads the kernel's link to the running executable, enlarging the buffer until the whole path
 * fits.
 */
#include "platform/executable.hpp"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/os_error.hpp"

namespace zarvo {

Outcome<std::string> current_exe_path() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return fail(last_os_error_text());
    // readlink cuts a long path without an error, so a completely filled buffer may be incomplete
    // and is doubled, 4096 to 8192.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(n));
      // A replaced executable is reported with this suffix by the kernel.
      const std::string deleted = " (deleted)";
      // The access check keeps a file whose real name ends this way.
      if (path.size() > deleted.size() &&
          path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0 &&
          access(path.c_str(), F_OK) != 0) {
        path.resize(path.size() - deleted.size());
      }
      return path;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace zarvo
