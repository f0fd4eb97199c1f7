#include "main_window.hpp"

#include <cstdlib>

#include "app_context.hpp"
#include "assets/asset_server.hpp"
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
  return shell::create_webview_window(app, windows.front(), browser_args_from_environment());
}

}  // namespace zarvo
