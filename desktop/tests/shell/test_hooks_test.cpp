// The download origin a test may name: only an https origin on loopback
// moves the page's downloads, and only in a test build. The print's page
// limit a test may set: only a whole positive number of milliseconds.
#include "shell/test_hooks.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zarvo::shell::test_hooks {
namespace {

struct Named {
  const char* value;
  bool taken;
};

TEST(TestDownloadOrigin, OnlyHttpsOnLoopback) {
  const Named cases[] = {
      {"https://127.0.0.1:8443", true},
      {"https://localhost:9000", true},
      {"https://127.0.0.1", true},
      {"http://127.0.0.1:8443", false},
      {"https://download.example", false},
      {"https://127.0.0.1.example:443", false},
      {"https://127.0.0.1:8443/path", false},
      {"https://127.0.0.1:8443 https://other.example", false},
      {"https://127.0.0.1:8443; script-src *", false},
      {"", false},
  };
  for (const auto& c : cases) {
    setenv("ZARVO_TEST_DOWNLOAD_ORIGIN", c.value, 1);
    const auto origin = download_origin();
    EXPECT_EQ(origin.has_value(), c.taken && enabled()) << c.value;
    if (origin) EXPECT_EQ(*origin, c.value);
  }
  unsetenv("ZARVO_TEST_DOWNLOAD_ORIGIN");
  EXPECT_FALSE(download_origin().has_value());
}

TEST(TestPrintPageLimit, OnlyAWholePositiveNumberOfMilliseconds) {
  const struct {
    const char* value;
    long long ms;  // 0: not taken
  } cases[] = {{"2000", 2000}, {"1", 1}, {"0", 0}, {"-5", 0}, {"2s", 0}, {"", 0}, {" 20", 20}, {"x", 0}};
  for (const auto& c : cases) {
    setenv("ZARVO_TEST_PRINT_PAGE_LIMIT_MS", c.value, 1);
    const auto limit = print_page_limit();
    EXPECT_EQ(limit.has_value(), c.ms > 0 && enabled()) << c.value;
    if (limit) EXPECT_EQ(limit->count(), c.ms) << c.value;
  }
  unsetenv("ZARVO_TEST_PRINT_PAGE_LIMIT_MS");
  EXPECT_FALSE(print_page_limit().has_value());
}

}  // namespace
}  // namespace zarvo::shell::test_hooks
