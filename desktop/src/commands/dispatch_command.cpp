#include "commands/dispatch_command.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include <unistd.h>

#include "app_context.hpp"
#include "commands/command_table.hpp"
#include "commands/file_io.hpp"
#include "commands/file_name.hpp"
#include "commands/print/print_command.hpp"
#include "commands/save_parts.hpp"
#include "opened_files.hpp"
#include "platform/default_app.hpp"
#include "platform/executable.hpp"
#include "platform/installation.hpp"
#include "platform/open_uri.hpp"
#include "shell/ipc_request.hpp"

namespace zarvo {
namespace {

CallArguments arguments_of(const shell::InvokeRequest& request) {
  CallArguments arguments;
  arguments.raw_body = request.raw;
  if (!request.raw) arguments.json = request.args;
  return arguments;
}

HivePaths hives_of(const shell::AppHandle& app) {
  return HivePaths::for_identifier(app.context().identifier);
}

// The largest callback id the page's bridge hands out (a safe integer).
constexpr std::uint64_t kMaxCallbackId = (std::uint64_t{1} << 53) - 1;

// Far above a picture of the largest canvas the page draws.
constexpr std::size_t kMaxClipboardImageBytes = std::size_t{128} << 20;

void answer(const shell::Responder& responder, const Outcome<Done>& outcome) {
  if (outcome) responder.resolve(nullptr);
  else responder.reject(outcome.error());
}

// Writes a raw body left unread by the bridge to `fd` as it comes, a chunk
// at a time: the shell never holds it whole. Counted as it goes: past the
// bridge's limit, or past the length the page declared, the write fails.
BodyWriter stream_writer(shell::BodyStream& stream, std::optional<std::uint64_t> declared) {
  return [&stream, declared](int fd) -> Outcome<std::uint64_t> {
    constexpr std::size_t kChunk = std::size_t{8} << 20;
    std::vector<std::uint8_t> chunk(kChunk);
    const std::uint64_t most = declared ? *declared : shell::kMaxRequestBody;
    std::uint64_t total = 0;
    for (;;) {
      std::string error;
      const auto n = stream.read(chunk.data(), chunk.size(), error);
      if (n < 0) return fail(error);
      if (n == 0) break;
      total += static_cast<std::uint64_t>(n);
      if (total > most)
        return fail(declared ? shell::request_body_length_differs_text(*declared)
                             : shell::request_body_too_large_text(shell::kMaxRequestBody));
      if (auto done = write_all_bytes(fd, {reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(n)});
          !done)
        return fail(done.error());
    }
    if (declared && total != *declared) return fail(shell::request_body_length_differs_text(*declared));
    return total;
  };
}

std::vector<std::string> take_pending_files(shell::AppHandle& app) {
  auto& state = app.state<OpenedFilesState>();
  std::lock_guard lock(state.mutex);
  return state.files.take_pending();
}

// Whether every path is still the regular file that was accepted (the web
// view opens a chooser's files itself, without the checks of read_opened_file).
bool still_accepted(shell::AppHandle& app, const std::vector<std::string>& paths) {
  auto& state = app.state<OpenedFilesState>();
  for (const auto& path : paths) {
    std::optional<FileIdentity> identity;
    {
      std::lock_guard lock(state.mutex);
      identity = state.files.identity_of(path);
    }
    if (!identity) return false;
    auto opened = open_regular_file(path, &*identity);
    if (!opened) return false;
    ::close(opened->fd);
  }
  return true;
}

// A save's id as the page names it: the key of its parts is the window's
// label with it, so that no window feeds another's save.
Outcome<std::string> save_key(const shell::InvokeRequest& request) {
  const auto* id = request.header("x-save-id");
  if (!id || id->empty() || id->size() > 64 || !std::all_of(id->begin(), id->end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-';
      }))
    return fail(std::string("a save in parts needs an x-save-id of 1 to 64 letters, digits and hyphens"));
  return request.window_label + "\n" + *id;
}

// A decimal count of bytes in a header, at most `limit`.
Outcome<std::uint64_t> count_header(const shell::InvokeRequest& request, const char* name, std::uint64_t limit) {
  const auto* text = request.header(name);
  if (!text || text->empty() || text->size() > 19 ||
      !std::all_of(text->begin(), text->end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
    return fail(std::string("the ") + name + " header is not a count of bytes");
  const std::uint64_t count = std::stoull(*text);
  if (count > limit) return fail(std::string("the ") + name + " header is over the limit of " + std::to_string(limit));
  return count;
}

void offer_save_part(shell::AppHandle& app, const shell::Invoke& call) {
  const auto& request = call.request;
  const shell::Responder& responder = call.responder;
  if (!request.raw) return responder.reject("save_file_part expects a part of the file's bytes as a raw body");
  const auto key = save_key(request);
  if (!key) return responder.reject(key.error());
  const auto offset = count_header(request, "x-part-offset", shell::kMaxRequestBody);
  if (!offset) return responder.reject(offset.error());
  if (!request.declared_length || *request.declared_length == 0 || *request.declared_length > kMaxSavePart)
    return responder.reject("a part of a save declares its length, of 1 to " + std::to_string(kMaxSavePart) +
                            " bytes");
  SavePart part;
  part.offset = *offset;
  part.length = *request.declared_length;
  part.body = request.body_stream;
  part.done = [responder](const std::optional<std::string>& error) {
    if (error) responder.reject(*error);
    else responder.resolve(nullptr);
  };
  app.state<SaveParts>().offer(*key, std::move(part));
}

void run_inline(shell::AppHandle& app, Command command, const shell::Invoke& call) {
  const shell::Responder& responder = call.responder;
  switch (command) {
    case Command::take_opened_files:
      responder.resolve(take_pending_files(app));
      return;
    case Command::hand_over_opened_files: {
      // Only the files this take accepted are armed, for the calling web view.
      auto taken = take_pending_files(app);
      std::uint64_t chooser = 0;
      if (!taken.empty() && still_accepted(app, taken))
        chooser = app.hand_over_through_chooser(call.request.webview_label, taken);
      responder.resolve({{"paths", taken}, {"chooser", chooser}});
      return;
    }
    case Command::take_refused_files: {
      auto& state = app.state<OpenedFilesState>();
      std::vector<RefusedFile> taken;
      {
        std::lock_guard lock(state.mutex);
        taken = state.files.take_refused();
      }
      auto list = nlohmann::json::array();
      for (const auto& file : taken) list.push_back({{"path", file.path}, {"reason", refusal_name(file.reason)}});
      responder.resolve(list);
      return;
    }
    case Command::desktop_edition:
    case Command::desktop_features:
    case Command::is_default_pdf_app: {
      const auto executable = current_exe_path();
      if (!executable) return responder.reject(executable.error());
      if (command == Command::desktop_edition) {
        return responder.resolve(desktop_edition_for(*executable));
      }
      if (command == Command::desktop_features) {
        return responder.resolve(desktop_features_for(*executable, hives_of(app)));
      }
      return responder.resolve(
          is_default_pdf_app(*executable, desktop_entry_id(app.context().identifier)));
    }
    case Command::open_default_apps_settings:
      // The system's default-application setting for PDF files is what the
      // user asked to change: our entry becomes the default handler. A
      // refusal is answered with the system's own reason.
      return answer(responder, make_default_pdf_app(desktop_entry_id(app.context().identifier)));
    case Command::open_releases_page:
      return answer(responder, shell_open(releases_page_url()));
    case Command::copy_image_to_clipboard: {
      if (!call.request.raw) return responder.reject("copy_image_to_clipboard expects the picture's bytes as a raw body");
      if (call.request.body.size() > kMaxClipboardImageBytes) return responder.reject("the picture is too large for the clipboard");
      if (auto error = app.copy_image_to_clipboard(call.request.body)) return responder.reject(*error);
      return responder.resolve(nullptr);
    }
    case Command::save_file_part:
      return offer_save_part(app, call);
    case Command::save_file:
    case Command::read_opened_file:
    case Command::print_pdf:
      break;
  }
}

}  // namespace

std::set<std::string> streamed_body_commands() {
  return {command_name(Command::save_file), command_name(Command::save_file_part)};
}

std::string releases_page_url() { return std::string(kDownloadOrigin) + "/download"; }

std::string desktop_entry_id(const std::string& identifier) { return identifier + ".desktop"; }

bool dispatch_command(shell::AppHandle& app, shell::Invoke& call) {
  const auto command = find_command(call.request.command);
  if (!command) return false;
  if (runs_as_task(*command)) {
    auto task = [&app, command = *command, moved = std::move(call)]() mutable {
      if (command == Command::save_file) run_save_file(app, std::move(moved));
      else run_read_opened_file(app, std::move(moved));
    };
    app.spawn(std::move(task));
    return true;
  }
  if (*command == Command::print_pdf) run_print_pdf(app, call);
  else run_inline(app, *command, call);
  return true;
}

void run_save_file(shell::AppHandle& app, shell::Invoke call) {
  const auto& request = call.request;
  // A save that names an id carries no bytes: they come in its parts, taken
  // from now on (a part sent before this call waits for it). Every way out
  // ends its parts: those waiting or still to come are refused with its
  // outcome.
  std::optional<std::string> key;
  if (request.header("x-save-id")) {
    auto named = save_key(request);
    if (!named) return call.responder.reject(named.error());
    if (auto refused = app.state<SaveParts>().begin(*named)) return call.responder.reject(*refused);
    key = std::move(*named);
  }
  std::string outcome = kSaveEndedText;
  struct EndParts {
    shell::AppHandle& app;
    const std::optional<std::string>& key;
    const std::string& outcome;
    ~EndParts() {
      if (key) app.state<SaveParts>().end(*key, outcome);
    }
  } ending{app, key, outcome};
  auto reject = [&](const std::string& why) {
    outcome = why;
    call.responder.reject(why);
  };

  if (!request.raw) return reject("save_file expects the file's bytes as a raw body");
  HeaderList headers(request.headers.begin(), request.headers.end());
  const auto name = request_header_text(headers, "x-file-name");
  if (!name) return reject(name.error());
  if (const auto error = bare_name_error(*name)) return reject(*error);
  std::uint64_t total = 0;
  // The page's callback told once the file is chosen: its parts go only then.
  std::optional<std::uint64_t> chosen_callback;
  if (key) {
    auto length = count_header(request, "x-save-length", shell::kMaxRequestBody);
    if (!length) return reject(length.error());
    if (!request.body.empty() || (request.body_stream && request.declared_length != std::uint64_t{0}))
      return reject("a save sent in parts carries no bytes itself");
    total = *length;
    if (request.header("x-save-chosen")) {
      auto callback = count_header(request, "x-save-chosen", kMaxCallbackId);
      if (!callback) return reject("the x-save-chosen header is not a callback id");
      chosen_callback = *callback;
    }
  }

  shell::SaveDialogOptions options;
  options.owner_label = request.window_label;
  options.suggested_name = *name;
  if (const auto type = save_file_type(*name)) {
    options.filters.push_back({type->label, {type->pattern}});
    options.default_extension = type->pattern;
  }
  const auto chosen = app.save_dialog(options);
  if (!chosen) {
    outcome = "the save was cancelled";
    return call.responder.resolve("cancelled");
  }
  // The links of the person's choice (a folder reached through a link, a
  // file that is a link) are resolved once, now; after this no link is
  // followed, and the folder is held open for the write.
  const auto target = open_save_target(resolve_chosen_path(chosen->string()));
  if (!target) return reject(target.error());
  const std::string_view bytes(reinterpret_cast<const char*>(request.body.data()),
                               request.body.size());
  const auto written =
      key ? write_file_replacing(*target,
                                 [&](int fd) {
                                   if (chosen_callback) app.run_callback(request.window_label, *chosen_callback, nullptr);
                                   return parts_writer(app.state<SaveParts>(), *key, total)(fd);
                                 })
      : request.body_stream ? write_file_replacing(*target, stream_writer(*request.body_stream, request.declared_length))
                            : write_file_replacing(*target, bytes);
  if (!written) return reject(written.error());
  call.responder.resolve("saved");
}

void run_read_opened_file(shell::AppHandle& app, shell::Invoke call) {
  const auto path = string_argument("read_opened_file", "path", arguments_of(call.request));
  if (!path) return call.responder.reject(path.error());
  std::optional<FileIdentity> identity;
  {
    auto& state = app.state<OpenedFilesState>();
    std::lock_guard lock(state.mutex);
    identity = state.files.identity_of(*path);
  }
  if (!identity) return call.responder.reject(kNotTheOpenedFileText);
  auto opened = open_regular_file(*path, &*identity);
  if (!opened) return call.responder.reject(opened.error());
  // Answered from the file as the page reads it, never held by the shell.
  // The page gives the file this time, so that opening one file twice is
  // known as the same file.
  call.responder.resolve_file(std::make_shared<shell::FileBody>(opened->fd, opened->length),
                              {{"x-file-modified", std::to_string(opened->modified_ms)}});
}

}  // namespace zarvo
