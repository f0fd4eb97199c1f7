/*
 * Locates the two hive files and reads single string values from them. Each read loads and parses
 * the file afresh, then applies the size limits, and every failure becomes nullopt so that callers
 * can fall back.
 */
#include "platform/installation_hives.hpp"

#include <glib.h>

#include <cstdlib>

#include "platform/glib_ptr.hpp"

namespace zarvo {
namespace {

// Limit on the hive file itself: a hive holds a handful of short values.
constexpr gsize kMaxHiveFileBytes = 64 * 1024;

// Counts UTF-16 units, not bytes: 255 ASCII letters need (255 + 1) * 2 = 512 bytes and fit, 256
// need 514 and do not. A character beyond U+FFFF takes two units. Text that is not valid UTF-8
// fails the conversion and does not fit.
bool fits_value_buffer(const std::string& value) {
  glong units = 0;
  const platform::GMemPtr<gunichar2> utf16(
      g_utf8_to_utf16(value.c_str(), static_cast<glong>(value.size()), nullptr, &units, nullptr));
  if (!utf16) return false;
  // The terminating NUL must fit as well.
  return (static_cast<std::size_t>(units) + 1) * 2 <= kHiveValueBufferBytes;
}

}  // namespace

HivePaths HivePaths::for_identifier(const std::string& identifier) {
  std::string config_home;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as is an empty one.
  if (xdg != nullptr && xdg[0] == '/') {
    config_home = xdg;
  } else {
    const char* home = std::getenv("HOME");
    config_home = std::string(home != nullptr && home[0] != '\0' ? home : g_get_home_dir()) +
                  "/.config";
  }
  return HivePaths{config_home + "/" + identifier + "/installation.ini",
                   "/etc/" + identifier + "/installation.ini"};
}

std::optional<std::string> read_hive_value(const std::string& hive_file, const std::string& key,
                                           const std::string& value_name) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(hive_file.c_str(), &contents, &length, nullptr)) return std::nullopt;
  // Owns the buffer from here on, so the early returns below free it.
  const platform::GCharPtr owned(contents);
  if (length > kMaxHiveFileBytes) return std::nullopt;

  const platform::GKeyFilePtr file(g_key_file_new());
  if (!g_key_file_load_from_data(file.get(), contents, length, G_KEY_FILE_NONE, nullptr)) {
    return std::nullopt;
  }
  const platform::GCharPtr value(g_key_file_get_string(file.get(), key.c_str(), value_name.c_str(), nullptr));
  if (!value) return std::nullopt;
  std::string text(value.get());
  if (!fits_value_buffer(text)) return std::nullopt;
  return text;
}

}  // namespace zarvo
