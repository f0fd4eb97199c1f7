// A temporary folder for one test, removed with everything in it.
#pragma once

#include <string>
#include <string_view>
#include <functional>
#include <vector>

namespace zarvo::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

void write_text(const std::string& path, std::string_view text);
std::string read_text(const std::string& path);

// Runs `body` in a forked child and answers its exit code; for code whose
// libraries cache the environment on first use.
int in_child(const std::function<int()>& body);

// Runs this test program again with `--ask` and the arguments, the variables
// in `environment` ("NAME=value") set and XDG_CURRENT_DESKTOP unset; answers
// its exit code.
int ask_fresh_process(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment);

}  // namespace zarvo::testing
