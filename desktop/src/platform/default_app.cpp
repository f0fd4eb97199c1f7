/*
 * Asks GIO which application opens PDF files and makes our entry that application. The query
 * accepts a matching desktop id first and otherwise compares executables, so another entry that
 * starts the same program also counts. The change goes through the installed entry and reports
 * GIO's error text.
 */
#include "platform/default_app.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/glib_ptr.hpp"

namespace zarvo {
namespace {

std::optional<std::string> canonical(const std::string& path) {
  if (path.empty()) return std::nullopt;
  // With a null buffer realpath allocates the result with malloc, hence the free below. It fails
  // for a path that does not exist.
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string text(resolved);
  std::free(resolved);
  return text;
}

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (g_ascii_tolower(a[i]) != g_ascii_tolower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string no_entry_text(const std::string& desktop_id) {
  return "no application entry named " + desktop_id + " is installed";
}

bool is_default_pdf_app(const std::string& executable_path, const std::string& desktop_id) {
  const auto app = platform::adopt(g_app_info_get_default_for_type(kPdfMimeType, FALSE));
  if (!app) return false;
  bool answer = false;
  const char* id = g_app_info_get_id(app.get());
  if (id != nullptr && desktop_id == id) {
    answer = true;
  } else if (const char* executable = g_app_info_get_executable(app.get()); executable != nullptr) {
    std::string associated(executable);
    // A bare command name is looked up in PATH first, because realpath would resolve it against
    // the working directory.
    if (!associated.empty() && associated.front() != '/') {
      if (const platform::GCharPtr found(g_find_program_in_path(executable)); found) associated = found.get();
    }
    const auto ours = canonical(executable_path);
    const auto theirs = canonical(associated);
    // Links count as their target: if /usr/bin/app points to /opt/app/app, both sides resolve to
    // the latter and match. When either path cannot be resolved, the texts are compared instead.
    answer = (ours && theirs) ? *ours == *theirs
                              : equal_ignoring_ascii_case(associated, executable_path);
  }
  return answer;
}

Outcome<Done> make_default_pdf_app(const std::string& desktop_id) {
  const auto app = platform::adopt(g_desktop_app_info_new(desktop_id.c_str()));
  // GIO answers null for an id with no usable entry and sets no error, so the reason is supplied
  // here.
  if (!app) return fail(no_entry_text(desktop_id));
  platform::GErrorSlot error;
  if (g_app_info_set_as_default_for_type(G_APP_INFO(app.get()), kPdfMimeType, error.out())) return Done{};
  // GIO's own message names what stopped it (a configuration folder that
  // cannot be written, say); a failure without one still says it failed.
  const std::string reason = error.message("");
  return fail(reason.empty() ? "the default application for PDF files could not be changed" : reason);
}

}  // namespace zarvo
