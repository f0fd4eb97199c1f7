// The path of the running executable.
#pragma once

#include <string>

#include "platform/outcome.hpp"

namespace zarvo {

// Asks the system now (/proc/self/exe). Fails with the os error text.
Outcome<std::string> current_exe_path();

}  // namespace zarvo
