#include "opened_files.hpp"

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>

namespace zarvo {

std::string join_to_base(const std::string& base_directory, const std::string& argument) {
  if (!argument.empty() && argument.front() == '/') return argument;
  if (base_directory.empty()) return argument;
  if (base_directory.back() == '/') return base_directory + argument;
  return base_directory + "/" + argument;
}

std::vector<std::string> absolute_arguments(const std::vector<std::string>& arguments,
                                            const std::string& working_directory) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (i == 0 || (!argument.empty() && argument.front() == '-')) {
      result.push_back(argument);
      continue;
    }
    if (!is_absolute_path(argument) && !is_absolute_path(working_directory)) continue;
    std::string path = join_to_base(working_directory, argument);
    // The page knows paths as UTF-8 text; anything else would arrive altered
    // and could name another file.
    if (g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr)) result.push_back(std::move(path));
  }
  return result;
}

std::optional<FileIdentity> OpenedFiles::identity_of(const std::string& path) const {
  auto it = allowed_.find(path);
  if (it == allowed_.end()) return std::nullopt;
  return it->second;
}

std::size_t OpenedFiles::add_from_args(const std::vector<std::string>& arguments,
                                       const std::string& base_directory) {
  std::size_t added = 0;
  for (const std::string& argument : arguments) {
    if (added == kMaxFilesPerIntake) break;
    if (!argument.empty() && argument.front() == '-') continue;
    const std::string path = join_to_base(base_directory, argument);
    // The page knows paths as UTF-8 text; anything else cannot reach it.
    if (!g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr)) continue;
    // Regular files only: a FIFO or a device would hang or never end when read.
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    allowed_[path] = FileIdentity{info.st_dev, info.st_ino};
    if (std::find(pending_.begin(), pending_.end(), path) != pending_.end()) continue;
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
