/*
 * Derives the edition, the feature level and the settings address from the executable's folder and
 * the two hives. Nothing is cached, so each call sees the files as they are then.
 */
#include "platform/installation.hpp"

#include <sys/stat.h>

namespace zarvo {

std::string desktop_edition_for(const std::string& executable_path) {
  const auto slash = executable_path.rfind('/');
  if (slash == std::string::npos) return "portable";
  // The slash is kept: "/opt/zarvo/app" gives "/opt/zarvo/uninstall".
  const std::string marker = executable_path.substr(0, slash + 1) + kUninstallMarker;
  struct stat info {};
  if (stat(marker.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return "installed";
  return "portable";
}

std::string desktop_features_for(const std::string& executable_path, const HivePaths& hives) {
  if (desktop_edition_for(executable_path) != "installed") return "full";
  auto value = read_hive_value(hives.user, kProductKey, kFeaturesValue);
  // A user value other than "reader", even an empty one, still keeps the machine hive from being
  // read and yields "full".
  if (!value) value = read_hive_value(hives.machine, kProductKey, kFeaturesValue);
  return value && *value == "reader" ? "reader" : "full";
}

std::string default_apps_settings_uri(const HivePaths& hives) {
  const bool user = read_hive_value(hives.user, kRegisteredApplicationsKey,
                                    kRegisteredApplicationValue)
                        .has_value();
  const bool machine = read_hive_value(hives.machine, kRegisteredApplicationsKey,
                                       kRegisteredApplicationValue)
                           .has_value();
  // Registered in both hives or in neither, the user form is chosen.
  const char* query = (!user && machine) ? "registeredAppMachine" : "registeredAppUser";
  return std::string("ms-settings:defaultapps?") + query + "=ZarvoPDF";
}

}  // namespace zarvo
