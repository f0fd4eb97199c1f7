#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "single_instance/handover_message.hpp"
#include "single_instance/instance_lock.hpp"
#include "temp_dir.hpp"

namespace zarvo::single_instance {
namespace {

using namespace std::chrono_literals;
using zarvo::testing::in_child;
using zarvo::testing::TempDir;

TEST(HandoverMessage, RoundTripKeepsEveryByteOfEveryField) {
  const Handover sent{"/home/u/Docs", {"/usr/bin/zarvo-pdf", "b.pdf", "c|d.pdf", "", "-f", "sp ace"}};
  const auto message = encode_handover(sent);
  std::uint8_t header[kHeaderBytes];
  std::copy(message.begin(), message.begin() + kHeaderBytes, header);
  const auto length = decode_header(header);
  ASSERT_TRUE(length);
  ASSERT_EQ(*length, message.size() - kHeaderBytes);
  const auto received = decode_payload({message.begin() + kHeaderBytes, message.end()});
  ASSERT_TRUE(received);
  EXPECT_EQ(received->working_directory, sent.working_directory);
  EXPECT_EQ(received->arguments, sent.arguments);
}

TEST(HandoverMessage, InvalidUtf8BecomesReplacementCharacters) {
  const auto received = decode_payload({'/', 0, 'a', 0xff, '.', 'p', 0});
  ASSERT_TRUE(received);
  EXPECT_EQ(received->arguments.at(0), "a\xEF\xBF\xBD.p");
}

TEST(HandoverMessage, RefusesForeignOrOversizedFrames) {
  std::uint8_t wrong_mark[kHeaderBytes] = {1, 2, 0, 0, 4, 0, 0, 0};
  EXPECT_FALSE(decode_header(wrong_mark));
  std::uint8_t too_long[kHeaderBytes] = {0x06, 0x06, 0, 0, 0xff, 0xff, 0xff, 0x7f};
  EXPECT_FALSE(decode_header(too_long));
  EXPECT_FALSE(decode_payload({'a', 'b'}));  // no final NUL
}

// A private runtime folder and a fresh identifier for each test.
class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    saved_ = previous ? previous : "";
    had_ = previous != nullptr;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    identifier = "app.test." + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    if (had_) setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
  }

  TempDir runtime;
  std::string identifier;

 private:
  std::string saved_;
  bool had_ = false;
};

struct Received {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Handover> handovers;

  HandoverHandler handler() {
    return [this](const Handover& handover) {
      std::lock_guard lock(mutex);
      handovers.push_back(handover);
      changed.notify_all();
    };
  }
};

TEST_F(InstanceLockTest, SecondLaunchHandsOverAndFirstReceivesEverything) {
  Received received;
  auto first = claim_instance(identifier, {"/a", {"zarvo-pdf", "a.pdf"}}, received.handler());
  ASSERT_EQ(first.role, Role::first);

  const Handover second{"/other/folder", {"zarvo-pdf", "b.pdf", "c|d.pdf"}};
  auto later = claim_instance(identifier, second, nullptr);
  EXPECT_EQ(later.role, Role::handed_over);
  // The acknowledgement comes after the handler ran.
  std::lock_guard lock(received.mutex);
  ASSERT_EQ(received.handovers.size(), 1u);
  EXPECT_EQ(received.handovers[0].working_directory, second.working_directory);
  EXPECT_EQ(received.handovers[0].arguments, second.arguments);
}

// Connects `count` peers to the listener's socket that then say nothing.
void connect_idle(const std::string& socket_path, int count, std::vector<int>& idle) {
  for (int i = 0; i < count; ++i) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    idle.push_back(fd);
  }
}

