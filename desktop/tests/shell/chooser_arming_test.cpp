/*
 * Tests the hand-over of file paths to a page's file chooser. arm() stores the paths and gives
 * back a number, clicked() notes when the page's input was clicked, and answer() hands the paths
 * to the request that bears the same number. An arming ends by being answered, by clear(), or by
 * running out of time. The last test covers how that number travels: the click script writes it
 * into the input's accepted types and chooser_marked_arming() reads it back.
 */
#include "shell/chooser_arming.hpp"

#include <gtest/gtest.h>

namespace zarvo::shell {
namespace {

using Clock = ChooserArming::Clock;
using Paths = std::vector<std::string>;

// The clock's epoch serves as the start. Each call is given its time as an argument, so the tests
// can step over hours without sleeping.
const Clock::time_point t0{};

TEST(ChooserArming, AnswersTheArmedPathsOnceThenLeavesRequestsToTheDialog) {
  ChooserArming arming;
  EXPECT_FALSE(arming.answer(1, t0)) << "nothing armed: the normal dialog";
  const auto number = arming.arm({"/docs/a.pdf", "/docs/b.pdf"});
  ASSERT_NE(number, 0u);
  ASSERT_TRUE(arming.clicked(number, t0));
  EXPECT_EQ(arming.answer(number, t0 + std::chrono::seconds(1)), (Paths{"/docs/a.pdf", "/docs/b.pdf"}));
  EXPECT_FALSE(arming.answer(number, t0 + std::chrono::seconds(2))) << "used once";
  // An hour is far past the wait, so only the earlier answer can be the reason that nothing
  // expires here.
  EXPECT_FALSE(arming.expire(number, t0 + std::chrono::hours(1))) << "a used arming is not told as dropped";
}

// Zero is the "nothing armed" result of both arm() and waiting(), so a real arming must never be
// given that number.
TEST(ChooserArming, ArmsOnlyWhatWasGivenAndOneHandOverAtATime) {
  ChooserArming arming;
  EXPECT_EQ(arming.arm({}), 0u) << "no files, nothing armed";
  const auto first = arming.arm({"/docs/a.pdf"});
  EXPECT_EQ(arming.arm({"/docs/b.pdf"}), 0u) << "a second hand-over while one waits is read by path";
  EXPECT_EQ(arming.waiting(), first);
  // No clicked() came before this, so a request that arrives before the click is noted still gets
  // its files.
  EXPECT_EQ(arming.answer(first, t0), (Paths{"/docs/a.pdf"}));
  const auto second = arming.arm({"/docs/b.pdf"});
  EXPECT_NE(second, first) << "each arming has its own number";
  EXPECT_FALSE(arming.clicked(first, t0)) << "a click for an arming gone does not revive another";
  EXPECT_EQ(arming.answer(second, t0), (Paths{"/docs/b.pdf"}));
}

// The limit itself counts as in time: a request exactly kRequestWait after the click is answered,
// and one a second later is not.
TEST(ChooserArming, DropsTheArmingWhenThePageLoadsOrTheRequestIsLate) {
  struct Case {
    const char *name;
    bool reload;
    std::chrono::seconds request_after;
    bool answered;
  };
  const std::chrono::seconds wait = ChooserArming::kRequestWait;
  for (const Case &c : {Case{"in time", false, wait, true}, Case{"late", false, wait + std::chrono::seconds(1), false},
                        Case{"page loaded again", true, std::chrono::seconds(0), false}}) {
    ChooserArming arming;
    const auto number = arming.arm({"/docs/a.pdf"});
    ASSERT_TRUE(arming.clicked(number, t0)) << c.name;
    if (c.reload) arming.clear();
    EXPECT_EQ(arming.answer(number, t0 + c.request_after).has_value(), c.answered) << c.name;
    // Holds for all three cases, so a late request also removes the arming and the next arm() is
    // not blocked by it.
    EXPECT_EQ(arming.waiting(), 0u) << c.name;
  }
}

TEST(ChooserArming, ExpiresOnlyAWaitingArmingPastItsTime) {
  const std::chrono::seconds wait = ChooserArming::kRequestWait;
  ChooserArming arming;
  const auto number = arming.arm({"/docs/a.pdf"});
  // The click failed (never marked clicked): dropped at once.
  EXPECT_FALSE(arming.expire(number + 1, t0)) << "another arming's number";
  // Without a click there is no wait to sit out, so the arming goes even though no time has passed
  // since t0.
  EXPECT_TRUE(arming.expire(number, t0));
  EXPECT_FALSE(arming.answer(number, t0));

  const auto clicked = arming.arm({"/docs/a.pdf"});
  ASSERT_TRUE(arming.clicked(clicked, t0));
  EXPECT_FALSE(arming.expire(clicked, t0 + wait)) << "still within its time";
  EXPECT_TRUE(arming.expire(clicked, t0 + wait + std::chrono::seconds(1)));
  // The time given is still within the wait, so the refusal comes from expire() having removed the
  // arming and not from the clock.
  EXPECT_FALSE(arming.answer(clicked, t0 + wait)) << "dropped: its request is cancelled";
  EXPECT_FALSE(arming.expire(clicked, t0 + wait + std::chrono::seconds(2))) << "told once";
}

TEST(ChooserArming, AnswersOnlyTheRequestOfItsOwnClick) {
  ChooserArming arming;
  const auto number = arming.arm({"/docs/a.pdf", "/docs/b.pdf"});
  ASSERT_TRUE(arming.clicked(number, t0));
  // A person's Open (no marker) and a stale input of an older arming come
  // first: neither takes the files, and the arming still waits for its own.
  EXPECT_FALSE(arming.answer(0, t0)) << "a person's request";
  // A wrong number must leave the arming in place. If it were used up here, the right request
  // further down would find nothing.
  EXPECT_FALSE(arming.answer(number + 1, t0)) << "another arming's request";
  EXPECT_EQ(arming.waiting(), number);
  EXPECT_EQ(arming.answer(number, t0), (Paths{"/docs/a.pdf", "/docs/b.pdf"}));
}

// The marker must be followed by decimal digits up to the end of the type. Anything else reads as
// 0, the number of a person's own request, which answer() leaves to the normal dialog. Twenty
// nines exceed the largest 64-bit value, 18446744073709551615, and so read as 0 too instead of
// wrapping round to some other arming's number.
TEST(ChooserArming, ReadsTheMarkerFromTheAcceptedMediaTypes) {
  const std::string marker = kChooserMarker;
  struct Case {
    std::vector<std::string> types;
    std::uint64_t marked;
  };
  for (const Case &c : {Case{{}, 0}, Case{{"application/pdf"}, 0}, Case{{"application/pdf", marker + "7"}, 7},
                        Case{{marker}, 0}, Case{{marker + "7x"}, 0}, Case{{marker + "-7"}, 0},
                        Case{{marker + "99999999999999999999"}, 0}, Case{{"application/x-zarvo-hand-over7"}, 0}}) {
    // back() on an empty vector is undefined, so the case without types needs its own text.
    EXPECT_EQ(chooser_marked_arming(c.types), c.marked) << (c.types.empty() ? "none" : c.types.back());
  }
  // The script's input carries the marker of its own arming.
  EXPECT_NE(chooser_click_script(12).find("input.accept='" + marker + "12'"), std::string::npos);
}

}  // namespace
}  // namespace zarvo::shell
