// The shell's own extensions: native dialogs ("plugin:dialog|...") and the
// process ("plugin:process|restart", "plugin:process|exit").
#pragma once

#include <memory>

#include "shell/app_handle.hpp"

namespace zarvo::shell {

// "plugin:dialog|message" {message, title?, kind?: "info"|"warning"|"error",
// buttons?: "Ok"|"OkCancel"|"YesNo"} answers, once the box is closed, with the
// label of the button chosen: "Ok", "Cancel", "Yes" or "No".
std::unique_ptr<Extension> dialog_extension();
std::unique_ptr<Extension> process_extension();

}  // namespace zarvo::shell
