// A window with its web view: how it is built, and the signals it answers.
#include "shell/web_window.hpp"

#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/glib_ptr.hpp"
#include "shell/test_hooks.hpp"
#include "shell/render_mode.hpp"
#include "shell/web_view_policy.hpp"

namespace zarvo::shell {

namespace {

// Starts the script and returns at once. Without a `done` callback its result and any error are
// dropped.
void run_script(WebKitWebView* view, const std::string& script, GAsyncReadyCallback done = nullptr,
                gpointer data = nullptr) {
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, done, data);
}

// A chooser request: the shell's own (its input carries the marker of the
// arming it was clicked for) is answered with the handed-over files, or
// cancelled when that arming is gone (the page was told already); any other
// is a person's and goes to the normal dialog.
gboolean on_run_file_chooser(WebWindow& w, WebKitFileChooserRequest* request) {
  // The marker travels among the input's accepted types, so these are collected first. WebKit's
  // list ends with a null entry.
  std::vector<std::string> types;
  if (const gchar* const* listed = webkit_file_chooser_request_get_mime_types(request))
    for (; *listed; ++listed) types.emplace_back(*listed);
  const std::uint64_t marked = chooser_marked_arming(types);
  // 0 stands for no marker. It cannot be mistaken for a hand-over, as hand_over_through_chooser
  // clicks only for a number other than 0.
  if (marked == 0) {
    test_hooks::timeline("shell: file chooser left to the dialog");
    return FALSE;
  }
  auto paths = w.chooser.answer(marked, ChooserArming::Clock::now());
  if (!paths) {
    test_hooks::timeline("shell: file chooser of a hand-over no longer armed, cancelled");
    webkit_file_chooser_request_cancel(request);
    return TRUE;
  }
  test_hooks::timeline("shell: file chooser answered with the hand-over");
  // These pointers borrow from `paths`, which has to outlive the select call. WebKit finds the end
  // of the array by the closing null.
  std::vector<const gchar*> list;
  for (const auto& path : *paths) list.push_back(path.c_str());
  list.push_back(nullptr);
  webkit_file_chooser_request_select_files(request, list.data());
  return TRUE;
}

// An arming the shell's click did not use in time (or could not click for)
// is dropped, and the page told, so that it reads the files by their paths.
struct ArmingCheck {
  // Weak, because the window can go away while the script or the timer is still pending; lock()
  // then fails and nothing is done.
  std::weak_ptr<WebWindow> window;
  // Ties the check to one hand-over, so that it asks about that one and not about whichever is
  // armed when it runs.
  std::uint64_t number;
};

// Tells the page only when expire() reports that this hand-over was dropped by the call. It does
// not free `data`, because on_click_ran also calls it directly and frees the check itself, while
// the timer frees it through its destroy function.
gboolean drop_if_waiting(gpointer data) {
  const auto* check = static_cast<ArmingCheck*>(data);
  if (auto w = check->window.lock(); w && w->chooser.expire(check->number, ChooserArming::Clock::now())) {
    test_hooks::timeline("shell: hand-over dropped, the page reads the files by their paths");
    run_script(w->view, chooser_dropped_script(check->number));
  }
  return G_SOURCE_REMOVE;
}

// Runs when the click script has ended and takes over the ArmingCheck allocated in
// hand_over_through_chooser. The check is either deleted here, on failure, or passed on to the
// timer.
void on_click_ran(GObject* view, GAsyncResult* result, gpointer data) {
  auto* check = static_cast<ArmingCheck*>(data);
  GError* error = nullptr;
  // The finish call is needed to learn whether the script failed; its value is not used, only
  // released.
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error))
    g_object_unref(value);
  auto w = check->window.lock();
  // The order matters: clicked() is reached only with a living window and a script that ran
  // without error. In the other cases the hand-over is dropped now instead of after the wait.
  if (!w || error || !w->chooser.clicked(check->number, ChooserArming::Clock::now())) {
    if (error) g_error_free(error);
    drop_if_waiting(check);
    delete check;
    return;
  }
  // A second past the wait, so that the check finds it passed.
  g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, static_cast<guint>(ChooserArming::kRequestWait.count()) + 1,
                             drop_if_waiting, check, [](gpointer p) { delete static_cast<ArmingCheck*>(p); });
}

// The script every page of the window runs first: where the command bridge is,
// which window it is, and that this shell takes a large save in parts and
// hands opened files over through a file chooser.
std::string bridge_script(const std::string& label) {
  // Fields already set on the bridge object are kept. The base and the label go through JSON,
  // which quotes and escapes them, so a label with a quote in it still gives a valid script.
  std::string script = "(function(){var i=window.__ZARVO_IPC__||{};i.base=" + nlohmann::json(kIpcBase).dump() +
                       ";i.label=" + nlohmann::json(label).dump() +
                       ";i.saveInParts=true;i.handsOverByChooser=true;window.__ZARVO_IPC__=i;})();";
#ifdef ZARVO_TEST_HOOKS
  if (const auto origin = test_hooks::download_origin())
    script += "window.__ZARVO_TEST_DOWNLOAD_ORIGIN__=" + nlohmann::json(*origin).dump() + ";";
  // Collects the content security policy's violations in an array on the page, where a test can
  // read them.
  script +=
      "window.__zarvoCspViolations=[];document.addEventListener('securitypolicyviolation',function(e){"
      "window.__zarvoCspViolations.push(e.violatedDirective+' '+e.blockedURI);});";
#endif
  return script;
}

