// The program's one window, labelled "main".
#pragma once

#include <optional>
#include <string>

#include "shell/app_handle.hpp"

namespace zarvo {

// The web view's feature switches from WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS:
// its whole value when set and valid UTF-8 (an empty value means none);
// nothing when unset or not valid UTF-8.
std::optional<std::string> browser_args_from_environment();

// Builds window "main" from the first configured window. UI thread, once.
// Returns the window error's text on failure.
std::optional<std::string> create_main_window(shell::AppHandle& app);

}  // namespace zarvo
