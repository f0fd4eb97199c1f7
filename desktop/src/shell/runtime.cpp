#include "shell/runtime.hpp"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "assets/asset_server.hpp"
#include "shell/builder.hpp"
#include "shell/builder_parts.hpp"
#include "shell/event_listeners.hpp"
#include "shell/ipc_request.hpp"
#include "shell/ipc_scheme.hpp"
#include "shell/native_dialogs.hpp"
#include "shell/scheme_response.hpp"
#include "shell/shell_commands.hpp"
#include "shell/render_mode.hpp"
#include "shell/save_name.hpp"
#include "shell/test_hooks.hpp"
#include "shell/web_view_policy.hpp"
#include "shell/web_window.hpp"
#include "shell/worker_pool.hpp"

namespace zarvo::shell {

namespace {

std::string read_proc_exe() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}


class Runtime;
Runtime* g_runtime = nullptr;

class Runtime final : public AppHandle {
 public:
  Runtime(std::unique_ptr<AppContext> context, std::unique_ptr<Builder::Parts> parts)
      : context_(std::move(context)), parts_(std::move(parts)) {
    exe_ = read_proc_exe();
    args_ = process_arguments();
    ui_thread_ = std::this_thread::get_id();
  }

  // ---- AppHandle ----
  const AppContext& context() const override { return *context_; }
  std::filesystem::path executable_path() const override { return exe_; }

  void emit(const std::string& event, const nlohmann::json& payload) override {
    post_ui([this, event, payload] { deliver(event, payload, std::nullopt); });
  }
  void emit_to(const std::string& label, const std::string& event, const nlohmann::json& payload) override {
    post_ui([this, label, event, payload] { deliver(event, payload, label); });
  }
  void run_callback(const std::string& label, std::uint64_t id, const nlohmann::json& payload) override {
    post_ui([this, label, id, payload] {
      auto it = windows_.find(label);
      if (it != windows_.end()) evaluate(*it->second, callback_script(id, payload));
    });
  }
  std::shared_ptr<Window> window(const std::string& label) override {
    auto it = windows_.find(label);
    if (it == windows_.end()) return nullptr;
    return std::make_shared<GtkWindowHandle>(it->second);
  }
  void post_ui(std::function<void()> fn) override {
    auto* heap = new std::function<void()>(std::move(fn));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* f = static_cast<std::function<void()>*>(data);
          try {
            (*f)();
          } catch (const std::exception& e) {
            std::fprintf(stderr, "Zarvo PDF: %s\n", e.what());
          }
          return G_SOURCE_REMOVE;
        },
        heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }
  void spawn(std::function<void()> fn) override { pool_.spawn(std::move(fn)); }

  std::optional<std::filesystem::path> save_dialog(const SaveDialogOptions& options) override {
    if (auto hooked = test_hooks::save_answer(options)) return *hooked;
    if (std::this_thread::get_id() == ui_thread_) throw std::logic_error("save_dialog called on the UI thread");
    auto promise = std::make_shared<std::promise<std::optional<std::filesystem::path>>>();
    auto answer = promise->get_future();
    post_ui([this, options, promise] { show_save_dialog(owner_of(options.owner_label), options, promise); });
    return answer.get();
  }

  void message_dialog(const MessageDialogOptions& options, std::function<void(bool)> done) override {
    if (auto hooked = test_hooks::message_answer(options)) {
      bool yes = *hooked;
      post_ui([done = std::move(done), yes] { if (done) done(yes); });
      return;
    }
    post_ui([this, options, done = std::move(done)]() mutable {
      show_message_dialog(owner_of(options.owner_label), options, std::move(done));
    });
  }

