/*
 * Checks how version texts are parsed, ranked and written back. Ordered pairs are parsed and
 * compared in both directions, build metadata must not affect rank, and malformed texts must be
 * refused by the parser.
 */
#include "updater/semver.hpp"

#include <gtest/gtest.h>

#include "../case_name.hpp"

namespace zarvo::updater {
namespace {

struct OrderCase {
  const char* lower;
  const char* higher;
};

class VersionOrder : public ::testing::TestWithParam<OrderCase> {};

// Comparing both ways catches an order that answers "lower" whichever side comes first. The
// asserts come before the dereferences, since a failed parse holds no version.
TEST_P(VersionOrder, LowerRanksBelowHigher) {
  const auto lower = parse_version(GetParam().lower);
  const auto higher = parse_version(GetParam().higher);
  ASSERT_TRUE(lower) << GetParam().lower;
  ASSERT_TRUE(higher) << GetParam().higher;
  EXPECT_LT(compare_versions(*lower, *higher), 0);
  EXPECT_GT(compare_versions(*higher, *lower), 0);
}

// Some pairs catch comparison as text: "0.3.9" would sort above "0.3.10", and "beta.2" above
// "beta.11". Others fix that 0.4.0-rc.1 beats 0.3.14 because the numbers are compared before the
// pre-release part, and that a pre-release ranks below its own release.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionOrder,
    ::testing::Values(OrderCase{"0.3.14", "0.3.15"}, OrderCase{"0.3.14", "0.4.0-rc.1"},
                      OrderCase{"1.0.0-alpha", "1.0.0"}, OrderCase{"0.3.9", "0.3.10"},
                      OrderCase{"0.9.99", "1.0.0"},
                      // The standard's own precedence chain.
                      OrderCase{"1.0.0-alpha", "1.0.0-alpha.1"},
                      OrderCase{"1.0.0-alpha.1", "1.0.0-alpha.beta"},
                      OrderCase{"1.0.0-alpha.beta", "1.0.0-beta"},
                      OrderCase{"1.0.0-beta", "1.0.0-beta.2"},
                      OrderCase{"1.0.0-beta.2", "1.0.0-beta.11"},
                      OrderCase{"1.0.0-beta.11", "1.0.0-rc.1"}, OrderCase{"1.0.0-rc.1", "1.0.0"}),
    zarvo::testing::named_by([](const OrderCase& c) { return std::string(c.lower) + " below " + c.higher; }));

// The metadata is ignored for ranking only: it is kept in the parsed version and written back.
TEST(Version, BuildMetadataIsIgnored) {
  const auto a = parse_version("0.3.15+build.7");
  const auto b = parse_version("0.3.15+other");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(compare_versions(*a, *b), 0);
  EXPECT_EQ(a->build, "build.7");
  EXPECT_EQ(to_string(*a), "0.3.15+build.7");
}

class MalformedVersion : public ::testing::TestWithParam<const char*> {};

TEST_P(MalformedVersion, IsRefused) { EXPECT_FALSE(parse_version(GetParam())); }

// Covers wrong part counts, leading zeros (also in a numeric pre-release part), empty parts, and
// characters outside the allowed set, such as the underscore.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedVersion,
                         ::testing::Values("", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.3-",
                                           "1.2.3-01", "1.2.3-a..b", "1.2.3+", "v1.2.3",
                                           "1.2.x", " 1.2.3", "1.2.3-a_b"),
    zarvo::testing::named_by([](const char* text) { return std::string("version ") + text; }));

}  // namespace
}  // namespace zarvo::updater
