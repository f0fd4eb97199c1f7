// The builder that gathers the shell's parts, the fatal end of the process,
// and the process's own command line.
#include "shell/builder.hpp"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "shell/builder_parts.hpp"
#include "shell/runtime.hpp"

namespace zarvo::shell {

// _exit skips exit handlers and static destructors, and stdio buffers with them, so both streams
// are flushed by hand first.
void fatal_error(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  _exit(101);
}



Builder::Builder() : parts_(std::make_unique<Parts>()) {}
Builder::~Builder() = default;
Builder& Builder::plugin(std::unique_ptr<Extension> extension) {
  parts_->extensions.push_back(std::move(extension));
  return *this;
}
// A second state of the same type replaces the first. The pointer has lost its type here, so
// `type` must name the real one: AppHandle::state casts back by it without a check.
Builder& Builder::manage_erased(std::type_index type, std::shared_ptr<void> state) {
  parts_->states[type] = std::move(state);
  return *this;
}
Builder& Builder::setup(SetupFn fn) {
  parts_->setup = std::move(fn);
  return *this;
}
Builder& Builder::invoke_handler(CommandHandler fn) {
  parts_->handler = std::move(fn);
  return *this;
}

Builder& Builder::streamed_bodies(std::set<std::string> commands) {
  parts_->streamed_bodies = std::move(commands);
  return *this;
}

// Each argument in the kernel's record ends with a NUL, so empty ones survive: "app\0\0x\0" gives
// "app", "" and "x". An unreadable record gives an empty list.
std::vector<std::string> process_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all(std::istreambuf_iterator<char>(in), {});
  std::vector<std::string> out;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    out.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace zarvo::shell
