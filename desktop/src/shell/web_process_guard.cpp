/*
 * Embeds a built shared library in the program's read-only data with .incbin, hands the bytes
 * between its two labels to preload_into_children, and reports a failure on stderr without
 * stopping the caller.
 */
#include "shell/web_process_guard.hpp"

#include <cstddef>
#include <cstdio>
#include <span>

#include "platform/child_preload.hpp"

// The built guard library, carried in the program itself so that the program
// stays one file.
__asm__(".section .rodata.zarvo_map_count_guard,\"a\"\n"
        ".balign 16\n"
        ".globl zarvo_map_count_guard_begin\n"
        ".hidden zarvo_map_count_guard_begin\n"
        ".globl zarvo_map_count_guard_end\n"
        ".hidden zarvo_map_count_guard_end\n"
        "zarvo_map_count_guard_begin:\n"
        ".incbin \"libzarvo-map-count-guard.so\"\n"
        "zarvo_map_count_guard_end:\n"
        ".previous\n");
// Declared as arrays because the labels' addresses are what counts; the end label only marks where
// the bytes stop and is not read through.
extern "C" const std::byte zarvo_map_count_guard_begin[];
extern "C" const std::byte zarvo_map_count_guard_end[];

namespace zarvo::shell {

void guard_web_processes() {
  const std::span<const std::byte> library(zarvo_map_count_guard_begin, zarvo_map_count_guard_end);
  const auto loaded = preload_into_children(library, "zarvo-map-count-guard");
  if (!loaded) std::fprintf(stderr, "the web view runs without its map-count guard: %s\n", loaded.error().c_str());
}

}  // namespace zarvo::shell
