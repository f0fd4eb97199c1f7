// Opening an address with the user's default application.
#pragma once

#include <string>

#include "platform/outcome.hpp"

typedef struct _GError GError;

namespace zarvo {

// Launches the default handler for the URI. The failure text keeps the
// documented form: "Windows could not open " + target + " (" + code + ")",
// the code being the classic shell-open result number for the failure kind.
Outcome<Done> shell_open(const std::string& uri);

// The failure text for a target and the GIO error that stopped it.
std::string shell_open_failure(const std::string& target, const GError* error);

}  // namespace zarvo
