/*
 * Runs the application: one object owns the windows, the worker pool and the exit code, and links
 * extensions and commands with GTK and WebKit. Start-up has a fixed order: extensions, GTK, the
 * web context, then the setup hook as a task on the main loop. A page's call enters through the
 * scheme handlers and is routed with lookups into the window map; events go back as scripts
 * evaluated in windows with a matching listener. The map has no lock, so other threads reach it
 * through tasks posted to the loop. Quitting the loop ends the process with the stored exit code.
 */
#include "shell/runtime.hpp"

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <thread>

#include "platform/child_preload.hpp"
#include "shell/builder.hpp"
#include "shell/builder_parts.hpp"
#include "shell/clipboard.hpp"
#include "shell/command_router.hpp"
#include "shell/event_listeners.hpp"
#include "shell/ipc_scheme.hpp"
#include "shell/native_dialogs.hpp"
#include "shell/test_hooks.hpp"
#include "shell/web_context.hpp"
#include "shell/web_process_guard.hpp"
#include "shell/web_window.hpp"
#include "shell/worker_pool.hpp"

namespace zarvo::shell {

namespace {

// Returns an empty string when the link cannot be read. readlink cuts a long path silently and
// adds no terminator, so a result that fills the buffer may be incomplete: 4095 bytes are
// accepted, 4096 lead to another try with 8192.
std::string read_proc_exe() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}


// Commands and extensions see this object as AppHandle, the windows it builds see it as
// WindowEvents. It lives until the process ends, which is why posted tasks and signal handlers may
// hold a plain `this`.
class Runtime final : public AppHandle, public WindowEvents {
 public:
  Runtime(std::unique_ptr<AppContext> context, std::unique_ptr<Builder::Parts> parts)
      : context_(std::move(context)), parts_(std::move(parts)) {
    // Read at start, because Linux adds " (deleted)" to the link's text once the file is removed
    // or replaced on disk, and a restart would then look for a path that does not exist.
    exe_ = read_proc_exe();
    args_ = process_arguments();
    // The constructing thread counts as the UI thread, so it must be the one that later runs the
    // main loop.
    ui_thread_ = std::this_thread::get_id();
  }

  // ---- AppHandle ----
  const AppContext& context() const override { return *context_; }
  std::filesystem::path executable_path() const override { return exe_; }

