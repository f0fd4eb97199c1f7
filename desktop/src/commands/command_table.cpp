/*
 * Maps command names to enum values and back through one list, and pulls required string arguments
 * out of a call. The dispatcher turns a name into a Command first, then asks runs_as_task where it
 * runs; a bad argument comes back as a failure text, not an exception.
 */
#include "commands/command_table.hpp"

#include <array>
#include <utility>

namespace zarvo {
namespace {

// Both look-ups scan this list, so a Command without a row cannot be called by name and has an
// empty command_name. A new row needs the array size raised with it.
constexpr std::array<std::pair<const char*, Command>, 13> kCommands{{
    {"save_file", Command::save_file},
    {"save_file_part", Command::save_file_part},
    {"read_opened_file", Command::read_opened_file},
    {"take_opened_files", Command::take_opened_files},
    {"hand_over_opened_files", Command::hand_over_opened_files},
    {"take_refused_files", Command::take_refused_files},
    {"desktop_edition", Command::desktop_edition},
    {"desktop_features", Command::desktop_features},
    {"is_default_pdf_app", Command::is_default_pdf_app},
    {"open_default_apps_settings", Command::open_default_apps_settings},
    {"open_releases_page", Command::open_releases_page},
    {"copy_image_to_clipboard", Command::copy_image_to_clipboard},
    {"print_pdf", Command::print_pdf},
}};

// How the JSON reader names a value of the wrong type.
std::string unexpected_type(const nlohmann::json& value) {
  // Booleans and numbers carry their value, so 5 is reported as integer `5`, while arrays and
  // objects are named by kind only, which keeps their contents out of the message.
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    default: return "value";
  }
}

}  // namespace

std::optional<Command> find_command(const std::string& name) {
  for (const auto& [text, command] : kCommands) {
    if (name == text) return command;
  }
  return std::nullopt;
}

const char* command_name(Command command) {
  for (const auto& [text, known] : kCommands) {
    if (known == command) return text;
  }
  return "";
}

// dispatch_command runs a task that is not save_file as read_opened_file, so a command added here
// needs its own branch there.
bool runs_as_task(Command command) {
  return command == Command::save_file || command == Command::read_opened_file;
}

std::string command_not_found_text(const std::string& name) {
  return "Command " + name + " not found";
}

Outcome<std::string> string_argument(const std::string& command, const std::string& key,
                                     const CallArguments& arguments) {
  auto invalid = [&](const std::string& reason) {
    return fail("invalid args `" + key + "` for command `" + command + "`: " + reason);
  };
  if (arguments.raw_body) {
    return invalid("command " + command + " expected a value for key " + key +
                   " but the IPC call used a bytes payload");
  }
  // Keeps at() below from throwing. A key that is present but null passes here and is refused as a
  // wrong type instead.
  if (!arguments.json.is_object() || !arguments.json.contains(key)) {
    return invalid("command " + command + " missing required key " + key);
  }
  const nlohmann::json& value = arguments.json.at(key);
  if (!value.is_string()) {
    return invalid("invalid type: " + unexpected_type(value) + ", expected a string");
  }
  return value.get<std::string>();
}

}  // namespace zarvo