// True while the listener still holds `fd`'s connection open: it closes an
// idle peer only once that peer's read time is over, so a launch handed over
// while every idle peer is still open did not wait for any of them.
bool still_open(int fd) {
  char byte;
  return recv(fd, &byte, 1, MSG_DONTWAIT) == -1 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// Local peers that connect and then say nothing once held back a real launch
// by the full read time each, and three made it give up.
TEST_F(InstanceLockTest, IdleConnectionsDoNotHoldBackALaunch) {
  Received received;
  auto first = claim_instance(identifier, {"/a", {"zarvo-pdf"}}, received.handler());
  ASSERT_EQ(first.role, Role::first);
  std::vector<int> idle;
  connect_idle(first.server->paths().socket, 3, idle);
  // One of them sends half a header and stops.
  const std::uint8_t half[3] = {0x06, 0x06, 0};
  ASSERT_EQ(write(idle[0], half, sizeof half), 3);

  auto later = claim_instance(identifier, {"/b", {"zarvo-pdf", "b.pdf"}}, nullptr);
  EXPECT_EQ(later.role, Role::handed_over);
  for (int fd : idle) EXPECT_TRUE(still_open(fd)) << "the launch waited until an idle peer was dropped";
  for (int fd : idle) close(fd);
  std::lock_guard lock(received.mutex);
  ASSERT_EQ(received.handovers.size(), 1u);
  EXPECT_EQ(received.handovers[0].arguments.at(1), "b.pdf");
}

// More idle peers than the listener reads at once once shut every launch out
// until the first of them timed out.
TEST_F(InstanceLockTest, ManyIdleConnectionsGiveWayToALaunch) {
  Received received;
  auto first = claim_instance(identifier, {"/a", {"zarvo-pdf"}}, received.handler());
  ASSERT_EQ(first.role, Role::first);
  std::vector<int> idle;
  connect_idle(first.server->paths().socket, 40, idle);
  auto later = claim_instance(identifier, {"/b", {"zarvo-pdf", "b.pdf"}}, nullptr);
  EXPECT_EQ(later.role, Role::handed_over);
  // The oldest silent peers gave way; the newest is still held, so the launch
  // did not wait for the idle peers' time to run out.
  EXPECT_TRUE(still_open(idle.back())) << "the launch waited until the idle peers were dropped";
  for (int fd : idle) close(fd);
  std::lock_guard lock(received.mutex);
  ASSERT_EQ(received.handovers.size(), 1u);
  EXPECT_EQ(received.handovers[0].arguments.at(1), "b.pdf");
}

TEST_F(InstanceLockTest, LaunchFromAnotherProcessHandsOver) {
  Received received;
  auto first = claim_instance(identifier, {"/a", {"zarvo-pdf"}}, received.handler());
  ASSERT_EQ(first.role, Role::first);
  const int code = in_child([&] {
    auto claim = claim_instance(identifier, {"/elsewhere", {"zarvo-pdf", "x|y.pdf"}}, nullptr);
    return claim.role == Role::handed_over ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  std::lock_guard lock(received.mutex);
  ASSERT_EQ(received.handovers.size(), 1u);
  EXPECT_EQ(received.handovers[0].arguments.at(1), "x|y.pdf");
}

TEST_F(InstanceLockTest, NextLaunchIsFirstOnceTheFirstHasGone) {
  {
    auto first = claim_instance(identifier, {"/", {"zarvo-pdf"}}, nullptr);
    ASSERT_EQ(first.role, Role::first);
  }
  auto next = claim_instance(identifier, {"/", {"zarvo-pdf"}}, nullptr);
  EXPECT_EQ(next.role, Role::first);
}

TEST_F(InstanceLockTest, KilledFirstInstanceLeavesNoObstacle) {
  // A child takes the lock and dies without cleaning up (socket file stays).
  const int code = in_child([&] {
    auto first = claim_instance(identifier, {"/", {"zarvo-pdf"}}, nullptr);
    if (first.role != Role::first) return 1;
    _exit(0);
  });
  ASSERT_EQ(code, 0);
  auto next = claim_instance(identifier, {"/", {"zarvo-pdf"}}, nullptr, 500ms);
  EXPECT_EQ(next.role, Role::first);
}

TEST_F(InstanceLockTest, UnresponsiveFirstInstanceLetsTheLaterLaunchRunAlone) {
  std::mutex gate;
  std::unique_lock hold(gate);
  auto first = claim_instance(identifier, {"/", {"zarvo-pdf"}}, [&](const Handover&) {
    std::lock_guard wait_for_test(gate);
  });
  ASSERT_EQ(first.role, Role::first);
  const auto started = std::chrono::steady_clock::now();
  auto later = claim_instance(identifier, {"/", {"zarvo-pdf", "a.pdf"}}, nullptr, 300ms);
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(later.role, Role::independent);
  // It waits out its own time and no more than a hang guard beyond it (the
  // first instance never answers while the gate is held).
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 60s);
  hold.unlock();
}

TEST(InstancePaths, PrivateTmpFolderWithoutRuntimeDir) {
  const char* previous = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = previous ? previous : "";
  unsetenv("XDG_RUNTIME_DIR");
  const std::string identifier = "app.test.private-folder";
  const auto paths = instance_paths(identifier);
  if (previous) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  ASSERT_TRUE(paths);
  EXPECT_EQ(paths->directory, "/tmp/" + identifier + "-" + std::to_string(getuid()));
  struct stat info {};
  ASSERT_EQ(stat(paths->directory.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  rmdir(paths->directory.c_str());
}

TEST(InstancePaths, RefusesAFolderOthersCanWrite) {
  const char* previous = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = previous ? previous : "";
  unsetenv("XDG_RUNTIME_DIR");
  const std::string identifier = "app.test.open-folder";
  const std::string folder = "/tmp/" + identifier + "-" + std::to_string(getuid());
  mkdir(folder.c_str(), 0777);
  chmod(folder.c_str(), 0777);
  EXPECT_FALSE(instance_paths(identifier));
  rmdir(folder.c_str());
  if (previous) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

}  // namespace
}  // namespace zarvo::single_instance
