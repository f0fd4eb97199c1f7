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
#include "shell/event_listeners.hpp"
#include "shell/ipc_request.hpp"
#include "shell/render_mode.hpp"
#include "shell/save_name.hpp"
#include "shell/test_hooks.hpp"
#include "shell/worker_pool.hpp"

namespace zarvo::shell {

void fatal_error(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  _exit(101);
}

struct Builder::Parts {
  std::vector<std::unique_ptr<Extension>> extensions;
  std::map<std::type_index, std::shared_ptr<void>> states;
  SetupFn setup;
  CommandHandler handler;
};

Builder::Builder() : parts_(std::make_unique<Parts>()) {}
Builder::~Builder() = default;
Builder& Builder::plugin(std::unique_ptr<Extension> extension) {
  parts_->extensions.push_back(std::move(extension));
  return *this;
}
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

namespace {

// One window with its web view.
struct WebWindow {
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  ListenerTable listeners;
  guint press_button = 1;
  gint press_x = 0, press_y = 0;
  guint32 press_time = GDK_CURRENT_TIME;
  int last_width = -1, last_height = -1;
  int crashes = 0;
  gint64 first_crash = 0;
};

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

class GtkWindowHandle final : public Window {
 public:
  explicit GtkWindowHandle(std::weak_ptr<WebWindow> w) : w_(std::move(w)) {}
  std::string label() const override { auto w = w_.lock(); return w ? w->label : std::string(); }
  void show() override { if (auto w = w_.lock()) gtk_widget_show(GTK_WIDGET(w->window)); }
  void unminimize() override { if (auto w = w_.lock()) gtk_window_deiconify(w->window); }
  void set_focus() override { if (auto w = w_.lock()) gtk_window_present(w->window); }
  void minimize() override { if (auto w = w_.lock()) gtk_window_iconify(w->window); }
  void toggle_maximize() override {
    if (auto w = w_.lock()) {
      if (gtk_window_is_maximized(w->window)) gtk_window_unmaximize(w->window);
      else gtk_window_maximize(w->window);
    }
  }
  bool is_maximized() const override { auto w = w_.lock(); return w && gtk_window_is_maximized(w->window); }
  void set_title(const std::string& title) override { if (auto w = w_.lock()) gtk_window_set_title(w->window, title.c_str()); }
  void close() override { if (auto w = w_.lock()) gtk_window_close(w->window); }
  void destroy() override { if (auto w = w_.lock()) gtk_widget_destroy(GTK_WIDGET(w->window)); }
  void start_dragging() override {
    if (auto w = w_.lock()) {
      gint x = w->press_x, y = w->press_y;
      GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w->window));
      GdkSeat* seat = gdk ? gdk_display_get_default_seat(gdk_window_get_display(gdk)) : nullptr;
      if (seat) gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
      gtk_window_begin_move_drag(w->window, static_cast<gint>(w->press_button), x, y, w->press_time);
    }
  }

