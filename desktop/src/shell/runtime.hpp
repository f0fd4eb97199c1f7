// The running shell on GTK 3 and WebKitGTK: its windows, events, dialogs and
// worker pool (windows: shell/web_window, schemes: shell/web_context, calls:
// shell/command_router, clipboard: shell/clipboard).
// Internal to the shell; commands see it through AppHandle.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app_context.hpp"
#include "shell/app_handle.hpp"

namespace zarvo::shell {

// Creates a window with its web view from `settings`, loading settings.url
// from the page's scheme. `browser_args` are the web view's feature switches
// ("+Name"/"-Name" separated by blanks); nothing keeps the defaults.
// UI thread only; returns the error text on failure.
std::optional<std::string> create_webview_window(AppHandle& app, const WindowSettings& settings,
                                                 const std::optional<std::string>& browser_args);

// This process's command line as it was started, program path first.
std::vector<std::string> process_arguments();

// Writes `text` to the standard error stream and ends the process with 101.
[[noreturn]] void fatal_error(const std::string& text);

}  // namespace zarvo::shell
