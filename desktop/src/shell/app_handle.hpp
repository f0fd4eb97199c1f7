// The running application as commands and extensions see it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/outcome.hpp"
#include "shell/ipc.hpp"

namespace zarvo {
struct AppContext;
}

// GTK's window, as dialogs name their parent (declared as GTK declares it).
typedef struct _GtkWindow GtkWindow;

namespace zarvo::shell {

// Wire names of the window events the shell raises (payloads: the close request
// carries null; the resize event {width, height} in physical pixels).
inline constexpr const char* kCloseRequestedEvent = "zarvo://close-requested";
inline constexpr const char* kResizedEvent = "zarvo://resize";

// A window, found by label. Methods must be called on the UI thread.
class Window {
 public:
  virtual ~Window() = default;
  virtual std::string label() const = 0;
  virtual void show() = 0;
  virtual void unminimize() = 0;
  virtual void set_focus() = 0;
  virtual void minimize() = 0;
  virtual void toggle_maximize() = 0;
  virtual bool is_maximized() const = 0;
  virtual void set_title(const std::string& title) = 0;
  // Asks to close: reported to the page while it listens for close requests,
  // otherwise the window is destroyed.
  virtual void close() = 0;
  virtual void destroy() = 0;
  virtual void start_dragging() = 0;
};

struct FileFilter {
  std::string label;                    // e.g. "PDF"
  std::vector<std::string> extensions;  // without the dot, e.g. {"pdf"}
};

struct SaveDialogOptions {
  std::string owner_label;      // window the dialog belongs to ("" for none)
  std::string suggested_name;   // file name filled in
  std::vector<FileFilter> filters;  // empty: one "All Files" filter
  std::string default_extension;    // appended when the chosen name has none
};

enum class MessageKind { Info, Warning, Error };
enum class MessageButtons { Ok, OkCancel, YesNo };

struct MessageDialogOptions {
  std::string owner_label;
  std::string title;
  std::string message;
  MessageKind kind = MessageKind::Info;
  MessageButtons buttons = MessageButtons::Ok;
};

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // The configuration record; read-only, any thread.
  virtual const AppContext& context() const = 0;
  // Path of the running executable, captured at start.
  virtual std::filesystem::path executable_path() const = 0;

  // Emits an event to every listener of every page (any thread). Listeners
  // receive {event, id, payload}.
  virtual void emit(const std::string& event, const nlohmann::json& payload) = 0;
  // Emits to the listeners whose target is the window `label` (or Any).
  virtual void emit_to(const std::string& label, const std::string& event, const nlohmann::json& payload) = 0;
  // Runs the page callback `callback_id` of window `label` with `payload`
  // (any thread; messages to one callback arrive in the order sent). Used for
  // channels such as a download's progress.
  virtual void run_callback(const std::string& label, std::uint64_t callback_id, const nlohmann::json& payload) = 0;

  // The window with that label, or nullptr. UI thread only.
  virtual std::shared_ptr<Window> window(const std::string& label) = 0;

  // Runs `fn` on the UI thread (from any thread, in order).
  virtual void post_ui(std::function<void()> fn) = 0;
  // Runs `fn` on the worker pool; the pool grows for blocking work.
  virtual void spawn(std::function<void()> fn) = 0;

  // Shows the save dialog and waits for it; never call on the UI thread.
  // Nothing when the user cancelled.
  virtual std::optional<std::filesystem::path> save_dialog(const SaveDialogOptions& options) = 0;
  // Shows a message box (any thread); `done` runs on the UI thread when it is
  // closed, with true for Ok/Yes.
  virtual void message_dialog(const MessageDialogOptions& options, std::function<void(bool)> done) = 0;

  // Puts a PNG picture on the system clipboard. UI thread only. Answers the
  // error text, or none once the clipboard holds the picture.
  virtual std::optional<std::string> copy_image_to_clipboard(const std::vector<std::uint8_t>& png) {
    (void)png;
    return "the clipboard is not available";
  }

  // The native window that a dialog opened for the window `label` belongs to,
  // or null (the dialog then stands alone). UI thread only.
  virtual GtkWindow* dialog_parent(const std::string& label) {
    (void)label;
    return nullptr;
  }

  // Hands `paths` (files a take accepted) to the page of window `label`
  // through a file chooser the shell answers itself, so that the page holds
  // them as disk-backed Files. The number its chosen-files event will carry,
  // or 0 when nothing was armed (the page reads them by path). UI thread only.
  virtual std::uint64_t hand_over_through_chooser(const std::string& label, std::vector<std::string> paths) {
    (void)label;
    (void)paths;
    return 0;
  }
  // Ends the event loop; the process exits with `code`.
  virtual void exit(int code) = 0;
  // Replaces this process with a new start of executable_path() and the same
  // arguments. Descriptors opened without close-on-exec stay open in the new
  // program: open locks and sockets with O_CLOEXEC. Returns only on failure,
  // with the error text.
  virtual std::string restart() = 0;

  // Managed state registered with Builder::manage<T>.
  template <class T>
  T& state() const {
    auto p = state_of(std::type_index(typeid(T)));
    if (!p) throw std::logic_error("state not managed");
    return *static_cast<T*>(p.get());
  }
  virtual std::shared_ptr<void> state_of(std::type_index type) const = 0;
};

// An extension: registered in order with the builder, initialised in that
// order while the application is built, each with its section of the
// configuration's extension settings (null when it has none). `initialize`
// throws std::exception to reject its settings; start-up then stops.
// Calls "plugin:<name>|<command>" that pass the capability check reach
// `handle` on the UI thread; returning false rejects with "Command ... not found".
class Extension {
 public:
  virtual ~Extension() = default;
  virtual std::string name() const = 0;
  virtual void initialize(AppHandle& app, const nlohmann::json& settings) { (void)app; (void)settings; }
  virtual bool handle(AppHandle& app, Invoke& call) { (void)app; (void)call; return false; }
};

}  // namespace zarvo::shell
