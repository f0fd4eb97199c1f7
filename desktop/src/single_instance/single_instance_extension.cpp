#include "single_instance/single_instance_extension.hpp"

#include <glib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>

#include "app_context.hpp"
#include "opened_files.hpp"
#include "single_instance/instance_lock.hpp"

namespace zarvo {
namespace {

using single_instance::Handover;

// How long the listener waits for the UI thread to take a hand-over; the
// later launch gives up after 10 s in all.
constexpr auto kUiWait = std::chrono::seconds(9);

std::vector<std::string> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all(std::istreambuf_iterator<char>(in), {});
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    auto end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

std::string own_working_directory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  std::string directory(buffer.data());
  // A folder that is not text cannot be handed over as text.
  if (!g_utf8_validate(directory.data(), static_cast<gssize>(directory.size()), nullptr)) return "";
  return directory;
}

class SingleInstanceExtension final : public shell::Extension {
 public:
  std::string name() const override { return "single-instance"; }

  void initialize(shell::AppHandle& app, const nlohmann::json&) override {
    shell::AppHandle* handle = &app;
    auto claim = single_instance::claim_instance(
        app.context().identifier, Handover{own_working_directory(), own_arguments()},
        [handle](const Handover& handover) {
          auto done = std::make_shared<std::promise<void>>();
          auto finished = done->get_future();
          handle->post_ui([handle, handover, done] {
            on_second_instance(*handle, handover.arguments, handover.working_directory);
            done->set_value();
          });
          finished.wait_for(kUiWait);
        });
    switch (claim.role) {
      case single_instance::Role::first:
        server_ = std::move(claim.server);
        break;
      case single_instance::Role::handed_over:
        std::fflush(nullptr);
        std::exit(0);
      case single_instance::Role::independent:
        break;
    }
  }

 private:
  std::unique_ptr<single_instance::InstanceServer> server_;
};

}  // namespace

std::unique_ptr<shell::Extension> single_instance_extension() {
  return std::make_unique<SingleInstanceExtension>();
}

void on_second_instance(shell::AppHandle& app, const std::vector<std::string>& arguments,
                        const std::string& working_directory) {
  std::size_t added = 0;
  {
    auto& state = app.state<OpenedFilesState>();
    std::lock_guard lock(state.mutex);
    const std::vector<std::string> files(arguments.empty() ? arguments.end() : arguments.begin() + 1,
                                         arguments.end());
    added = state.files.add_from_args(files, working_directory);
  }
  if (auto window = app.window("main")) {
    window->unminimize();
    window->set_focus();
  }
  if (added > 0) app.emit("files-opened", nullptr);
}

}  // namespace zarvo