 private:
  std::weak_ptr<WebWindow> w_;
};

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
    post_ui([this, options, promise] { show_save_dialog(options, promise); });
    return answer.get();
  }

  void message_dialog(const MessageDialogOptions& options, std::function<void(bool)> done) override {
    if (auto hooked = test_hooks::message_answer(options)) {
      bool yes = *hooked;
      post_ui([done = std::move(done), yes] { if (done) done(yes); });
      return;
    }
    post_ui([this, options, done = std::move(done)]() mutable { show_message_dialog(options, std::move(done)); });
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
    // Without a GPU, GL compositing would run on a software GL driver: paint on the CPU instead.
    if (software_gl(current_gl_environment()))
      webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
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
        [](WebKitURISchemeRequest* request, gpointer) { g_runtime->on_ipc_request(request); }, nullptr, nullptr);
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

  static void finish(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                     const std::vector<std::pair<std::string, std::string>>& headers, Bytes&& body) {
    auto* owned = new Bytes(std::move(body));
    const gsize size = owned->size();
    GBytes* bytes = g_bytes_new_with_free_func(owned->data(), size,
                                               [](gpointer p) { delete static_cast<Bytes*>(p); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
    if (!content_type.empty()) webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
    SoupMessageHeaders* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : headers) soup_message_headers_append(h, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, h);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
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
        finish(request, answer->status, type, answer->headers, std::move(answer->body));
        g_object_unref(request);
      });
    });
  }

  std::string label_of(WebKitWebView* view) const {
    for (const auto& [label, w] : windows_)
      if (w->view == view) return label;
    return {};
  }

  struct BodyRead {
    WebKitURISchemeRequest* request;
    GInputStream* stream;
    IpcHttpRequest http;
  };

  void on_ipc_request(WebKitURISchemeRequest* request) {
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method && std::strcmp(method, "OPTIONS") == 0) {
      SoupMessageHeaders* in = webkit_uri_scheme_request_get_http_headers(request);
      const char* asked = in ? soup_message_headers_get_one(in, "Access-Control-Request-Headers") : nullptr;
      finish(request, 204, "",
             {{"Access-Control-Allow-Origin", kPageOrigin},
              {"Access-Control-Allow-Methods", "POST, OPTIONS"},
              {"Access-Control-Allow-Headers", asked ? asked : "*"},
              {"Access-Control-Max-Age", "600"}},
             {});
      return;
    }
    auto* read = new BodyRead{request, nullptr, {}};
    g_object_ref(request);
    read->http.uri = webkit_uri_scheme_request_get_uri(request);
    read->http.window_label = label_of(webkit_uri_scheme_request_get_web_view(request));
    if (SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(request)) {
      SoupMessageHeadersIter iter;
      soup_message_headers_iter_init(&iter, h);
      const char *name, *value;
      while (soup_message_headers_iter_next(&iter, &name, &value)) read->http.headers.emplace_back(name, value);
    }
    read->stream = webkit_uri_scheme_request_get_http_body(request);
    if (!read->stream) {
      body_done(read, {});
      return;
    }
    read_more(read);
  }

  void read_more(BodyRead* read) {
    g_input_stream_read_bytes_async(
        read->stream, 1 << 20, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* r = static_cast<BodyRead*>(data);
          GError* error = nullptr;
          GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
          if (!chunk) {
            std::string text = std::string("failed to read the request body: ") + (error ? error->message : "");
            if (error) g_error_free(error);
            g_runtime->body_done(r, text);
            return;
          }
          gsize size = 0;
          const auto* p = static_cast<const std::uint8_t*>(g_bytes_get_data(chunk, &size));
          if (size == 0) {
            g_bytes_unref(chunk);
            g_runtime->body_done(r, {});
            return;
          }
          auto refused = append_request_body(r->http.body, p, size);
          g_bytes_unref(chunk);
          if (refused) {
            g_runtime->body_done(r, refused);
            return;
          }
          g_runtime->read_more(r);
        },
        read);
  }

  void reply_to(WebKitURISchemeRequest* request, InvokeReply&& reply) {
    auto answer = ipc_http_answer(std::move(reply));
    std::vector<std::pair<std::string, std::string>> headers = {{"Access-Control-Allow-Origin", kPageOrigin},
                                                                 {"Content-Type", answer.content_type}};
    // The page's origin is not the ipc scheme's: a header the answer carries
    // for the page must be named to be readable there.
    std::string exposed;
    for (auto& [name, value] : answer.headers) {
      exposed += (exposed.empty() ? "" : ", ") + name;
      headers.emplace_back(std::move(name), std::move(value));
    }
    if (!exposed.empty()) headers.emplace_back("Access-Control-Expose-Headers", exposed);
    finish(request, answer.status, answer.content_type, headers, std::move(answer.body));
    g_object_unref(request);
  }

  void body_done(BodyRead* read, const std::optional<std::string>& error) {
    std::unique_ptr<BodyRead> owned(read);
    if (error) return reply_to(read->request, InvokeReply::reject(*error));
    auto parsed = make_invoke_request(std::move(read->http));
    if (auto* text = std::get_if<std::string>(&parsed)) return reply_to(read->request, InvokeReply::reject(*text));
    Invoke call{std::move(std::get<InvokeRequest>(parsed)), {}};
    WebKitURISchemeRequest* request = read->request;
    call.responder = Responder([this, request](InvokeReply reply) {
      auto shared = std::make_shared<InvokeReply>(std::move(reply));
      post_ui([this, request, shared] { reply_to(request, std::move(*shared)); });
    });
    dispatch(call);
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
        if (plugin == "event") handled = event_command(name, call);
        else if (plugin == "window") handled = window_command(name, call);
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

  bool event_command(const std::string& name, Invoke& call) {
    auto& req = call.request;
    auto it = windows_.find(req.webview_label);
    if (name == "listen") {
      std::string event;
      if (auto e = string_argument(req, "event", event)) return call.responder.reject(*e), true;
      if (!valid_event_name(event))
        return call.responder.reject("invalid args `event` for command `listen`: invalid event name"), true;
      auto target = parse_event_target(req.args.value("target", nlohmann::json{{"kind", "Any"}}));
      if (!target) return call.responder.reject("invalid args `target` for command `listen`: invalid target"), true;
      const auto& handler = req.args.value("handler", nlohmann::json());
      if (!handler.is_number_unsigned())
        return call.responder.reject("invalid args `handler` for command `listen`: expected a callback id"), true;
      if (it == windows_.end()) return call.responder.reject("the calling web view is gone"), true;
      call.responder.resolve(it->second->listeners.listen(event, *target, handler.get<std::uint64_t>()));
      return true;
    }
    if (name == "unlisten") {
      std::string event;
      if (auto e = string_argument(req, "event", event)) return call.responder.reject(*e), true;
      const auto& id = req.args.value("eventId", nlohmann::json());
      if (!id.is_number_unsigned())
        return call.responder.reject("invalid args `eventId` for command `unlisten`: expected an event id"), true;
      if (it != windows_.end()) it->second->listeners.unlisten(event, id.get<std::uint64_t>());
      call.responder.resolve(nullptr);
      return true;
    }
    if (name == "emit" || name == "emit_to") {
      std::string event;
      if (auto e = string_argument(req, "event", event)) return call.responder.reject(*e), true;
      std::optional<std::string> label;
      if (name == "emit_to") {
        auto target = parse_event_target(req.args.value("target", nlohmann::json()));
        if (!target) return call.responder.reject("invalid args `target` for command `emit_to`: invalid target"), true;
        if (target->kind != EventTarget::Kind::Any) label = target->label;
      }
      deliver(event, req.args.value("payload", nlohmann::json()), label);
      call.responder.resolve(nullptr);
      return true;
    }
    return false;
  }

  bool window_command(const std::string& name, Invoke& call) {
    auto& req = call.request;
    std::string label = req.window_label;
    if (req.args.is_object() && req.args.contains("label") && req.args["label"].is_string())
      label = req.args["label"].get<std::string>();
    auto w = window(label);
    static const char* const kKnown[] = {"minimize", "toggle_maximize", "internal_toggle_maximize", "close",
                                         "destroy", "start_dragging", "is_maximized", "set_title", "title"};
    if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return name == k; }) ==
        std::end(kKnown))
      return false;
    if (!w) return call.responder.reject("window not found"), true;
    if (name == "minimize") w->minimize();
    else if (name == "toggle_maximize" || name == "internal_toggle_maximize") w->toggle_maximize();
    else if (name == "close") w->close();
    else if (name == "destroy") w->destroy();
    else if (name == "start_dragging") w->start_dragging();
    else if (name == "is_maximized") return call.responder.resolve(w->is_maximized()), true;
    else if (name == "title") return call.responder.resolve(gtk_window_get_title(windows_[label]->window)), true;
    else if (name == "set_title") {
      std::string value;
      if (auto e = string_argument(req, "value", value)) return call.responder.reject(*e), true;
      w->set_title(value);
    }
    call.responder.resolve(nullptr);
    return true;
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

  static gboolean on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (!navigation_allowed(uri ? uri : "")) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }

  static bool navigation_allowed(const std::string& uri) {
    const std::string page = std::string(kPageOrigin);
    if (uri == page || uri.rfind(page + "/", 0) == 0) return true;
    // Frames of the page's own content (previews, printing).
    return uri.rfind("blob:" + page + "/", 0) == 0 || uri.rfind("data:", 0) == 0 || uri == "about:blank" ||
           uri == "about:srcdoc";
  }

  static gboolean on_print(WebKitPrintOperation* op) {
    auto file = test_hooks::print_to_file();
    if (!file) return FALSE;
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(file->c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    webkit_print_operation_set_print_settings(op, settings);
    g_object_unref(settings);
    webkit_print_operation_print(op);
    return TRUE;
  }

  static void apply_feature_switches(WebKitSettings* settings, const std::string& args) {
    WebKitFeatureList* features = webkit_settings_get_all_features();
    std::istringstream words(args);
    std::string word;
    while (words >> word) {
      if (word.size() < 2 || (word[0] != '+' && word[0] != '-')) {
        std::fprintf(stderr, "Zarvo PDF: ignoring browser argument %s (expected +Feature or -Feature)\n",
                     word.c_str());
        continue;
      }
      const std::string name = word.substr(1);
      bool found = false;
      for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
        WebKitFeature* f = webkit_feature_list_get(features, i);
        if (name == webkit_feature_get_identifier(f)) {
          webkit_settings_set_feature_enabled(settings, f, word[0] == '+');
          found = true;
        }
      }
      if (!found) std::fprintf(stderr, "Zarvo PDF: unknown web view feature %s\n", name.c_str());
    }
    webkit_feature_list_unref(features);
  }

  // ---- dialogs ----
  GtkWindow* owner_of(const std::string& label) {
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second->window;
  }

  struct SaveState {
    std::shared_ptr<std::promise<std::optional<std::filesystem::path>>> promise;
    std::string default_extension;
  };

  void show_save_dialog(const SaveDialogOptions& options,
                        std::shared_ptr<std::promise<std::optional<std::filesystem::path>>> promise) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(nullptr, owner_of(options.owner_label),
                                                    GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL,
                                                    "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, options.suggested_name.c_str());
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    if (options.filters.empty()) {
      GtkFileFilter* all = gtk_file_filter_new();
      gtk_file_filter_set_name(all, "All Files");
      gtk_file_filter_add_pattern(all, "*");
      gtk_file_chooser_add_filter(chooser, all);
    }
    for (const auto& f : options.filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      std::string shown = f.label + " (";
      for (size_t i = 0; i < f.extensions.size(); ++i) {
        const std::string pattern = "*." + f.extensions[i];
        gtk_file_filter_add_pattern(filter, pattern.c_str());
        shown += (i ? ", " : "") + pattern;
      }
      gtk_file_filter_set_name(filter, (shown + ")").c_str());
      gtk_file_chooser_add_filter(chooser, filter);
    }
    auto* state = new SaveState{std::move(promise), options.default_extension};
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
          auto* st = static_cast<SaveState*>(data);
          std::optional<std::filesystem::path> chosen;
          if (response == GTK_RESPONSE_ACCEPT) {
            gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
            if (name) {
              chosen = std::filesystem::path(name);
              g_free(name);
            }
          }
          if (chosen) {
            if (auto with = with_default_extension(*chosen, st->default_extension)) {
              // The chooser confirmed the name as typed; the completed name needs its own confirmation.
              std::error_code ec;
              if (std::filesystem::exists(*with, ec) && !confirm_replace(GTK_WINDOW(d), *with)) return;  // stay open
              chosen = *with;
            }
          }
          if (st->promise) st->promise->set_value(chosen);
          st->promise.reset();
          gtk_widget_destroy(GTK_WIDGET(d));
        }),
        state,
        [](gpointer data, GClosure*) {
          auto* st = static_cast<SaveState*>(data);
          if (st->promise) st->promise->set_value(std::nullopt);
          delete st;
        },
        GConnectFlags(0));
    gtk_widget_show(dialog);
  }

  static bool confirm_replace(GtkWindow* parent, const std::filesystem::path& path) {
    GtkWidget* ask = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                            "A file named “%s” already exists. Do you want to replace it?",
                                            path.filename().c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(ask), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace", GTK_RESPONSE_ACCEPT,
                           nullptr);
    const bool yes = gtk_dialog_run(GTK_DIALOG(ask)) == GTK_RESPONSE_ACCEPT;
    gtk_widget_destroy(ask);
    return yes;
  }

  void show_message_dialog(const MessageDialogOptions& o, std::function<void(bool)> done) {
    const GtkMessageType type = o.kind == MessageKind::Error     ? GTK_MESSAGE_ERROR
                                : o.kind == MessageKind::Warning ? GTK_MESSAGE_WARNING
                                                                 : GTK_MESSAGE_INFO;
    const GtkButtonsType buttons = o.buttons == MessageButtons::YesNo      ? GTK_BUTTONS_YES_NO
                                   : o.buttons == MessageButtons::OkCancel ? GTK_BUTTONS_OK_CANCEL
                                                                           : GTK_BUTTONS_OK;
    GtkWidget* dialog = gtk_message_dialog_new(owner_of(o.owner_label), GTK_DIALOG_MODAL, type, buttons, "%s",
                                               o.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), o.title.c_str());
    auto* cb = new std::function<void(bool)>(std::move(done));
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
          auto* f = static_cast<std::function<void(bool)>*>(data);
          const bool yes = response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES;
          if (*f) std::exchange(*f, nullptr)(yes);
          gtk_widget_destroy(GTK_WIDGET(d));
        }),
        cb,
        [](gpointer data, GClosure*) {
          auto* f = static_cast<std::function<void(bool)>*>(data);
          if (*f) (*f)(false);
          delete f;
        },
        GConnectFlags(0));
    gtk_widget_show(dialog);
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
