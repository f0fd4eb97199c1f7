/*
 * Checks which commands a page may call, using the real application context and its embedded
 * assets. The parameterised cases pass a command, a window label and an origin to check_access(),
 * which answers nothing when the call may go on and a refusal text otherwise. A second test walks
 * the capability list itself and pins its size and the shape of its grants. A change to the
 * granted commands therefore needs both the cases and the counts looked at again.
 */
#include <gtest/gtest.h>

#include "app_context.hpp"

#include "../case_name.hpp"

namespace zarvo {
namespace {

struct AccessCase {
  const char* command;
  const char* label;
  const char* origin;
  bool allowed;
};

// gtest builds a new fixture object for each case, so every case asks a context of its own and
// none can depend on an earlier one.
class CapabilityTest : public ::testing::TestWithParam<AccessCase> {
 protected:
  std::unique_ptr<AppContext> ctx = app_context(assets::embedded_asset_table());
};

TEST_P(CapabilityTest, Decides) {
  const auto& c = GetParam();
  // The label fills two arguments, so no case here covers a call in which those two differ.
  auto refused = check_access(*ctx, c.command, c.label, c.label, c.origin);
  if (c.allowed) {
    // The text after << is evaluated only when the expectation fails, which is when refused holds
    // a value, so reading it here is valid.
    EXPECT_FALSE(refused) << c.command << " " << *refused;
  } else {
    // This has to be an ASSERT: the next line reads the text, and an empty optional has none to
    // read.
    ASSERT_TRUE(refused) << c.command;
    EXPECT_EQ(*refused, std::string("Command ") + c.command + " not allowed by ACL");
  }
}

constexpr const char* kLocal = "zarvo://localhost";

// Plugin commands need an exact, case-sensitive grant: "plugin:Window|minimize" is refused
// although "plugin:window|minimize" passes, and "download_and_install" is refused although
// "download" and "install" are both granted. The application's own commands carry no "plugin:"
// prefix and are judged by origin, so even an unknown name gets through this check.
INSTANTIATE_TEST_SUITE_P(
    Commands, CapabilityTest,
    ::testing::Values(
        // every framework command the page's platform object sends
        AccessCase{"plugin:window|minimize", "main", kLocal, true},
        AccessCase{"plugin:window|toggle_maximize", "main", kLocal, true},
        AccessCase{"plugin:window|close", "main", kLocal, true},
        AccessCase{"plugin:window|start_dragging", "main", kLocal, true},
        AccessCase{"plugin:window|is_maximized", "main", kLocal, true},
        AccessCase{"plugin:window|set_title", "main", kLocal, true},
        AccessCase{"plugin:window|destroy", "main", kLocal, true},
        AccessCase{"plugin:event|listen", "main", kLocal, true},
        AccessCase{"plugin:event|unlisten", "main", kLocal, true},
        AccessCase{"plugin:dialog|message", "main", kLocal, true},
        AccessCase{"plugin:updater|check", "main", kLocal, true},
        AccessCase{"plugin:updater|download", "main", kLocal, true},
        AccessCase{"plugin:updater|install", "main", kLocal, true},
        AccessCase{"plugin:process|restart", "main", kLocal, true},
        AccessCase{"plugin:path|join", "main", kLocal, true},
        // not on the list
        AccessCase{"plugin:dialog|save", "main", kLocal, false},
        AccessCase{"plugin:dialog|open", "main", kLocal, false},
        AccessCase{"plugin:updater|download_and_install", "main", kLocal, false},
        AccessCase{"plugin:process|exit", "main", kLocal, false},
        AccessCase{"plugin:window|set_size", "main", kLocal, false},
        AccessCase{"plugin:window|maximize", "main", kLocal, false},
        AccessCase{"plugin:window|unminimize", "main", kLocal, false},
        AccessCase{"plugin:shell|open", "main", kLocal, false},
        AccessCase{"plugin:Window|minimize", "main", kLocal, false},
        // another window, another origin
        AccessCase{"plugin:window|minimize", "other", kLocal, false},
        AccessCase{"plugin:dialog|message", "", kLocal, false},
        AccessCase{"plugin:window|minimize", "main", "https://evil.example", false},
        AccessCase{"plugin:window|minimize", "main", "", false},
        // the application's commands: the page's own origin only, any window
        AccessCase{"save_file", "main", kLocal, true},
        AccessCase{"take_opened_files", "main", kLocal, true},
        AccessCase{"no_such_command", "main", kLocal, true},  // passes; the dispatcher answers "not found"
        AccessCase{"save_file", "main", "https://evil.example", false},
        AccessCase{"read_opened_file", "main", "null", false},
        AccessCase{"take_opened_files", "main", "zarvo://localhost.evil", false}),
    zarvo::testing::named_by([](const AccessCase& c) {
      const std::string label = *c.label ? c.label : "no window";
      const std::string origin = *c.origin ? c.origin : "no origin";
      return std::string(c.allowed ? "allowed " : "refused ") + c.command + " from " + label + " at " + origin;
    }));

// Pins the whole list, so a command granted or dropped by accident shows up even when no case
// above names it. Two commands hold two grants each, which explains the difference between the
// totals: 101 + 2 * 2 = 105 grants for 103 commands.
TEST(CapabilityListTest, HoldsExactlyTheGrantedCommands) {
  auto ctx = app_context(assets::embedded_asset_table());
  EXPECT_EQ(ctx->capability.allowed.size(), 103u);
  size_t grants = 0;
  for (const auto& [id, list] : ctx->capability.allowed) {
    grants += list.size();
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the id
    // starts with the prefix.
    EXPECT_EQ(id.rfind("plugin:", 0), 0u);
    for (const auto& g : list) {
      EXPECT_EQ(g.windows, std::vector<std::string>{"main"});
      EXPECT_TRUE(g.webviews.empty());
      EXPECT_TRUE(g.local);
    }
  }
  EXPECT_EQ(grants, 105u);
  EXPECT_EQ(ctx->capability.allowed.at("plugin:dialog|message").size(), 2u);
  EXPECT_EQ(ctx->capability.allowed.at("plugin:window|is_maximized").size(), 2u);
  EXPECT_TRUE(ctx->capability.denied.empty());
  EXPECT_FALSE(ctx->capability.app_manifest);
  size_t window_commands = 0;
  // The comparison binds tighter than +=, so each id adds 1 when it starts with the prefix and 0
  // otherwise.
  for (const auto& [id, _] : ctx->capability.allowed) window_commands += id.rfind("plugin:window|", 0) == 0;
  EXPECT_EQ(window_commands, 34u);
}

}  // namespace
}  // namespace zarvo
