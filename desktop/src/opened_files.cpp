#include "opened_files.hpp"

#include <glib.h>
#include <sys/stat.h>

namespace zarvo {

std::string join_to_base(const std::string& base_directory, const std::string& argument) {
  if (!argument.empty() && argument.front() == '/') return argument;
  if (base_directory.empty()) return argument;
  if (base_directory.back() == '/') return base_directory + argument;
  return base_directory + "/" + argument;
}

std::size_t OpenedFiles::add_from_args(const std::vector<std::string>& arguments,
                                       const std::string& base_directory) {
  std::size_t added = 0;
  for (const std::string& argument : arguments) {
    if (!argument.empty() && argument.front() == '-') continue;
    const std::string path = join_to_base(base_directory, argument);
    // The page knows paths as UTF-8 text; anything else cannot reach it.
    if (!g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr)) continue;
    // Regular files only: a FIFO or a device would hang or never end when read.
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    allowed_.insert(path);
    pending_.push_back(path);
    ++added;
  }
  return added;
}

std::vector<std::string> OpenedFiles::take_pending() {
  std::vector<std::string> taken;
  taken.swap(pending_);
  return taken;
}

}  // namespace zarvo
