/*
 * Runs one pass through the preload life cycle: an existing LD_PRELOAD is extended, restored,
 * extended again and restored. The steps depend on each other because they share the process
 * environment and the copy made by the first call.
 */
#include "platform/child_preload.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zarvo {
namespace {

// The marker tells an unset variable from an empty one.
std::string environment_value() {
  const char* value = std::getenv("LD_PRELOAD");
  return value ? value : "<unset>";
}

// One sequence: the state is the process's own environment, set once.
TEST(ChildPreload, NamesASealedCopyBeforeWhatWasThereAndPutsItBack) {
  setenv("LD_PRELOAD", "/opt/own.so", 1);
  const std::vector<std::byte> library = {std::byte{0x7f}, std::byte{'E'}, std::byte{'L'}, std::byte{'F'}, std::byte{1}};
  ASSERT_TRUE(preload_into_children(library, "test-library").ok());

  const std::string value = environment_value();
  // The path holds this process's number rather than "self", which in a child would lead to the
  // child's own descriptors.
  const std::string prefix = "/proc/" + std::to_string(getpid()) + "/fd/";
  ASSERT_EQ(value.rfind(prefix, 0), 0u) << value;
  // The value reads "/proc/<pid>/fd/<n> /opt/own.so", so cutting at the first space yields the
  // copy's path.
  const std::string path = value.substr(0, value.find(' '));
  EXPECT_EQ(value.substr(path.size()), " /opt/own.so");

  std::ifstream in(path, std::ios::binary);
  const std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The literal is split because a hex escape would also swallow the E as a digit.
  EXPECT_EQ(read, std::string("\x7f" "ELF\x01", 5));
  // Nothing can change the bytes once written.
  const int fd = open(path.c_str(), O_WRONLY);
  // Opening may be refused or allowed. If it is allowed, the write itself must fail.
  if (fd >= 0) {
    EXPECT_LT(write(fd, "x", 1), 0);
    close(fd);
  }

  EXPECT_EQ(preload_as_found(), std::optional<std::string>("/opt/own.so"));
  restore_preload();
  EXPECT_EQ(environment_value(), "/opt/own.so");
  // Named again (the program stayed itself): the same copy.
  ASSERT_TRUE(preload_into_children(library, "test-library").ok());
  // Equality with the first value covers the descriptor number too, so no second copy was opened.
  EXPECT_EQ(environment_value(), value);
  restore_preload();
  unsetenv("LD_PRELOAD");
}

}  // namespace
}  // namespace zarvo
