#include "platform/default_app.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/glib_ptr.hpp"
#include "platform/open_uri.hpp"

namespace zarvo {
namespace {

std::optional<std::string> canonical(const std::string& path) {
  if (path.empty()) return std::nullopt;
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

bool is_default_pdf_app(const std::string& executable_path, const std::string& desktop_id) {
  const auto app = platform::adopt(g_app_info_get_default_for_type(kPdfMimeType, FALSE));
  if (!app) return false;
  bool answer = false;
  const char* id = g_app_info_get_id(app.get());
  if (id != nullptr && desktop_id == id) {
    answer = true;
  } else if (const char* executable = g_app_info_get_executable(app.get()); executable != nullptr) {
    std::string associated(executable);
    if (!associated.empty() && associated.front() != '/') {
      if (const platform::GCharPtr found(g_find_program_in_path(executable)); found) associated = found.get();
    }
    const auto ours = canonical(executable_path);
    const auto theirs = canonical(associated);
    answer = (ours && theirs) ? *ours == *theirs
                              : equal_ignoring_ascii_case(associated, executable_path);
  }
  return answer;
}

Outcome<Done> make_default_pdf_app(const std::string& desktop_id, const std::string& target) {
  const auto app = platform::adopt(g_desktop_app_info_new(desktop_id.c_str()));
  if (!app) {
    const platform::GErrorPtr missing(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "not installed"));
    return fail(shell_open_failure(target, missing.get()));
  }
  platform::GErrorSlot error;
  if (g_app_info_set_as_default_for_type(G_APP_INFO(app.get()), kPdfMimeType, error.out())) return Done{};
  return fail(shell_open_failure(target, error.get()));
}

}  // namespace zarvo
