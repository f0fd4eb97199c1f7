// One top-level window with its web view, the signals it answers, and the
// Window handle that commands get for it. Internal to the shell; UI thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app_context.hpp"

#include "shell/chooser_arming.hpp"

#include "shell/app_handle.hpp"
#include "shell/event_listeners.hpp"

namespace zarvo::shell {

struct WebWindow;

// What a window reports to the shell that owns it.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // The user asked to close the window: true when the page takes the request
  // (the window then stays), false to let it close.
  virtual bool close_requested(WebWindow& window) = 0;
  virtual void window_destroyed(const std::string& label) = 0;
  // The window's size changed, in physical pixels.
  virtual void window_resized(WebWindow& window, int width, int height) = 0;
};

// What every web view of the program shares.
struct WebViewSetup {
  WebKitWebContext* web_context = nullptr;
  bool automation = false;
  const WindowIcon* icon = nullptr;
};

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
  WindowEvents* events = nullptr;
  // Files handed over by the desktop, waiting for the chooser request the
  // shell's own click raises in the page.
  ChooserArming chooser;
};

// Builds the window and its web view from `settings` and connects their
// signals to `events`; nothing is shown or loaded yet. Null with `error` set
// when the web view cannot be made.
std::shared_ptr<WebWindow> build_web_window(const WindowSettings& settings,
                                            const std::optional<std::string>& browser_args,
                                            const WebViewSetup& setup, WindowEvents& events, std::string& error);

// Loads settings.url from the page's scheme and shows the window as the
// settings ask.
void open_web_window(WebWindow& window, const WindowSettings& settings);

// Hands `paths` (files a take accepted) to the window's page through a file
// chooser the shell answers itself: arms them and clicks a hidden file input
// in the page. The arming's number, which the page's event will carry, or 0
// when nothing was armed (the page then reads the files by their paths).
std::uint64_t hand_over_through_chooser(const std::shared_ptr<WebWindow>& window, std::vector<std::string> paths);

// A command's handle on a window; does nothing once the window is gone.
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

}  // namespace zarvo::shell
