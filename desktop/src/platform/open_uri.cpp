#include "platform/open_uri.hpp"

#include <gio/gio.h>

#include "platform/child_preload.hpp"
#include "platform/glib_ptr.hpp"

namespace zarvo {
namespace {

// The result numbers of the classic shell-open call, by failure kind.
constexpr int kFileNotFound = 2;   // ERROR_FILE_NOT_FOUND
constexpr int kAccessDenied = 5;   // SE_ERR_ACCESSDENIED
constexpr int kNoAssociation = 31; // SE_ERR_NOASSOC
constexpr int kOutOfResources = 0;

int shell_open_code(const GError* error) {
  if (error == nullptr) return kOutOfResources;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_NOT_FOUND: return kFileNotFound;
      case G_IO_ERROR_PERMISSION_DENIED: return kAccessDenied;
      case G_IO_ERROR_NOT_SUPPORTED:
      case G_IO_ERROR_FAILED: return kNoAssociation;
      default: return kOutOfResources;
    }
  }
  return kNoAssociation;
}

}  // namespace

std::string shell_open_failure(const std::string& target, const GError* error) {
  return "Windows could not open " + target + " (" + std::to_string(shell_open_code(error)) + ")";
}

Outcome<Done> shell_open(const std::string& uri) {
  // The application opened is no web view of ours: it gets the environment
  // as this program found it, without the web view's guard library.
  const auto launch = platform::adopt(g_app_launch_context_new());
  if (const auto preload = preload_as_found()) g_app_launch_context_setenv(launch.get(), "LD_PRELOAD", preload->c_str());
  else g_app_launch_context_unsetenv(launch.get(), "LD_PRELOAD");
  platform::GErrorSlot error;
  if (g_app_info_launch_default_for_uri(uri.c_str(), launch.get(), error.out())) return Done{};
  if (error) g_warning("opening %s failed: %s", uri.c_str(), error.message().c_str());
  return fail(shell_open_failure(uri, error.get()));
}

}  // namespace zarvo