std::string load_step(WebKitLoadEvent e) {
  switch (e) {
    case WEBKIT_LOAD_STARTED: return "shell: load started";
    case WEBKIT_LOAD_REDIRECTED: return "shell: load redirected";
    case WEBKIT_LOAD_COMMITTED: return "shell: load committed";
    // WEBKIT_LOAD_FINISHED is the value left for this branch.
    default: return "shell: load finished";
  }
}

void on_configure(WebWindow& w) {
  int width = 0, height = 0;
  gtk_window_get_size(w.window, &width, &height);
  // configure-event also comes when the window only moves; comparing with the last size keeps
  // those from being reported as resizes.
  if (width == w.last_width && height == w.last_height) return;
  w.last_width = width;
  w.last_height = height;
  // GTK sizes are in logical pixels while the event carries device pixels: 800 x 600 at scale 2 is
  // reported as 1600 x 1200.
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w.window));
  w.events->window_resized(w, width * scale, height * scale);
}

// The page's process ended: reload, unless it keeps crashing.
void on_web_process_gone(WebWindow& w, WebKitWebView* view, WebKitWebProcessTerminationReason reason) {
  // The listeners belonged to the page that is gone. They are cleared before the early return, so
  // that a termination asked for through the API clears them as well.
  w.listeners.clear();
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  const gint64 now = g_get_monotonic_time();
  // The minute runs from the first crash counted, not from the latest. After a first crash at 0 s,
  // the ones at 10, 20, 30 and 40 s still reload, and a sixth at 50 s does not. Had the sixth come
  // at 61 s, it would have started a new count at 1 and reloaded.
  if (now - w.first_crash > 60 * G_USEC_PER_SEC) {
    w.first_crash = now;
    w.crashes = 0;
  }
  if (++w.crashes > 5) {
    std::fprintf(stderr, "%s: the page keeps crashing; not reloading it again\n", kProductName);
    return;
  }
  std::fprintf(stderr, "%s: the web process ended unexpectedly; reloading the page\n", kProductName);
  webkit_web_view_reload(view);
}

// The handlers keep `raw` as a plain pointer and hold no reference, so the WebWindow has to stay
// alive for as long as its widgets can emit signals, "destroy" included.
void connect_signals(WebWindow* raw, GtkWidget* win, GtkWidget* view_widget) {
  g_signal_connect(win, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     auto* w = static_cast<WebWindow*>(data);
                     // TRUE stops GTK's default answer, which is to destroy the window; a true
                     // result from close_requested therefore keeps it open.
                     return w->events->close_requested(*w) ? TRUE : FALSE;
                   }),
                   raw);
  g_signal_connect(win, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* w = static_cast<WebWindow*>(data);
                     w->events->window_destroyed(w->label);
                   }),
                   raw);
  g_signal_connect(win, "configure-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     on_configure(*static_cast<WebWindow*>(data));
                     return FALSE;
                   }),
                   raw);
  g_signal_connect(view_widget, "button-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventButton* ev, gpointer data) -> gboolean {
                     auto* ww = static_cast<WebWindow*>(data);
                     // Button, root position and time are what GTK's begin_move_drag and
                     // begin_resize_drag ask for, so the latest press is kept. FALSE lets the view
                     // handle the click as well.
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
                     test_hooks::timeline(load_step(e));
                     // From the commit on, the new document has replaced the old one, whose
                     // listeners and armed files must not carry over. Clearing at the start of the
                     // load would be too early: a load that fails before the commit leaves the old
                     // page in place.
                     if (e == WEBKIT_LOAD_COMMITTED) {
                       static_cast<WebWindow*>(data)->listeners.clear();
                       static_cast<WebWindow*>(data)->chooser.clear();
                     }
                     if (e == WEBKIT_LOAD_FINISHED) test_hooks::log_page_load(webkit_web_view_get_uri(view));
                   }),
                   raw);
  g_signal_connect(view_widget, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
                     on_web_process_gone(*static_cast<WebWindow*>(data), view, reason);
                   }),
                   raw);
  g_signal_connect(view_widget, "run-file-chooser",
                   G_CALLBACK(+[](WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) -> gboolean {
                     return on_run_file_chooser(*static_cast<WebWindow*>(data), request);
                   }),
                   raw);
  g_signal_connect(view_widget, "print", G_CALLBACK(+[](WebKitWebView*, WebKitPrintOperation* op, gpointer) -> gboolean {
                     return on_print(op);
                   }),
                   nullptr);
}

}  // namespace

