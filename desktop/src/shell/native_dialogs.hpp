// The native save and message dialogs, modal to their owner window. UI
// thread only.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "shell/app_handle.hpp"

namespace zarvo::shell {

// Shows the save dialog (overwrite confirmation on, the suggested name
// filled in, one filter per file type) and keeps `promise` with the chosen
// path, or none when cancelled or closed. A name that receives the default
// extension is confirmed again when that file exists.
void show_save_dialog(GtkWindow* owner, const SaveDialogOptions& options,
                      std::shared_ptr<std::promise<std::optional<std::filesystem::path>>> promise);

// Shows a message dialog; `done` gets true for OK or Yes, false otherwise
// (also when the dialog is closed).
void show_message_dialog(GtkWindow* owner, const MessageDialogOptions& options, std::function<void(bool)> done);

}  // namespace zarvo::shell
