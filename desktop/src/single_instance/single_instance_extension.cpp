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

// This launch's folder as the system names it, in raw bytes ("" when unknown).
std::string own_working_directory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

// The hand-over of this launch: its file arguments already absolute, so the
// running instance never resolves them against a folder of its own.
Handover own_handover() {
  std::string directory = own_working_directory();
  auto arguments = absolute_arguments(own_arguments(), directory);
  // A folder that is not text cannot travel as text; the paths no longer need it.
  if (!g_utf8_validate(directory.data(), static_cast<gssize>(directory.size()), nullptr)) directory = "/";
  return Handover{directory, std::move(arguments)};
}

class SingleInstanceExtension final : public shell::Extension {
 public:
  std::string name() const override { return "single-instance"; }

  void initialize(shell::AppHandle& app, const nlohmann::json&) override {
    shell::AppHandle* handle = &app;
    auto claim = single_instance::claim_instance(
        app.context().identifier, own_handover(),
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
  bool refused = false;
  {
    auto& state = app.state<OpenedFilesState>();
    std::lock_guard lock(state.mutex);
    std::vector<std::string> files(arguments.empty() ? arguments.end() : arguments.begin() + 1,
                                   arguments.end());
    // A relative path means nothing without the sender's folder.
    if (!is_absolute_path(working_directory)) {
      std::erase_if(files, [](const std::string& f) { return !f.empty() && f.front() != '-' && !is_absolute_path(f); });
    }
    // Files whose path is not text reach us only by name, to be told.
    const std::string marker = kNotUtf8Argument;
    for (const auto& file : files)
      if (file.starts_with(marker)) state.files.refuse(file.substr(marker.size()), Refusal::not_utf8);
    added = state.files.add_from_args(files, working_directory);
    refused = !state.files.refused().empty();
  }
  if (auto window = app.window("main")) {
    window->unminimize();
    window->set_focus();
  }
  // Refused files are told by the page when it takes the queue.
  if (added > 0 || refused) app.emit("files-opened", nullptr);
}

}  // namespace zarvo
