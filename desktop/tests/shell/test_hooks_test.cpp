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
    if (origin) { EXPECT_EQ(*origin, c.value); }
  }
  unsetenv("ZARVO_TEST_DOWNLOAD_ORIGIN");
  EXPECT_FALSE(download_origin().has_value());
}

}  // namespace
}  // namespace zarvo::shell::test_hooks
