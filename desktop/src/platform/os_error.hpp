// Operating-system error texts in the one form the page sees:
// the system's message, then " (os error N)".
#pragma once

#include <string>

namespace zarvo {

std::string os_error_text(int error_number);

// The text of the current errno.
std::string last_os_error_text();

}  // namespace zarvo
