// Assembling and running the application.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "shell/app_handle.hpp"
#include "shell/ipc.hpp"

namespace zarvo {
struct AppContext;
}

namespace zarvo::shell {

// The setup step: runs once on the UI thread when the loop is ready. Returns an
// error text to stop start-up.
using SetupFn = std::function<std::optional<std::string>(AppHandle&)>;
// The application's command handler: runs on the UI thread for every call that
// is not "plugin:...". Returns false when it does not know the command (the call
// is then rejected with "Command <name> not found" and must be left untouched).
using CommandHandler = std::function<bool(AppHandle&, Invoke&)>;

class Builder {
 public:
  Builder();
  ~Builder();
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  Builder& plugin(std::unique_ptr<Extension> extension);
  template <class T>
  Builder& manage(std::shared_ptr<T> state) {
    return manage_erased(std::type_index(typeid(T)), std::static_pointer_cast<void>(std::move(state)));
  }
  Builder& setup(SetupFn fn);
  Builder& invoke_handler(CommandHandler fn);
  // The commands whose raw body the handler takes as it comes (a
  // BodyStream in the call) instead of read whole first.
  Builder& streamed_bodies(std::set<std::string> commands);

  // Builds the application from `context` and runs the event loop on this
  // (the main) thread. Does not return: the process exits with the loop's code,
  // or with 101 after a fatal error ("error while running Zarvo PDF: ...",
  // "Failed to setup app: error encountered during setup hook: ...").
  [[noreturn]] void run(std::unique_ptr<AppContext> context);

  struct Parts;

 private:
  Builder& manage_erased(std::type_index type, std::shared_ptr<void> state);
  std::unique_ptr<Parts> parts_;
};

}  // namespace zarvo::shell
