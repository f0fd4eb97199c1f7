#include "shell/save_name.hpp"

#include <gtest/gtest.h>

namespace zarvo::shell {
namespace {

TEST(SaveNameTest, AppendsTheDefaultExtensionOnlyToNamesWithoutOne) {
  struct Case {
    const char* chosen;
    const char* extension;
    const char* expected;  // nullptr: kept as chosen
  };
  const Case cases[] = {
      {"/home/u/report", "pdf", "/home/u/report.pdf"},
      {"/home/u/report.pdf", "pdf", nullptr},
      {"/home/u/report.final", "pdf", nullptr},  // has an extension of its own
      {"/home/u/.profile", "pdf", "/home/u/.profile.pdf"},  // a leading dot is no extension
      {"/home/u/draft.", "pdf", nullptr},
      {"/home/u/v1.2/report", "gz", "/home/u/v1.2/report.gz"},  // dots in folders do not count
      {"/home/u/report", "", nullptr},  // no default extension
  };
  for (const auto& c : cases) {
    auto got = with_default_extension(c.chosen, c.extension);
    if (!c.expected) {
      EXPECT_FALSE(got) << c.chosen;
    } else {
      ASSERT_TRUE(got) << c.chosen;
      EXPECT_EQ(got->string(), c.expected);
    }
  }
}

}  // namespace
}  // namespace zarvo::shell
