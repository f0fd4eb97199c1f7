/*
 * Runs web_process_tunables over colon-separated glibc tunables strings and compares each result
 * whole, so order and separators count too.
 */
#include "shell/web_process_memory.hpp"

#include <gtest/gtest.h>

namespace zarvo::shell {
namespace {

TEST(WebProcessMemoryTest, FixesTheMmapThresholdUnlessTheUserSetOne) {
  struct Case {
    const char* current;
    const char* expected;
  };
  // An empty string gains no leading colon, other settings stay in front of the added 131072, and
  // a threshold already present, such as 65536, is kept.
  const Case cases[] = {
      {"", "glibc.malloc.mmap_threshold=131072"},
      {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.mmap_threshold=131072"},
      {"glibc.malloc.mmap_threshold=65536", "glibc.malloc.mmap_threshold=65536"},
      {"glibc.malloc.arena_max=2:glibc.malloc.mmap_threshold=1048576",
       "glibc.malloc.arena_max=2:glibc.malloc.mmap_threshold=1048576"},
      // A name that only begins like the threshold's is another tunable.
      {"glibc.malloc.mmap_threshold_x=1", "glibc.malloc.mmap_threshold_x=1:glibc.malloc.mmap_threshold=131072"},
  };
  for (const auto& c : cases) EXPECT_EQ(web_process_tunables(c.current), c.expected) << "'" << c.current << "'";
}

}  // namespace
}  // namespace zarvo::shell
