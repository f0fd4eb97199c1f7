/*
 * Turns environment variables into dialog answers, file paths and log lines for the shell. Without
 * ZARVO_TEST_HOOKS the same functions compile to "no hook" results or empty bodies, so callers
 * need no conditional code around them. For the functions with an optional result, nullopt means
 * that no hook answers and the caller goes on as usual. The dialog functions record what they were
 * given through log_dialog, one JSON line per call. Variables are looked up at each call, except
 * in timeline, which keeps the path found by its first call.
 */
#include "shell/test_hooks.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>

#include <nlohmann/json.hpp>

namespace zarvo::shell::test_hooks {

namespace {

#ifdef ZARVO_TEST_HOOKS
// An empty variable counts as unset, so a hook that gets a non-null value can rely on at least one
// character.
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

void log_dialog(const nlohmann::json& line) {
  const char* path = env("ZARVO_TEST_DIALOG_LOG");
  if (!path) return;
  // One lock covers opening, writing and closing, so that lines from two threads do not mix. The
  // stream is declared after the lock and is therefore flushed and closed before the lock is
  // released.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::ofstream out(path, std::ios::app);
  // The replace handler writes U+FFFD for bytes that are not UTF-8; the default handler would
  // throw on such a title or file name.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

// Only the end is trimmed, so an answer file holding "cancel" and a line break compares equal to
// "cancel".
std::string trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}
#endif

}  // namespace

bool enabled() {
#ifdef ZARVO_TEST_HOOKS
  return true;
#else
  return false;
#endif
}

std::optional<std::optional<std::filesystem::path>> save_answer(const SaveDialogOptions& options) {
#ifdef ZARVO_TEST_HOOKS
  const char* answer = env("ZARVO_TEST_SAVE_ANSWER");
  if (!answer) return std::nullopt;
  nlohmann::json filters = nlohmann::json::array();
  for (const auto& f : options.filters) filters.push_back({{"label", f.label}, {"extensions", f.extensions}});
  log_dialog({{"dialog", "save"},
              {"owner", options.owner_label},
              {"suggestedName", options.suggested_name},
              {"filters", filters},
              {"defaultExtension", options.default_extension}});
  std::string value = answer;
  // env never returns an empty string, so there is a first character to look at.
  if (value[0] == '@') {
    std::ifstream in(value.substr(1));
    value = trim(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // An answer file that is empty or cannot be opened yields no text and ends here as a cancel too.
  if (value.empty() || value == "cancel") return std::optional<std::filesystem::path>();
  return std::optional<std::filesystem::path>(value);
#else
  (void)options;
  return std::nullopt;
#endif
}

std::optional<bool> message_answer(const MessageDialogOptions& options) {
#ifdef ZARVO_TEST_HOOKS
  const char* answer = env("ZARVO_TEST_MESSAGE_ANSWER");
  // Setting the dialog log alone is enough to have message boxes answered, with the default yes.
  if (!answer && !env("ZARVO_TEST_DIALOG_LOG")) return std::nullopt;
  // Both tables are indexed by the enum's integer value: they must keep the enumerators' order,
  // and a new enumerator needs an entry.
  static const char* const kKinds[] = {"info", "warning", "error"};
  static const char* const kButtons[] = {"Ok", "OkCancel", "YesNo"};
  log_dialog({{"dialog", "message"},
              {"owner", options.owner_label},
              {"title", options.title},
              {"message", options.message},
              {"kind", kKinds[static_cast<int>(options.kind)]},
              {"buttons", kButtons[static_cast<int>(options.buttons)]}});
  return !(answer && (std::string(answer) == "no" || std::string(answer) == "cancel"));
#else
  (void)options;
  return std::nullopt;
#endif
}

std::optional<std::string> page_script() {
#ifdef ZARVO_TEST_HOOKS
  if (const char* p = env("ZARVO_TEST_PAGE_SCRIPT")) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened falls through to nullopt, the same as an unset variable.
    if (in) return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
#endif
  return std::nullopt;
}

std::optional<std::string> print_to_file() {
#ifdef ZARVO_TEST_HOOKS
  if (const char* p = env("ZARVO_TEST_PRINT_TO_FILE")) return std::string(p);
#endif
  return std::nullopt;
}

void log_shown_dialog(const std::string& kind, const std::string& title, const std::vector<std::string>& texts,
                      const std::vector<std::string>& buttons) {
#ifdef ZARVO_TEST_HOOKS
  // The suffix tells a dialog really put up ("save-shown") from one that a hook answered ("save").
  log_dialog({{"dialog", kind + "-shown"}, {"title", title}, {"texts", texts}, {"buttons", buttons}});
#else
  (void)kind;
  (void)title;
  (void)texts;
  (void)buttons;
#endif
}

void log_dialog_state(const std::string& kind, const std::string& name, int selection_start, int selection_end,
                      const std::string& focus, bool active) {
#ifdef ZARVO_TEST_HOOKS
  log_dialog({{"dialog", kind + "-state"},
              {"name", name},
              {"selection", {selection_start, selection_end}},
              {"focus", focus},
              {"active", active}});
#else
  (void)kind;
  (void)name;
  (void)selection_start;
  (void)selection_end;
  (void)focus;
  (void)active;
#endif
}

void log_print_dialog(const std::string& title, int pages, int copies, const std::string& orientation) {
#ifdef ZARVO_TEST_HOOKS
  log_dialog({{"dialog", "print"}, {"title", title}, {"pages", pages}, {"copies", copies}, {"orientation", orientation}});
#else
  (void)title;
  (void)pages;
  (void)copies;
  (void)orientation;
#endif
}

void log_page_load(const std::string& uri) {
#ifdef ZARVO_TEST_HOOKS
  if (const char* path = env("ZARVO_TEST_LOAD_LOG")) std::ofstream(path, std::ios::app) << uri << "\n";
#else
  (void)uri;
#endif
}

void timeline(const std::string& step) {
#ifdef ZARVO_TEST_HOOKS
  static const char* path = env("ZARVO_TEST_TIMELINE");
  if (!path) return;
  static std::mutex mutex;
  // The clock is read before the lock is taken, so waiting for another thread does not count
  // towards the step's time. Neighbouring lines can therefore be slightly out of order.
  const long long now = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
  std::lock_guard lock(mutex);
  std::ofstream(path, std::ios::app) << now << " " << step << "\n";
#else
  (void)step;
#endif
}

bool automation_requested() {
#ifdef ZARVO_TEST_HOOKS
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all(std::istreambuf_iterator<char>(in), {});
  // Each argument ends in a NUL. For "app", "--automation" the first NUL is at 3 and the next at
  // 16, so the argument is the 12 characters from 4. After that start + 1 equals the size and the
  // loop ends.
  size_t start = all.find('\0');  // skip the program path
  while (start != std::string::npos && start + 1 < all.size()) {
    size_t end = all.find('\0', start + 1);
    if (all.substr(start + 1, end - start - 1) == "--automation") return true;
    start = end;
  }
#endif
  return false;
}

std::optional<std::string> download_origin() {
#ifdef ZARVO_TEST_HOOKS
  const char* origin = env("ZARVO_TEST_DOWNLOAD_ORIGIN");
  static const std::regex loopback(R"(https://(127\.0\.0\.1|localhost)(:[0-9]{1,5})?)");
  if (!origin) return std::nullopt;
  if (std::regex_match(origin, loopback)) return std::string(origin);
  std::fprintf(stderr, "ZARVO_TEST_DOWNLOAD_ORIGIN %s is not an https origin on loopback: not used\n", origin);
#endif
  return std::nullopt;
}

std::optional<std::string> download_certificate() {
#ifdef ZARVO_TEST_HOOKS
  if (const char* path = env("ZARVO_TEST_DOWNLOAD_CERT")) return std::string(path);
#endif
  return std::nullopt;
}

}  // namespace zarvo::shell::test_hooks
