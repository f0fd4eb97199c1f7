// The guard the web view's processes load first (see preload/map_count_guard.cpp).
#pragma once

namespace zarvo::shell {

// Makes the web view's processes started from now on load the guard. When it
// cannot (no memory files on this system), says so on stderr and the program
// runs without it.
void guard_web_processes();

}  // namespace zarvo::shell
