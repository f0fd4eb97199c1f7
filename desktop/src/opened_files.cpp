#include "opened_files.hpp"

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "platform/glib_ptr.hpp"

namespace zarvo {

namespace {

bool is_utf8(const std::string& text) { return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr); }

std::string displayable(const std::string& path) {
  return platform::take_string(g_utf8_make_valid(path.data(), static_cast<gssize>(path.size())));
}

bool names_regular_file(const std::string& path, struct stat& info) {
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

const char* refusal_name(Refusal reason) {
  switch (reason) {
    case Refusal::too_large: return "too-large";
    case Refusal::too_many: return "too-many";
    case Refusal::not_utf8: return "not-utf8";
    case Refusal::not_a_file: return "not-a-file";
  }
  return "";
}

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
    // and could name another file, so only its name travels, to be told.
    if (is_utf8(path)) {
      result.push_back(std::move(path));
      continue;
    }
    struct stat info {};
    if (names_regular_file(path, info)) result.push_back(kNotUtf8Argument + displayable(path));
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
  // A file named many times in one call is told once, however often it was refused.
  std::set<std::string> refused_here;
  const auto refuse_once = [&](std::string path, Refusal reason) {
    if (refused_here.insert(path).second) refuse(std::move(path), reason);
  };
  for (const std::string& argument : arguments) {
    if (argument.empty() || argument.front() == '-') continue;
    const std::string path = join_to_base(base_directory, argument);
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) continue;
    // The page knows paths as UTF-8 text; anything else cannot reach it.
    const bool text = is_utf8(path);
    // Regular files only: a FIFO or a device would hang or never end when
    // read, a folder is not a document.
    if (!S_ISREG(info.st_mode)) {
      refuse_once(text ? path : displayable(path), Refusal::not_a_file);
      continue;
    }
    if (!text) {
      refuse_once(displayable(path), Refusal::not_utf8);
      continue;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxOpenedFileBytes) {
      refuse_once(path, Refusal::too_large);
      continue;
    }
    if (added == kMaxFilesPerIntake) {
      refuse_once(path, Refusal::too_many);
      continue;
    }
    // Named twice, a file is queued twice (a file merged with itself) and
    // allowed once.
    allowed_[path] = FileIdentity{info.st_dev, info.st_ino};
    pending_.push_back(path);
    ++added;
  }
  return added;
}

void OpenedFiles::refuse(std::string path, Refusal reason) { refused_.push_back({std::move(path), reason}); }

std::vector<RefusedFile> OpenedFiles::take_refused() {
  std::vector<RefusedFile> taken;
  taken.swap(refused_);
  return taken;
}

bool OpenedFiles::pdf_pending() const {
  return std::any_of(pending_.begin(), pending_.end(), [](const std::string& path) {
    return path.size() >= 4 && g_ascii_strcasecmp(path.c_str() + path.size() - 4, ".pdf") == 0;
  });
}

std::vector<std::string> OpenedFiles::take_pending() {
  std::vector<std::string> taken;
  taken.swap(pending_);
  return taken;
}

}  // namespace zarvo
