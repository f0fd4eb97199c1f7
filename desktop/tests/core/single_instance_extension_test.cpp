/*
 * Checks what the running program does when a later launch hands over its arguments and folder.
 * Files go into the shared queue, the window is raised if there is one, and the page gets a single
 * event when something was queued or refused. FakeApp records the window calls and events for the
 * tests to compare.
 */
#include "single_instance/single_instance_extension.hpp"

#include <gtest/gtest.h>

#include "fake_app.hpp"
#include "temp_dir.hpp"

namespace zarvo {
namespace {

using testing::FakeApp;
using testing::TempDir;
using testing::write_text;

// Two files give one event, and its payload is null: the paths are found in the queue, not in the
// event.
TEST(OnSecondInstance, QueuesRaisesAndSignalsOnce) {
  TempDir dir;
  write_text(dir / "b.pdf", "b");
  write_text(dir / "c|d.pdf", "c");
  FakeApp app;
  on_second_instance(app, {"/usr/bin/zarvo-pdf", "b.pdf", "c|d.pdf", "-f", "missing.pdf"}, dir.path());
  EXPECT_EQ(app.opened->files.pending(), (std::vector<std::string>{dir / "b.pdf", dir / "c|d.pdf"}));
  EXPECT_EQ(app.main_window->calls, (std::vector<std::string>{"unminimize", "set_focus"}));
  ASSERT_EQ(app.emitted.size(), 1u);
  EXPECT_EQ(app.emitted[0]["event"], "files-opened");
  EXPECT_TRUE(app.emitted[0]["payload"].is_null());
}

TEST(OnSecondInstance, NoFileRaisesTheWindowWithoutAnEvent) {
  FakeApp app;
  on_second_instance(app, {"/usr/bin/zarvo-pdf", "missing.pdf"}, "/");
  EXPECT_EQ(app.main_window->calls.size(), 2u);
  EXPECT_TRUE(app.emitted.empty());
}

// The path is absolute, so the empty folder plays no part.
TEST(OnSecondInstance, NoWindowYetStillQueues) {
  TempDir dir;
  write_text(dir / "a.pdf", "a");
  FakeApp app;
  app.main_window = nullptr;
  on_second_instance(app, {"zarvo-pdf", dir / "a.pdf"}, "");
  EXPECT_EQ(app.opened->files.pending().size(), 1u);
  EXPECT_EQ(app.emitted.size(), 1u);
}

// A hand-over whose only file was refused still tells the page, which then
// takes the refusal and shows it.
TEST(OnSecondInstance, RefusedFilesAloneStillSignal) {
  // No such file is created here: the marker before the path is enough to record the refusal,
  // whereas a plain missing path leaves no event.
  FakeApp app;
  on_second_instance(app, {"zarvo-pdf", std::string(kNotUtf8Argument) + "/docs/caf\xEF\xBF\xBD.pdf"}, "/docs");
  EXPECT_TRUE(app.opened->files.pending().empty());
  EXPECT_EQ(app.opened->files.refused(),
            (std::vector<RefusedFile>{{"/docs/caf\xEF\xBF\xBD.pdf", Refusal::not_utf8}}));
  ASSERT_EQ(app.emitted.size(), 1u);
  EXPECT_EQ(app.emitted[0]["event"], "files-opened");
}

}  // namespace
}  // namespace zarvo
