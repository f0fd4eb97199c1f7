// A library loaded first into the processes this one starts (LD_PRELOAD).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "platform/outcome.hpp"

namespace zarvo {

// Makes the processes started from now on load `library` (a shared object's
// bytes) before their own libraries. The bytes live in a sealed memory file
// that this process keeps open for its whole life, so nothing is written to
// disk and nothing can change them; children open it through /proc. A value
// LD_PRELOAD already had is kept after it. Done once; a second call changes
// nothing.
Outcome<Done> preload_into_children(std::span<const std::byte> library, const char* name);

// LD_PRELOAD as it was before preload_into_children added the library
// (nullopt when it was not set): programs other than the web view's own
// processes are started with it.
std::optional<std::string> preload_as_found();

// Puts LD_PRELOAD back as it was found, for a program this process is about
// to become (exec) rather than start.
void restore_preload();

}  // namespace zarvo
