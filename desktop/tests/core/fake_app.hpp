// An application handle for command tests: records what commands do to the
// shell and answers the save dialog from a script. Work sent to the worker
// pool or the UI thread runs at once, on the calling thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app_context.hpp"
#include "commands/file_io.hpp"
#include "commands/print/printer.hpp"
#include "commands/save_parts.hpp"
#include "opened_files.hpp"
#include "shell/app_handle.hpp"

namespace zarvo::testing {

// Only show, unminimize and set_focus are recorded, in call order, so a test can compare calls
// with an exact sequence. The other actions leave no trace, and is_maximized stays false even
// after toggle_maximize.
struct FakeWindow : shell::Window {
  std::vector<std::string> calls;
  std::string label() const override { return "main"; }
  void show() override { calls.push_back("show"); }
  void unminimize() override { calls.push_back("unminimize"); }
  void set_focus() override { calls.push_back("set_focus"); }
  void minimize() override {}
  void toggle_maximize() override {}
  bool is_maximized() const override { return false; }
  void set_title(const std::string&) override {}
  void close() override {}
  void destroy() override {}
  void start_dragging() override {}
};

// Records what it was asked to print and answers at once.
struct FakePrinter : print::Printer {
  // The request is stored before done runs, so the callback already finds it in printed. done is
  // called before print returns, with the error text only when answer is empty.
  void print(shell::AppHandle&, print::PrintRequest request, print::PrintDone done) override {
    printed.push_back(std::move(request));
    done(answer, answer ? "" : "no printer");
  }
  std::vector<print::PrintRequest> printed;
  // Reset this to nullopt to make each later print report "no printer".
  std::optional<print::PrintOutcome> answer = print::PrintOutcome::printed;
};

class FakeApp : public shell::AppHandle {
 public:
  FakeApp() : context_(table_) {
    context_.identifier = "app.test.fake";
    context_.version = "0.3.14";
  }

  // Lets a test change the context that commands read through the const context().
  AppContext& mutable_context() { return context_; }
  const AppContext& context() const override { return context_; }
  std::filesystem::path executable_path() const override { return executable; }

  // The mutex guards both emitted and callbacks; take it to read either while another thread may
  // still be writing.
  void emit(const std::string& event, const nlohmann::json& payload) override {
    std::lock_guard lock(mutex);
    emitted.push_back({{"event", event}, {"payload", payload}});
  }
  // Takes no lock itself, since emit locks the same non-recursive mutex. The label is dropped, so
  // emitted looks the same for both calls.
  void emit_to(const std::string&, const std::string& event, const nlohmann::json& payload) override {
    emit(event, payload);
  }
  // Payloads with the same id gather in order of arrival, whichever web view they were meant for.
  void run_callback(const std::string&, std::uint64_t id, const nlohmann::json& payload) override {
    std::lock_guard lock(mutex);
    callbacks[id].push_back(payload);
  }
  std::shared_ptr<shell::Window> window(const std::string& label) override {
    return label == "main" ? main_window : nullptr;
  }
  void post_ui(std::function<void()> fn) override { fn(); }
  // fn has finished when this returns, so a caller holding a non-recursive lock that fn also takes
  // would deadlock.
  void spawn(std::function<void()> fn) override { fn(); }
  // The options are recorded even when there is no path to give. The answer is not used up:
  // repeated calls get the same one until the test changes it.
  std::optional<std::filesystem::path> save_dialog(const shell::SaveDialogOptions& options) override {
    dialogs.push_back(options);
    return dialog_answer;
  }
  void message_dialog(const shell::MessageDialogOptions&, std::function<void(bool)> done) override {
    done(true);
  }
  std::optional<std::string> copy_image_to_clipboard(const std::vector<std::uint8_t>& png) override {
    clipboard.assign(png.begin(), png.end());
    return std::nullopt;
  }
  // The number returned is the count after adding: 1 for the first call, 2 for the second. Entry n
  // is therefore chooser_armings[n - 1].
  std::uint64_t hand_over_through_chooser(const std::string& label, std::vector<std::string> paths) override {
    chooser_armings.emplace_back(label, std::move(paths));
    return chooser_armings.size();
  }
  void exit(int) override {}
  std::string restart() override { return "restart is not available in tests"; }
  // Matches the exact type asked for: the printer is found under print::Printer, not FakePrinter.
  // A null printer gives the same result as an unknown type.
  std::shared_ptr<void> state_of(std::type_index type) const override {
    if (type == std::type_index(typeid(OpenedFilesState))) return opened;
    if (type == std::type_index(typeid(print::Printer))) return printer;
    if (type == std::type_index(typeid(SaveParts))) return save_parts;
    return nullptr;
  }

  std::mutex mutex;
  std::string clipboard;
  std::vector<nlohmann::json> emitted;
  std::map<std::uint64_t, std::vector<nlohmann::json>> callbacks;
  std::vector<shell::SaveDialogOptions> dialogs;
  // What hand_over_through_chooser was given, by web view label.
  std::vector<std::pair<std::string, std::vector<std::string>>> chooser_armings;
  std::optional<std::filesystem::path> dialog_answer;
  std::shared_ptr<FakeWindow> main_window = std::make_shared<FakeWindow>();
  std::shared_ptr<OpenedFilesState> opened = std::make_shared<OpenedFilesState>();
  std::shared_ptr<SaveParts> save_parts = std::make_shared<SaveParts>();
  // The managed printer; null: the application has none.
  std::shared_ptr<FakePrinter> printer = std::make_shared<FakePrinter>();
  std::string executable = "/nonexistent/zarvo-pdf";

 private:
  // Must stay declared above context_, whose constructor receives it, because members are
  // initialised in declaration order.
  assets::AssetTable table_{};
  AppContext context_;
};

// Runs one call through `handler` and answers what the page would receive.
template <class Handler>
shell::InvokeReply invoke(Handler&& handler, shell::InvokeRequest request, bool* handled = nullptr) {
  // Shared with the responder's lambda, so the slot outlives this function if a handler keeps the
  // responder.
  auto reply = std::make_shared<std::optional<shell::InvokeReply>>();
  shell::Invoke call{std::move(request), shell::Responder([reply](shell::InvokeReply r) { *reply = std::move(r); })};
  const bool taken = handler(call);
  if (handled) *handled = taken;
  // Drops whatever the handler left in call, responder included, before the reply is examined.
  call = shell::Invoke{};
  // An empty slot means the responder has not run by now, whatever handler returned.
  if (!*reply) return shell::InvokeReply::reject("<no answer>");
  return **reply;
}

// The "main" label matches FakeWindow, so FakeApp::window finds a window for it.
inline shell::InvokeRequest json_call(std::string command, nlohmann::json args = nlohmann::json::object()) {
  shell::InvokeRequest request;
  request.command = std::move(command);
  request.window_label = "main";
  request.webview_label = "main";
  request.origin = "zarvo://localhost";
  request.content_type = "application/json";
  request.args = std::move(args);
  return request;
}

inline shell::InvokeRequest raw_call(std::string command, std::string body,
                                     std::map<std::string, std::string> headers) {
  auto request = json_call(std::move(command));
  request.raw = true;
  request.content_type = "application/octet-stream";
  request.body.assign(body.begin(), body.end());
  request.headers = std::move(headers);
  // Replaces the empty object that json_call put there with JSON null, as the data travels in
  // body.
  request.args = nullptr;
  return request;
}

}  // namespace zarvo::testing
