// Start-up of the program.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "app_context.hpp"
#include "shell/app_handle.hpp"

namespace zarvo {

// Configures the shell (single instance, dialogs, self-update, process, the
// opened files, the setup step, the command handler), builds the
// configuration on a thread with an 8 MiB stack and runs the event loop. Does
// not return.
[[noreturn]] void run_app();

// Process-wide settings made before anything else runs. A write past the
// file-size limit (RLIMIT_FSIZE) must fail with EFBIG like any other write
// error rather than end the process with SIGXFSZ, so that a save that does
// not fit is told to the user and the program stays up. The process's
// threads share one allocator arena.
void prepare_process();

// The setup step: queues the command line's files, then creates the main window.
std::optional<std::string> setup_app(shell::AppHandle& app);

// Runs app_context on a new thread with an 8 MiB stack and waits for it.
// Fatal (exit 101) when the thread cannot be started or the build fails.
std::unique_ptr<AppContext> build_context_on_large_stack(std::size_t stack_bytes = std::size_t{8} << 20);

}  // namespace zarvo
