// The application's own commands: exact names and the decoding of their
// named arguments, with the texts the page receives on a bad call.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/outcome.hpp"

namespace zarvo {

enum class Command {
  save_file,
  // A part of the bytes of a save_file call that names a save id.
  save_file_part,
  read_opened_file,
  take_opened_files,
  // take_opened_files, the files then handed to the page through a file
  // chooser the shell answers with them: {paths, chooser}, where chooser is
  // the number the page's chosen-files event carries (0: none was raised,
  // the page reads the files by path).
  hand_over_opened_files,
  // The files our own limits kept out of the queue since the last call, as
  // [{path, reason}], so that the page can tell the user.
  take_refused_files,
  desktop_edition,
  desktop_features,
  is_default_pdf_app,
  open_default_apps_settings,
  open_releases_page,
  // A PNG picture put on the system clipboard (the web view's own clipboard
  // cannot hold pictures for other programs).
  copy_image_to_clipboard,
  // A PDF printed through the system's print dialog (the web view prints
  // only its own page, as pictures).
  print_pdf,
};

// Byte-for-byte, case-sensitive; none for every other name.
std::optional<Command> find_command(const std::string& name);
const char* command_name(Command command);

// Whether the command blocks (a dialog, the disk) and so runs off the UI thread.
bool runs_as_task(Command command);

// "Command " + name + " not found".
std::string command_not_found_text(const std::string& name);

// The call's payload as the dispatcher sees it: JSON arguments or raw bytes.
struct CallArguments {
  bool raw_body = false;
  nlohmann::json json;  // the arguments when not raw
};

// A required string argument. Failure text:
// "invalid args `key` for command `name`: " + reason.
Outcome<std::string> string_argument(const std::string& command, const std::string& key,
                                     const CallArguments& arguments);

}  // namespace zarvo