  std::optional<std::string> copy_image_to_clipboard(const std::vector<std::uint8_t>& png) override {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) return "PNG pictures cannot be read here";
    GError* error = nullptr;
    const bool written = gdk_pixbuf_loader_write(loader, png.data(), png.size(), &error);
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
    std::optional<std::string> failure;
    if (!written || !closed) {
      failure = std::string("the picture could not be read: ") + (error ? error->message : "not a PNG picture");
      if (error) g_error_free(error);
    } else if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
      gtk_clipboard_set_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), pixbuf);
    } else {
      failure = "the picture could not be read: not a PNG picture";
    }
    g_object_unref(loader);
    return failure;
  }

  void exit(int code) override {
    post_ui([this, code] {
      exit_code_ = code;
      gtk_main_quit();
    });
  }

  std::string restart() override {
    if (exe_.empty()) return "the executable's path is unknown";
    std::vector<char*> argv;
    for (auto& a : args_) argv.push_back(a.data());
    if (argv.empty()) argv.push_back(exe_.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    execv(exe_.c_str(), argv.data());
    return std::string(std::strerror(errno)) + " (os error " + std::to_string(errno) + ")";
  }

  std::shared_ptr<void> state_of(std::type_index type) const override {
    auto it = parts_->states.find(type);
    return it == parts_->states.end() ? nullptr : it->second;
  }

  // ---- start ----
  [[noreturn]] void run() {
    g_runtime = this;
    // Extensions first: a second launch hands over before any window system work.
    for (auto& ext : parts_->extensions) {
      const std::string name = ext->name();
      const nlohmann::json settings = context_->plugins.contains(name) ? context_->plugins[name] : nlohmann::json();
      try {
        ext->initialize(*this, settings);
      } catch (const std::exception& e) {
        fatal_error("error while running Zarvo PDF: " + std::string(e.what()));
      }
    }
    if (!gtk_init_check(nullptr, nullptr))
      fatal_error("error while running Zarvo PDF: failed to initialize GTK (is a display available?)");
    init_web_context();
    post_ui([this] {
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
    std::exit(exit_code_);
  }

  std::optional<std::string> create_window(const WindowSettings& s, const std::optional<std::string>& browser_args) {
    if (windows_.count(s.label)) return "a window with the label " + s.label + " already exists";
    auto w = std::make_shared<WebWindow>();
    w->label = s.label;

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, test_hooks::enabled());
    if (browser_args) apply_feature_switches(settings, *browser_args);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    std::string script = "(function(){var i=window.__ZARVO_IPC__||{};i.base=" + nlohmann::json(kIpcBase).dump() +
                         ";i.label=" + nlohmann::json(s.label).dump() + ";window.__ZARVO_IPC__=i;})();";
#ifdef ZARVO_TEST_HOOKS
    script +=
        "window.__zarvoCspViolations=[];document.addEventListener('securitypolicyviolation',function(e){"
        "window.__zarvoCspViolations.push(e.violatedDirective+' '+e.blockedURI);});";
#endif
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);

    GtkWidget* view_widget = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_,
                                                     "user-content-manager", content, "settings", settings,
                                                     "is-controlled-by-automation", automation_ ? TRUE : FALSE,
                                                     nullptr));
    g_object_unref(content);
    g_object_unref(settings);
    if (!view_widget) return "failed to create the web view";
    w->view = WEBKIT_WEB_VIEW(view_widget);

    GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    w->window = GTK_WINDOW(win);
    gtk_window_set_title(w->window, s.title.c_str());
    gtk_window_set_default_size(w->window, static_cast<int>(s.width), static_cast<int>(s.height));
    if (s.min_width || s.min_height) {
      GdkGeometry hints{};
      hints.min_width = static_cast<int>(s.min_width.value_or(0));
      hints.min_height = static_cast<int>(s.min_height.value_or(0));
      gtk_window_set_geometry_hints(w->window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    gtk_window_set_decorated(w->window, s.decorations);
    gtk_window_set_resizable(w->window, s.resizable);
    gtk_window_set_deletable(w->window, s.closable);
    gtk_window_set_keep_above(w->window, s.always_on_top);
    if (s.center) gtk_window_set_position(w->window, GTK_WIN_POS_CENTER);
    const auto& icon = context_->default_icon;
    if (icon.width > 0) {
      GdkPixbuf* pix = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                icon.height, icon.width * 4, nullptr, nullptr);
      gtk_window_set_icon(w->window, pix);
      g_object_unref(pix);
    }
    gtk_container_add(GTK_CONTAINER(win), view_widget);

    WebWindow* raw = w.get();
    g_signal_connect(win, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                       return g_runtime->on_delete(*static_cast<WebWindow*>(data));
                     }),
                     raw);
    g_signal_connect(win, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                       g_runtime->on_destroyed(static_cast<WebWindow*>(data)->label);
                     }),
                     raw);
    g_signal_connect(win, "configure-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                       g_runtime->on_configure(*static_cast<WebWindow*>(data));
                       return FALSE;
                     }),
                     raw);
    g_signal_connect(view_widget, "button-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventButton* ev, gpointer data) -> gboolean {
                       auto* ww = static_cast<WebWindow*>(data);
                       ww->press_button = ev->button;
                       ww->press_x = static_cast<gint>(ev->x_root);
                       ww->press_y = static_cast<gint>(ev->y_root);
                       ww->press_time = ev->time;
                       return FALSE;
                     }),
                     raw);
    g_signal_connect(view_widget, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* d, WebKitPolicyDecisionType t,
                                    gpointer) -> gboolean { return on_decide_policy(d, t); }),
                     nullptr);
    g_signal_connect(view_widget, "create",
                     G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* {
                       return nullptr;  // no new windows
                     }),
                     nullptr);
    g_signal_connect(view_widget, "load-changed", G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent e, gpointer data) {
                       if (e == WEBKIT_LOAD_COMMITTED) static_cast<WebWindow*>(data)->listeners.clear();
                       if (e == WEBKIT_LOAD_FINISHED) test_hooks::log_page_load(webkit_web_view_get_uri(view));
                     }),
                     raw);
    g_signal_connect(view_widget, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
                       g_runtime->on_web_process_gone(*static_cast<WebWindow*>(data), view, reason);
                     }),
                     raw);
    g_signal_connect(view_widget, "print", G_CALLBACK(+[](WebKitWebView*, WebKitPrintOperation* op, gpointer) -> gboolean {
                       return on_print(op);
                     }),
                     nullptr);

    windows_[s.label] = w;
    const std::string start = std::string(kPageOrigin) + "/" + s.url;
    webkit_web_view_load_uri(w->view, start.c_str());
    if (s.maximized) gtk_window_maximize(w->window);
    if (s.visible) gtk_widget_show_all(win);
    if (s.focus && s.visible) gtk_window_present(w->window);
    return std::nullopt;
  }

 private:
  // ---- web context and schemes ----
  void init_web_context() {
    // Without a GPU, the web view keeps its composited layers (only what
    // changed is painted again) but paints their contents on the CPU, so that
    // canvas work never runs on the software GL driver. Without layers every
    // keystroke repainted the whole window, and at a typist's pace the keys
    // queued behind the paints and reached whatever field had the focus by
    // then. The web processes read the switch when they start; a value the
    // user set stays.
    if (software_gl(current_gl_environment())) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
    const std::string data_dir = std::string(g_get_user_data_dir()) + "/" + context_->identifier;
    const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/" + context_->identifier;
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                                     "base-cache-directory", cache_dir.c_str(),
                                                                     nullptr);
    web_context_ = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
    for (const char* scheme : {kPageScheme, kIpcScheme}) {
      webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
      webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
    }
    webkit_web_context_register_uri_scheme(
        web_context_, kPageScheme,
        [](WebKitURISchemeRequest* request, gpointer) { g_runtime->on_asset_request(request); }, nullptr, nullptr);
    webkit_web_context_register_uri_scheme(
        web_context_, kIpcScheme,
        [](WebKitURISchemeRequest* request, gpointer) {
          handle_ipc_request(request, g_runtime->label_of(webkit_uri_scheme_request_get_web_view(request)),
                             [](Invoke& call) { g_runtime->dispatch(call); },
                             [](std::function<void()> fn) { g_runtime->post_ui(std::move(fn)); });
        },
        nullptr, nullptr);
    automation_ = test_hooks::automation_requested();
    if (automation_) {
      webkit_web_context_set_automation_allowed(web_context_, TRUE);
      g_signal_connect(web_context_, "automation-started",
                       G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
                         WebKitApplicationInfo* info = webkit_application_info_new();
                         webkit_application_info_set_name(info, "zarvo-pdf");
                         webkit_application_info_set_version(info, 0, 3, 14);
                         webkit_automation_session_set_application_info(session, info);
                         webkit_application_info_unref(info);
                         g_signal_connect(session, "create-web-view",
                                          G_CALLBACK(+[](WebKitAutomationSession*, gpointer) -> WebKitWebView* {
                                            auto it = g_runtime->windows_.find("main");
                                            return it == g_runtime->windows_.end() ? nullptr : it->second->view;
                                          }),
                                          nullptr);
                       }),
                       nullptr);
    }
  }

  void on_asset_request(WebKitURISchemeRequest* request) {
    g_object_ref(request);
    std::string uri = webkit_uri_scheme_request_get_uri(request);
    spawn([this, request, uri] {
      auto answer = std::make_shared<assets::AssetResponse>(assets::serve_asset(*context_, uri));
      post_ui([request, answer] {
        std::string type;
        for (const auto& [n, v] : answer->headers)
          if (n == "Content-Type") type = v;
        finish_scheme_request(request, answer->status, type, answer->headers, std::move(answer->body));
        g_object_unref(request);
      });
    });
  }

  std::string label_of(WebKitWebView* view) const {
    for (const auto& [label, w] : windows_)
      if (w->view == view) return label;
    return {};
  }

  // ---- routing ----
  void dispatch(Invoke& call) {
    const auto& req = call.request;
    if (auto refused = check_access(*context_, req.command, req.window_label, req.webview_label, req.origin)) {
      call.responder.reject(*refused);
      return;
    }
    const std::string not_found = "Command " + req.command + " not found";
    try {
      std::string plugin, name;
      if (split_plugin_command(req.command, plugin, name)) {
        bool handled = false;
        if (plugin == "event") {
          auto it = windows_.find(req.webview_label);
          handled = event_command(name, call, it == windows_.end() ? nullptr : &it->second->listeners,
                                  [this](const std::string& event, const nlohmann::json& payload,
                                         const std::optional<std::string>& label) { deliver(event, payload, label); });
        }
        else if (plugin == "window") {
          handled = window_command(name, call, *this, [this](const std::string& label) {
            auto it = windows_.find(label);
            return std::string(it == windows_.end() ? "" : gtk_window_get_title(it->second->window));
          });
        }
        else
          for (auto& ext : parts_->extensions)
            if (ext->name() == plugin) {
              handled = ext->handle(*this, call);
              break;
            }
        if (!handled) call.responder.reject(not_found);
        return;
      }
#ifdef ZARVO_TEST_HOOKS
      if (req.command == "__zarvo_test_echo") {
        // Test builds: answers the raw body unchanged.
        call.responder.resolve_bytes(std::move(call.request.body));
        return;
      }
#endif
      if (!parts_->handler || !parts_->handler(*this, call)) call.responder.reject(not_found);
    } catch (const std::exception& e) {
      call.responder.reject(e.what());
    }
  }

  void evaluate(WebWindow& w, const std::string& script) {
    webkit_web_view_evaluate_javascript(w.view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  }

  void deliver(const std::string& event, const nlohmann::json& payload, const std::optional<std::string>& label) {
    for (auto& [_, w] : windows_)
      for (const auto& l : w->listeners.matching(event, label))
        evaluate(*w, callback_script(l.handler, {{"event", event}, {"id", l.id}, {"payload", payload}}));
  }

  // ---- window events ----
  gboolean on_delete(WebWindow& w) {
    if (w.listeners.matching(kCloseRequestedEvent, w.label).empty()) return FALSE;
    deliver(kCloseRequestedEvent, nullptr, w.label);
    return TRUE;
  }

  void on_destroyed(const std::string& label) {
    windows_.erase(label);
    if (windows_.empty()) {
      exit_code_ = 0;
      gtk_main_quit();
    }
  }

  void on_configure(WebWindow& w) {
    int width = 0, height = 0;
    gtk_window_get_size(w.window, &width, &height);
    if (width == w.last_width && height == w.last_height) return;
    w.last_width = width;
    w.last_height = height;
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w.window));
    deliver(kResizedEvent, {{"width", width * scale}, {"height", height * scale}}, w.label);
  }

  void on_web_process_gone(WebWindow& w, WebKitWebView* view, WebKitWebProcessTerminationReason reason) {
    w.listeners.clear();
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    const gint64 now = g_get_monotonic_time();
    if (now - w.first_crash > 60 * G_USEC_PER_SEC) {
      w.first_crash = now;
      w.crashes = 0;
    }
    if (++w.crashes > 5) {
      std::fprintf(stderr, "Zarvo PDF: the page keeps crashing; not reloading it again\n");
      return;
    }
    std::fprintf(stderr, "Zarvo PDF: the web process ended unexpectedly; reloading the page\n");
    webkit_web_view_reload(view);
  }

  GtkWindow* owner_of(const std::string& label) {
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second->window;
  }

  std::unique_ptr<AppContext> context_;
  std::unique_ptr<Builder::Parts> parts_;
  std::string exe_;
  std::vector<std::string> args_;
  std::thread::id ui_thread_;
  WorkerPool pool_;
  WebKitWebContext* web_context_ = nullptr;
  bool automation_ = false;
  int exit_code_ = 0;
  std::map<std::string, std::shared_ptr<WebWindow>> windows_;
};

}  // namespace

std::optional<std::string> create_webview_window(AppHandle& app, const WindowSettings& settings,
                                                 const std::optional<std::string>& browser_args) {
  auto* rt = dynamic_cast<Runtime*>(&app);
  if (!rt) return "windows can only be created by the running shell";
  return rt->create_window(settings, browser_args);
}

void Builder::run(std::unique_ptr<AppContext> context) {
  auto* runtime = new Runtime(std::move(context), std::move(parts_));
  runtime->run();
}

}  // namespace zarvo::shell
