// Hooks compiled into test builds only (ZARVO_TEST_HOOKS): they let tests answer
// dialogs, read what a dialog showed and let a WebDriver drive the program.
//   ZARVO_TEST_SAVE_ANSWER   "cancel", a path, or "@<file>" holding one of those
//                            (read at every dialog)
//   ZARVO_TEST_MESSAGE_ANSWER "yes" (default) or "no": how a message box is closed
//   ZARVO_TEST_DIALOG_LOG    a file that gets one JSON line per dialog shown;
//                            a save dialog that no answer is set for is put up
//                            for real, and it and its replace question are
//                            logged with what they show, and the save dialog's
//                            state each time it changes (name field, focus)
//   ZARVO_TEST_PRINT_TO_FILE printing writes a PDF to this file, without a dialog
//                            (GTK's file printer; the dialog log gets the print's
//                            title, pages, copies and orientation)
//   ZARVO_TEST_LOAD_LOG      a file that gets the address of every finished page load
//   ZARVO_TEST_DOWNLOAD_ORIGIN an https origin on loopback (https://127.0.0.1:<port>
//                            or https://localhost:<port>) that the page downloads
//                            its model from instead of the download host; the
//                            content security policy admits it
//   ZARVO_TEST_DOWNLOAD_CERT a PEM certificate that the web view trusts for that
//                            origin's host, in this run only
//   ZARVO_TEST_TIMELINE      a file that gets one line per start-up step of the
//                            shell, per page call and per file chooser request
//                            (whom it went to): microseconds since the epoch,
//                            then the step
//   ZARVO_TEST_PAGE_SCRIPT   a file whose script every page runs once loaded, for
//                            a test that drives the program without WebDriver
//                            (under whose automation every file chooser is
//                            cancelled); it reports through the timeline
//   --automation             on the command line: allow WebDriver automation
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_handle.hpp"

namespace zarvo::shell::test_hooks {

bool enabled();
// Set: the hook answers; the inner value is the chosen path or nothing (cancel).
std::optional<std::optional<std::filesystem::path>> save_answer(const SaveDialogOptions& options);
std::optional<bool> message_answer(const MessageDialogOptions& options);
std::optional<std::string> print_to_file();
// A real dialog as it was put up: its title, its texts (the question, or the
// file types offered) and its buttons' labels.
void log_shown_dialog(const std::string& kind, const std::string& title, const std::vector<std::string>& texts,
                      const std::vector<std::string>& buttons);
// The state of a real save dialog that a person's keys act on, logged each
// time it changes: the name field's text and selection, the focused widget's
// type, and whether the dialog is the active window.
void log_dialog_state(const std::string& kind, const std::string& name, int selection_start, int selection_end,
                      const std::string& focus, bool active);
// A print dialog that the print-to-file hook answered.
void log_print_dialog(const std::string& title, int pages, int copies, const std::string& orientation);
bool automation_requested();
// The download origin a test names, when it is an https origin on loopback.
std::optional<std::string> download_origin();
std::optional<std::string> download_certificate();
void log_page_load(const std::string& uri);
// One start-up step, with the time it happened, for the launch timeline.
void timeline(const std::string& step);
// The text of ZARVO_TEST_PAGE_SCRIPT's file, or none.
std::optional<std::string> page_script();

}  // namespace zarvo::shell::test_hooks