  void emit(const std::string& event, const nlohmann::json& payload) override {
    // The task holds its own copies, since the caller's references may be gone by the time the
    // loop gets to it.
    post_ui([this, event, payload] { deliver(event, payload, std::nullopt); });
  }
  void emit_to(const std::string& label, const std::string& event, const nlohmann::json& payload) override {
    post_ui([this, label, event, payload] { deliver(event, payload, label); });
  }
  void run_callback(const std::string& label, std::uint64_t id, const nlohmann::json& payload) override {
    post_ui([this, label, id, payload] {
      // The window is looked up when the task runs, not when it is posted; if it was closed in
      // between, the callback is dropped.
      auto it = windows_.find(label);
      if (it != windows_.end()) evaluate(*it->second, callback_script(id, payload));
    });
  }
  std::shared_ptr<Window> window(const std::string& label) override {
    // Reads the map directly instead of posting, so the call belongs on the UI thread. An unknown
    // label gives null.
    auto it = windows_.find(label);
    if (it == windows_.end()) return nullptr;
    return std::make_shared<GtkWindowHandle>(it->second);
  }
  void post_ui(std::function<void()> fn) override {
    // g_idle_add_full may be called from any thread but takes only a plain pointer, so the
    // function moves to the heap and the destroy notifier frees it after its single run.
    auto* heap = new std::function<void()>(std::move(fn));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* f = static_cast<std::function<void()>*>(data);
          // An exception must not unwind through GLib's C frames; it is printed and the loop goes
          // on.
          try {
            (*f)();
          } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", kProductName, e.what());
          }
          return G_SOURCE_REMOVE;
        },
        heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }
  void spawn(std::function<void()> fn) override { pool_.spawn(std::move(fn)); }

  // Blocks the calling worker until the user has answered: the dialog is shown by a posted task,
  // which hands the result back through the promise. A test answer returns before the thread
  // check, so it works on any thread.
  std::optional<std::filesystem::path> save_dialog(const SaveDialogOptions& options) override {
    test_hooks::timeline("shell: save dialog opened for " + options.suggested_name);
    if (auto hooked = test_hooks::save_answer(options)) {
      test_hooks::timeline("shell: save dialog answered");
      return *hooked;
    }
    // Waiting here on the UI thread would stop the very loop that has to show the dialog, and
    // neither would ever finish.
    if (std::this_thread::get_id() == ui_thread_) throw std::logic_error("save_dialog called on the UI thread");
    // Shared because std::function needs a copyable callable and a promise can only be moved.
    auto promise = std::make_shared<std::promise<std::optional<std::filesystem::path>>>();
    auto answer = promise->get_future();
    post_ui([this, options, promise] { show_save_dialog(owner_of(options.owner_label), options, promise); });
    auto chosen = answer.get();
    test_hooks::timeline("shell: save dialog answered");
    return chosen;
  }

  void message_dialog(const MessageDialogOptions& options, std::function<void(bool)> done) override {
    if (auto hooked = test_hooks::message_answer(options)) {
      bool yes = *hooked;
      // Even a ready answer goes through the loop, so `done` does not run before this method has
      // returned to a caller on the UI thread.
      post_ui([done = std::move(done), yes] { if (done) done(yes); });
      return;
    }
    post_ui([this, options, done = std::move(done)]() mutable {
      show_message_dialog(owner_of(options.owner_label), options, std::move(done));
    });
  }

  std::optional<std::string> copy_image_to_clipboard(const std::vector<std::uint8_t>& png) override {
    return copy_png_to_clipboard(png);
  }

  GtkWindow* dialog_parent(const std::string& label) override { return owner_of(label); }

  std::uint64_t hand_over_through_chooser(const std::string& label, std::vector<std::string> paths) override {
    auto it = windows_.find(label);
    // The `shell::` prefix is needed: without it the name would find this method and not the free
    // function. 0 stands for an unknown window.
    return it == windows_.end() ? 0 : shell::hand_over_through_chooser(it->second, std::move(paths));
  }

  void exit(int code) override {
    // gtk_main_quit only ends the loop and carries no code, so the code is stored first for run()
    // to pick up.
    post_ui([this, code] {
      exit_code_ = code;
      gtk_main_quit();
    });
  }

  // Comes back only on failure, with the reason, since a successful execv replaces the process.
  std::string restart() override {
    if (exe_.empty()) return "the executable's path is unknown";
    std::vector<char*> argv;
    // The pointers refer to the strings in args_, which must stay unchanged until execv; the list
    // has to end with a null pointer.
    for (auto& a : args_) argv.push_back(a.data());
    if (argv.empty()) argv.push_back(exe_.data());
    argv.push_back(nullptr);
    // execv discards whatever stdio still has buffered, so it is written out first.
    std::fflush(stdout);
    std::fflush(stderr);
    restore_preload();
    execv(exe_.c_str(), argv.data());
    // Still this program: its children go on loading the guard.
    guard_web_processes();
    return std::string(std::strerror(errno)) + " (os error " + std::to_string(errno) + ")";
  }

  std::shared_ptr<void> state_of(std::type_index type) const override {
    auto it = parts_->states.find(type);
    return it == parts_->states.end() ? nullptr : it->second;
  }

  // ---- start ----
  [[noreturn]] void run() {
    test_hooks::timeline("shell: run");
    // Extensions first: a second launch hands over before any window system work.
    for (auto& ext : parts_->extensions) {
      const std::string name = ext->name();
      // An extension without an entry in the configuration is initialized with JSON null.
      const nlohmann::json settings = context_->plugins.contains(name) ? context_->plugins[name] : nlohmann::json();
      try {
        ext->initialize(*this, settings);
      } catch (const std::exception& e) {
        fatal_error(std::string("error while running ") + kProductName + ": " + e.what());
      }
    }
    test_hooks::timeline("shell: extensions ready");
    // The name a window the program leaves untitled bears (GTK's own questions).
    g_set_application_name(kProductName);
    // GTK takes the system's language here (setlocale), for its own words too.
    if (!gtk_init_check(nullptr, nullptr))
      fatal_error(std::string("error while running ") + kProductName +
                  ": failed to initialize GTK (is a display available?)");
    test_hooks::timeline("shell: display open");
    init_web_context();
    test_hooks::timeline("shell: web context");
    // Posted so that setup runs inside the running loop, with the web context already there for
    // the windows it creates. Both a returned text and an exception end the process.
    post_ui([this] {
      test_hooks::timeline("shell: loop ready, setup");
      if (!parts_->setup) return;
      std::optional<std::string> error;
      try {
        error = parts_->setup(*this);
      } catch (const std::exception& e) {
        error = e.what();
      }
      if (error) fatal_error("Failed to setup app: error encountered during setup hook: " + *error);
    });
    gtk_main();
    std::fflush(stdout);
    std::fflush(stderr);
    // Leaves through std::exit instead of returning, so this object's destructor does not run.
    std::exit(exit_code_);
  }

  std::optional<std::string> create_window(const WindowSettings& s, const std::optional<std::string>& browser_args) {
    // Labels are the map's keys and the address for events, so a second window with the same one
    // is refused before anything is built.
    if (windows_.count(s.label)) return "a window with the label " + s.label + " already exists";
    std::string error;
    const WebViewSetup setup{web_context_, automation_, &context_->default_icon};
    auto w = build_web_window(s, browser_args, setup, *this, error);
    if (!w) return error;
    test_hooks::timeline("shell: window built");
    // Registered before the page is opened: calls from the page are matched to their window
    // through this map, and an early one would otherwise come from an empty label.
    windows_[s.label] = w;
    open_web_window(*w, s);
    test_hooks::timeline("shell: page asked for, window shown");
    return std::nullopt;
  }

 private:
  // ---- web context and schemes ----
  void init_web_context() {
    automation_ = test_hooks::automation_requested();
    WebContextHandlers handlers;
    handlers.page_request = [this](WebKitURISchemeRequest* request) { answer_page_request(request, *context_, *this); };
    handlers.ipc_request = [this](WebKitURISchemeRequest* request) {
      handle_ipc_request(request, label_of(webkit_uri_scheme_request_get_web_view(request)),
                         [this](Invoke& call) { dispatch(call); },
                         [this](std::function<void()> fn) { post_ui(std::move(fn)); },
                         [this](const std::string& command) { return parts_->streamed_bodies.count(command) != 0; });
    };
    handlers.automation_view = [this]() -> WebKitWebView* {
      auto it = windows_.find("main");
      return it == windows_.end() ? nullptr : it->second->view;
    };
    web_context_ = create_web_context(context_->identifier, automation_, std::move(handlers));
#ifdef ZARVO_TEST_HOOKS
    use_test_download_origin(web_context_, *context_);
#endif
    // The page saves through the save dialog only: a download it starts
    // (a link to data it made, a document's link) would be written where
    // nobody chose, so it is cancelled.
    g_signal_connect(web_context_, "download-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer) {
                       webkit_download_cancel(download);
                     }),
                     nullptr);
  }

  std::string label_of(WebKitWebView* view) const {
    // Finds the window by comparing view pointers; a view that is no longer registered gives an
    // empty label.
    for (const auto& [label, w] : windows_)
      if (w->view == view) return label;
    return {};
  }

  // ---- routing ----
  void dispatch(Invoke& call) {
    const CommandRoutes routes{
        *this,
        *context_,
        parts_->extensions,
        parts_->handler,
        [this](const std::string& label) -> ListenerTable* {
          // The pointer leads into the window's own entry and is good only while that window
          // exists; null means it is gone.
          auto it = windows_.find(label);
          return it == windows_.end() ? nullptr : &it->second->listeners;
        },
        [this](const std::string& event, const nlohmann::json& payload, const std::optional<std::string>& label) {
          deliver(event, payload, label);
        },
        [this](const std::string& label) {
          auto it = windows_.find(label);
          return std::string(it == windows_.end() ? "" : gtk_window_get_title(it->second->window));
        }};
    route_command(routes, call);
  }

  void evaluate(WebWindow& w, const std::string& script) {
    // Fire and forget: with no callback given, the script's result and any error it raises are
    // dropped.
    webkit_web_view_evaluate_javascript(w.view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  }

  void deliver(const std::string& event, const nlohmann::json& payload, const std::optional<std::string>& label) {
    // Every window is visited even when a label is given; the label only goes into the matching,
    // so each listener table decides who receives a targeted event.
    for (auto& [_, w] : windows_)
      for (const auto& l : w->listeners.matching(event, label))
        evaluate(*w, callback_script(l.handler, {{"event", event}, {"id", l.id}, {"payload", payload}}));
  }

  // ---- window events ----
  bool close_requested(WebWindow& w) override {
    // With no listener for the event nobody could answer, so false is returned and nothing is
    // sent; true means the page has been told.
    if (w.listeners.matching(kCloseRequestedEvent, w.label).empty()) return false;
    deliver(kCloseRequestedEvent, nullptr, w.label);
    return true;
  }

  void window_destroyed(const std::string& label) override {
    windows_.erase(label);
    // Closing the last window ends the program with code 0.
    if (windows_.empty()) {
      exit_code_ = 0;
      gtk_main_quit();
    }
  }

  void window_resized(WebWindow& w, int width, int height) override {
    deliver(kResizedEvent, {{"width", width}, {"height", height}}, w.label);
  }

  GtkWindow* owner_of(const std::string& label) {
    auto it = windows_.find(label);
    // An unknown label gives null, and the dialog is then shown without an owner.
    return it == windows_.end() ? nullptr : it->second->window;
  }

  std::unique_ptr<AppContext> context_;
  // Kept for the whole run, because routing refers to the extensions and the handler in here on
  // each call.
  std::unique_ptr<Builder::Parts> parts_;
  std::string exe_;
  std::vector<std::string> args_;
  std::thread::id ui_thread_;
  WorkerPool pool_;
  WebKitWebContext* web_context_ = nullptr;
  bool automation_ = false;
  int exit_code_ = 0;
  // Open windows by label, for the UI thread only. An entry is added by create_window and removed
  // by window_destroyed.
  std::map<std::string, std::shared_ptr<WebWindow>> windows_;
};

}  // namespace

std::optional<std::string> create_webview_window(AppHandle& app, const WindowSettings& settings,
                                                 const std::optional<std::string>& browser_args) {
  // Another implementation of AppHandle has no window map to add to, so it gets an error text
  // instead.
  auto* rt = dynamic_cast<Runtime*>(&app);
  if (!rt) return "windows can only be created by the running shell";
  return rt->create_window(settings, browser_args);
}

void Builder::run(std::unique_ptr<AppContext> context) {
  // Never deleted, as run() does not return. The parts are moved out of the builder, which
  // therefore can run only once.
  auto* runtime = new Runtime(std::move(context), std::move(parts_));
  runtime->run();
}

}  // namespace zarvo::shell
