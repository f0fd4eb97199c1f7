#include "main_window.hpp"

#include <cstdlib>
#include <mutex>

#include "app_context.hpp"
#include "assets/asset_server.hpp"
#include "opened_files.hpp"
#include "shell/runtime.hpp"

namespace zarvo {

std::optional<std::string> browser_args_from_environment() {
  const char* value = std::getenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS");
  if (!value) return std::nullopt;
  const std::string text = value;
  if (assets::utf8_lossy(text) != text) return std::nullopt;
  return text;
}

std::optional<std::string> create_main_window(shell::AppHandle& app) {
  const auto& windows = app.context().windows;
  if (windows.empty()) shell::fatal_error("the configuration holds no window");
  WindowSettings settings = windows.front();
  // Started with a PDF: the page is told as it starts, so that it takes the
  // file and starts opening it before it draws itself, rather than after.
  bool pdf_waiting = false;
  {
    auto& opened = app.state<OpenedFilesState>();
    std::lock_guard lock(opened.mutex);
    pdf_waiting = opened.files.pdf_pending();
  }
  if (pdf_waiting) settings.initialization_script = "window.__ZARVO_IPC__.openedPdfsWaiting=true;";
  return shell::create_webview_window(app, settings, browser_args_from_environment());
}

}  // namespace zarvo
