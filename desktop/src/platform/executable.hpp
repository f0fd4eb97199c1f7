// The path of the running executable.
#pragma once

#include <string>

#include "platform/outcome.hpp"

namespace zarvo {

// Asks the system now (/proc/self/exe). Fails with the os error text.
Outcome<std::string> current_exe_path();

// The path captured by the first call of this function; call it early in
// start-up, before anything may replace the file (the updater does), so that
// the installed file and a restart address the path the program was started
// from even after it has been replaced.
const Outcome<std::string>& executable_path_at_start();

}  // namespace zarvo
