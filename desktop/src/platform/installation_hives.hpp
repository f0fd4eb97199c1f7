// The installation "hives": two small INI files that hold what an installer
// recorded about this copy, read like registry string values: the user's
// hive first, then the machine's.
//
//   user:    ${XDG_CONFIG_HOME:-~/.config}/<identifier>/installation.ini
//   machine: /etc/<identifier>/installation.ini
//
// A value is read from a group named after the registry key and a key named
// after the registry value, for example
//
//   [Software\ZarvoPDF]
//   Features=reader
//
// Every failure (missing file, unreadable or malformed file, missing group or
// key, a value that does not fit a 512-byte UTF-16 value buffer)
// counts as an absent value.
#pragma once

#include <optional>
#include <string>

namespace zarvo {

enum class Hive { user, machine };

struct HivePaths {
  std::string user;
  std::string machine;

  // The paths for an application identifier, from the environment of this
  // moment ($XDG_CONFIG_HOME, $HOME).
  static HivePaths for_identifier(const std::string& identifier);

  const std::string& path_of(Hive hive) const { return hive == Hive::user ? user : machine; }
};

// The value buffer: 512 bytes of UTF-16, final NUL included (255 characters).
inline constexpr std::size_t kHiveValueBufferBytes = 512;

// The key and value names used by the installation commands.
inline constexpr const char* kProductKey = "Software\\ZarvoPDF";
inline constexpr const char* kFeaturesValue = "Features";
inline constexpr const char* kRegisteredApplicationsKey = "Software\\RegisteredApplications";
inline constexpr const char* kRegisteredApplicationValue = "ZarvoPDF";

// Reads one string value from an INI hive file; absent on any failure.
std::optional<std::string> read_hive_value(const std::string& hive_file, const std::string& key,
                                           const std::string& value_name);

}  // namespace zarvo