// Builds the window and its view but neither loads a page nor shows anything; open_web_window does
// that afterwards. When the view cannot be created it returns null and fills `error`, which is
// otherwise left alone. The address of `events` is kept, so that object has to outlive the window.
std::shared_ptr<WebWindow> build_web_window(const WindowSettings& s, const std::optional<std::string>& browser_args,
                                            const WebViewSetup& setup, WindowEvents& events, std::string& error) {
  auto w = std::make_shared<WebWindow>();
  w->label = s.label;
  w->events = &events;

  auto settings = platform::adopt(webkit_settings_new());
  webkit_settings_set_enable_javascript(settings.get(), TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  // Developer tools are available in test builds only.
  webkit_settings_set_enable_developer_extras(settings.get(), test_hooks::enabled());
  // The render mode goes first so that the browser arguments can override it: with software GL,
  // "+AsyncOverflowScrolling" turns that feature on again.
  apply_render_mode(settings.get(), software_gl(current_gl_environment()));
  if (browser_args) apply_feature_switches(settings.get(), *browser_args);

  auto content = platform::adopt(webkit_user_content_manager_new());
  // The bridge comes first, so that the window's own initialization script can already use it.
  const std::string script = bridge_script(s.label) + s.initialization_script;
  // Injected at document start, before the page's own scripts, and into the top frame only: child
  // frames do not get the bridge object.
  const platform::GBoxedPtr<WebKitUserScript, webkit_user_script_get_type> user_script(
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(content.get(), user_script.get());
  if (const auto probe = test_hooks::page_script()) {
    // Injected at document end, so that the test's script finds the document already parsed.
    const platform::GBoxedPtr<WebKitUserScript, webkit_user_script_get_type> probe_script(
        webkit_user_script_new(probe->c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr));
    webkit_user_content_manager_add_script(content.get(), probe_script.get());
  }

  // The context, the content manager and the automation flag can be given only at construction;
  // WebKit has no setters for them on an existing view.
  GtkWidget* view_widget = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", setup.web_context,
                                                   "user-content-manager", content.get(), "settings",
                                                   settings.get(), "is-controlled-by-automation",
                                                   setup.automation ? TRUE : FALSE, nullptr));
  if (!view_widget) {
    error = "failed to create the web view";
    return nullptr;
  }
  w->view = WEBKIT_WEB_VIEW(view_widget);

  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  w->window = GTK_WINDOW(win);
  gtk_window_set_title(w->window, s.title.c_str());
  gtk_window_set_default_size(w->window, static_cast<int>(s.width), static_cast<int>(s.height));
  if (s.min_width || s.min_height) {
    GdkGeometry hints{};
    // A limit that is not set becomes 0, which restrains nothing: a minimum width of 400 alone
    // gives 400 x 0.
    hints.min_width = static_cast<int>(s.min_width.value_or(0));
    hints.min_height = static_cast<int>(s.min_height.value_or(0));
    gtk_window_set_geometry_hints(w->window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_decorated(w->window, s.decorations);
  gtk_window_set_resizable(w->window, s.resizable);
  gtk_window_set_deletable(w->window, s.closable);
  gtk_window_set_keep_above(w->window, s.always_on_top);
  if (s.center) gtk_window_set_position(w->window, GTK_WIN_POS_CENTER);
  if (setup.icon && setup.icon->width > 0) {
    const auto& icon = *setup.icon;
    // Four bytes per pixel without padding, so a 32 pixel wide icon has rows of 128 bytes. The
    // pixbuf does not copy the pixels and gets no function to free them: they stay with the
    // setup's icon and must remain valid while the window uses it.
    const auto pix = platform::adopt(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                              icon.width, icon.height, icon.width * 4, nullptr,
                                                              nullptr));
    gtk_window_set_icon(w->window, pix.get());
  }
  // The window takes over the view's floating reference, so the view is destroyed with it and
  // w->view is only a borrowed pointer.
  gtk_container_add(GTK_CONTAINER(win), view_widget);
  g_signal_connect(win, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                     test_hooks::timeline("shell: window mapped");
                     return FALSE;
                   }),
                   nullptr);
  // Connected once label, events, view and window are filled in, because the handlers read them.
  connect_signals(w.get(), win, view_widget);
  return w;
}

// Returns the number of the hand-over, or 0 when arm() gave none; no click is made then and no
// later check follows.
std::uint64_t hand_over_through_chooser(const std::shared_ptr<WebWindow>& w, std::vector<std::string> paths) {
  const std::uint64_t number = w->chooser.arm(std::move(paths));
  // The new ArmingCheck belongs to on_click_ran from here on, and holds the window only weakly.
  if (number != 0) run_script(w->view, chooser_click_script(number), on_click_ran, new ArmingCheck{w, number});
  return number;
}

void open_web_window(WebWindow& w, const WindowSettings& s) {
  const std::string start = std::string(kPageOrigin) + "/" + s.url;
  webkit_web_view_load_uri(w.view, start.c_str());
  // Asked for before the window is shown, so that it appears maximized instead of changing size on
  // screen.
  if (s.maximized) gtk_window_maximize(w.window);
  if (s.visible) gtk_widget_show_all(GTK_WIDGET(w.window));
  // gtk_window_present would also show a hidden window, hence the test for visible.
  if (s.focus && s.visible) gtk_window_present(w.window);
}

}  // namespace zarvo::shell
