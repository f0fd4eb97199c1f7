/*
 * Gives tests a scratch folder that is removed with its object, whole-file reading and writing,
 * and ways to run code in a child process. ask_fresh_process builds on in_child: the forked child
 * sets its environment and then executes this same test program with --ask, so the answer comes
 * back as an exit code.
 */
#include "temp_dir.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zarvo::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zarvo-core-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the path is read from the pattern only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Give back write access where a test took it away, so everything goes.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Links are left out because both calls follow them, and a link could lead to a folder outside
    // this one.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  // The walk above doesn't yield the top folder itself.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void write_text(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that can't be opened reads as an empty string, not as an error.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

int in_child(const std::function<int()>& body) {
  const pid_t child = fork();
  // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
  // otherwise run or be written twice.
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal answers 128, whichever signal it was.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

int ask_fresh_process(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment) {
  return in_child([&] {
    // putenv keeps the pointer, so the strings must live until execv. This runs in the child, so
    // the parent's environment is unchanged.
    for (const auto& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    // Comes after the entries, so a value passed for this variable is removed too.
    unsetenv("XDG_CURRENT_DESKTOP");
    std::vector<char*> argv{const_cast<char*>("zarvo_core_tests"), const_cast<char*>("--ask")};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    return 127;
  });
}

}  // namespace zarvo::testing
