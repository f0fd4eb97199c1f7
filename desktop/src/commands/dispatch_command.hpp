// The application's command handler: the commands the page calls
// (save_file, read_opened_file, take_opened_files, hand_over_opened_files,
// take_refused_files, desktop_edition, desktop_features, is_default_pdf_app,
// open_default_apps_settings, open_releases_page, copy_image_to_clipboard,
// print_pdf, save_file_part).
// Install it with Builder::invoke_handler; it reads the managed states
// OpenedFilesState and SaveParts.
#pragma once

#include <set>
#include <string>

#include "shell/app_handle.hpp"
#include "shell/ipc.hpp"

namespace zarvo {

// Runs on the UI thread. Answers false (leaving the call untouched) for a name
// that is none of the thirteen. save_file and read_opened_file move the call
// to the worker pool and answer there; print_pdf answers once the print
// dialog has closed; save_file_part once its save has written it; the nine
// others answer before returning.
bool dispatch_command(shell::AppHandle& app, shell::Invoke& call);

// The commands that take a raw body as it comes rather than read whole
// first (save_file and save_file_part write it to their file): for
// Builder::streamed_bodies.
std::set<std::string> streamed_body_commands();

// The task bodies, exposed for tests; each answers through the call's responder.
void run_save_file(shell::AppHandle& app, shell::Invoke call);
void run_read_opened_file(shell::AppHandle& app, shell::Invoke call);

// The address of the download page.
std::string releases_page_url();

// The .desktop entry an installation registers: the identifier + ".desktop".
std::string desktop_entry_id(const std::string& identifier);

}  // namespace zarvo
