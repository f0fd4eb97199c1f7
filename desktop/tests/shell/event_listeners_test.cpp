/*
 * Tests the table of page listeners and the helpers around it. listen() stores an event name, a
 * target and the page's handler number and returns an id; matching() finds the listeners an event
 * has to reach. The other tests check the parsing of targets and event names that come from the
 * page, and the script text that calls a handler with its payload.
 */
#include "shell/event_listeners.hpp"

#include <gtest/gtest.h>

namespace zarvo::shell {
namespace {

TEST(ListenerTableTest, MatchesByEventAndTarget) {
  ListenerTable t;
  auto any = t.listen("files-opened", {EventTarget::Kind::Any, ""}, 7);
  auto main_close = t.listen("zarvo://close-requested", {EventTarget::Kind::Window, "main"}, 8);
  t.listen("zarvo://close-requested", {EventTarget::Kind::Window, "other"}, 9);
  EXPECT_NE(any, main_close);

  auto files = t.matching("files-opened", std::nullopt);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].handler, 7u);
  EXPECT_EQ(files[0].id, any);
  EXPECT_EQ(t.matching("files-opened", std::string("main")).size(), 1u);  // Any reaches every window
  auto close = t.matching("zarvo://close-requested", std::string("main"));
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(close[0].handler, 8u);
  // Without a window label the target does not narrow the search, so the listeners of "main" and
  // "other" both match.
  EXPECT_EQ(t.matching("zarvo://close-requested", std::nullopt).size(), 2u);

  t.unlisten("files-opened", main_close);  // wrong event: nothing removed
  EXPECT_EQ(t.matching("zarvo://close-requested", std::string("main")).size(), 1u);
  t.unlisten("zarvo://close-requested", main_close);
  EXPECT_TRUE(t.matching("zarvo://close-requested", std::string("main")).empty());
  t.clear();  // a reload forgets every listener
  EXPECT_TRUE(t.empty());
  // clear() empties the table but does not restart the numbering, so an unlisten() that arrives
  // late from before a reload cannot hit a newer listener.
  EXPECT_GT(t.listen("files-opened", {}, 1), main_close);  // ids are never reused
}

// A Window target needs its label, and a bare string is refused even when it spells a valid kind.
// Event names with spaces, quotes or brackets are refused.
TEST(ListenerTableTest, TargetsAndNames) {
  EXPECT_TRUE(parse_event_target({{"kind", "Any"}}));
  auto w = parse_event_target({{"kind", "Window"}, {"label", "main"}});
  ASSERT_TRUE(w);
  EXPECT_EQ(w->label, "main");
  EXPECT_FALSE(parse_event_target({{"kind", "Window"}}));
  EXPECT_FALSE(parse_event_target({{"kind", "Nowhere"}}));
  EXPECT_FALSE(parse_event_target("Any"));
  EXPECT_TRUE(valid_event_name("zarvo://close-requested"));
  EXPECT_TRUE(valid_event_name("files-opened"));
  EXPECT_FALSE(valid_event_name(""));
  EXPECT_FALSE(valid_event_name("a b"));
  EXPECT_FALSE(valid_event_name("x');alert(1);//"));
}

// The payload goes in as a JSON literal: its double quote is escaped, while the single quote and
// the angle brackets stay as they are.
TEST(ListenerTableTest, CallbackScriptCarriesJsonOnly) {
  EXPECT_EQ(callback_script(3, {{"payload", "</script>\"'"}}),
            R"(window.__ZARVO_IPC__&&window.__ZARVO_IPC__.run&&window.__ZARVO_IPC__.run(3,{"payload":"</script>\"'"}))");
  // Invalid UTF-8 in a payload is replaced, never passed on.
  EXPECT_NE(callback_script(1, std::string("a\xff")).find("\xEF\xBF\xBD"), std::string::npos);
}

}  // namespace
}  // namespace zarvo::shell
