// Questions about this copy of the program: installed or portable, the
// feature level chosen by the installer, and the address of the system's
// default-applications setting for it.
#pragma once

#include <string>

#include "platform/installation_hives.hpp"

namespace zarvo {

// The file an installer leaves beside the installed executable.
inline constexpr const char* kUninstallMarker = "uninstall";

// "installed" when the marker beside the executable names an existing file
// that is not a directory (links followed), else "portable".
std::string desktop_edition_for(const std::string& executable_path);

// "reader" only for an installed copy whose hive value Features is exactly
// "reader": the user hive decides when it holds the value at all, the machine
// hive is read only when the user hive has none. "full" otherwise.
std::string desktop_features_for(const std::string& executable_path, const HivePaths& hives);

// "ms-settings:defaultapps?registeredAppMachine=ZarvoPDF" when the program is
// registered in the machine hive only, else the registeredAppUser form. Kept as
// the target of the default-application request (and of its failure text).
std::string default_apps_settings_uri(const HivePaths& hives);

}  // namespace zarvo
