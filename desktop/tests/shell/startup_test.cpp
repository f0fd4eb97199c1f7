#include "startup.hpp"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/file_io.hpp"
#include "main_window.hpp"
#include "shell/runtime.hpp"
#include "shell/shell.hpp"

namespace zarvo {
namespace {

class RejectingExtension final : public shell::Extension {
 public:
  std::string name() const override { return "updater"; }
  void initialize(shell::AppHandle&, const nlohmann::json& settings) override {
    if (!settings.is_object()) throw std::runtime_error("updater settings are missing");
    throw std::runtime_error("the updater rejects endpoint " + settings["endpoints"][0].get<std::string>());
  }
};

TEST(StartupDeathTest, FatalErrorWritesItsTextAndEndsWith101) {
  EXPECT_EXIT(shell::fatal_error("something broke"), ::testing::ExitedWithCode(101), "^something broke\n$");
}

TEST(StartupDeathTest, ContextThreadThatCannotStartIsFatal) {
  // A stack no system can give stands for a thread that cannot be started.
  EXPECT_EXIT(build_context_on_large_stack(std::size_t{1} << 62), ::testing::ExitedWithCode(101),
              "unable to create thread with 8MiB stack: .* \\(os error [0-9]+\\)");
}

// In a child: the program's start, a small file-size limit, then a larger save.
int save_over_the_limit(const std::string& target) {
  prepare_process();
  const rlimit limit{4096, 4096};
  setrlimit(RLIMIT_FSIZE, &limit);
  const auto outcome = write_file_replacing(target, std::string(64 * 1024, 'x'));
  return !outcome && outcome.error() == "File too large (os error 27)" ? 0 : 1;
}

// A save over the process's file-size limit once ended the program with
// SIGXFSZ; it is a save error now, and the file it would replace stays.
TEST(StartupDeathTest, WriteOverTheFileSizeLimitIsAnErrorNotTheEnd) {
  const auto folder = std::filesystem::temp_directory_path() / ("zarvo-fsize-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string target = (folder / "kept.pdf").string();
  { std::ofstream(target) << "the old file"; }
  EXPECT_EXIT(std::exit(save_over_the_limit(target)), ::testing::ExitedWithCode(0), "");
  std::ifstream in(target);
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, "the old file");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  std::filesystem::remove_all(folder);
}

// In a fresh process: the program's start, then several threads that each
// hold memory at the same time; answers how many allocator arenas exist.
int arenas_after_busy_threads() {
  prepare_process();
  std::vector<std::thread> threads;
  std::vector<void*> held(6, nullptr);
  for (std::size_t i = 0; i < held.size(); ++i)
    threads.emplace_back([&held, i] { held[i] = std::malloc(4096); });
  for (auto& t : threads) t.join();
  for (void* p : held) std::free(p);
  char* text = nullptr;
  std::size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  malloc_info(0, out);
  std::fclose(out);
  const std::string info(text, size);
  std::free(text);
  int arenas = 0;
  for (std::size_t at = info.find("<heap nr="); at != std::string::npos; at = info.find("<heap nr=", at + 1)) ++arenas;
  return arenas;
}

// The shell's threads share one allocator arena instead of keeping one each.
TEST(StartupDeathTest, ThreadsShareOneAllocatorArena) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(arenas_after_busy_threads() == 1 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(StartupDeathTest, ContextIsBuiltOnTheLargeStackThread) {
  auto ctx = build_context_on_large_stack();
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->product_name, "Zarvo PDF");
}

TEST(StartupDeathTest, RejectedExtensionSettingsStopStartUp) {
  EXPECT_EXIT(
      {
        shell::Builder builder;
        builder.plugin(std::make_unique<RejectingExtension>());
        builder.run(app_context(assets::embedded_asset_table()));
      },
      ::testing::ExitedWithCode(101),
      "^error while running Zarvo PDF: the updater rejects endpoint https://[^ ]+/pdf/latest.json\n$");
}

TEST(MainWindowTest, BrowserArgumentsFromTheEnvironment) {
  struct Case {
    const char* value;  // nullptr: unset
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {nullptr, std::nullopt},
      {"", std::string()},  // set but empty: no arguments at all
      {"-WebGL", std::string("-WebGL")},
      {"+WebGPU  -MediaSession", std::string("+WebGPU  -MediaSession")},
      {"+Feature\xff", std::nullopt},  // not UTF-8: as if unset
  };
  for (const auto& c : cases) {
    if (c.value) setenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", c.value, 1);
    else unsetenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS");
    EXPECT_EQ(browser_args_from_environment(), c.expected) << (c.value ? c.value : "(unset)");
  }
  unsetenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS");
}

// Needs a display (run under xvfb-run by its own CTest entry).
class StartupDisplayDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // The engine's libraries run threads of their own in this process: the
    // child starts afresh rather than as a fork of a threaded process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(StartupDisplayDeathTest, FailingSetupIsFatal) {
  EXPECT_EXIT(
      {
        shell::Builder builder;
        builder.setup([](shell::AppHandle&) -> std::optional<std::string> { return "the window could not be built"; });
        builder.run(app_context(assets::embedded_asset_table()));
      },
      ::testing::ExitedWithCode(101),
      "^Failed to setup app: error encountered during setup hook: the window could not be built\n$");
}

TEST_F(StartupDisplayDeathTest, ClosingTheLastWindowEndsWithZero) {
  EXPECT_EXIT(
      {
        shell::Builder builder;
        builder.setup([](shell::AppHandle& app) -> std::optional<std::string> {
          WindowSettings s;
          s.title = "closing";
          if (auto e = shell::create_webview_window(app, s, std::nullopt)) return e;
          auto w = app.window("main");
          app.post_ui([w] { w->close(); });  // no page listens: the window goes
          return std::nullopt;
        });
        builder.run(app_context(assets::embedded_asset_table()));
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zarvo
