// The test program. Besides the tests it answers a few questions in a fresh
// process (`--ask <question> <args...>`, the answer as exit code), for code
// whose libraries read the environment once per process.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/default_app.hpp"
#include "platform/installation.hpp"
#include "platform/open_uri.hpp"

namespace {

int ask(int argc, char** argv) {
  const std::string question = argv[2];
  if (question == "edition" && argc == 4) {
    return zarvo::desktop_edition_for(argv[3]) == "installed" ? 1 : 0;
  }
  if (question == "features" && argc == 5) {
    const auto hives = zarvo::HivePaths::for_identifier(argv[4]);
    return zarvo::desktop_features_for(argv[3], hives) == "reader" ? 1 : 0;
  }
  if (question == "open-uri" && argc == 5) {
    const auto outcome = zarvo::shell_open(argv[3]);
    if (outcome) return 0;
    return outcome.error() == argv[4] ? 3 : 2;
  }
  if (question == "is-default" && argc == 5) {
    return zarvo::is_default_pdf_app(argv[3], argv[4]) ? 1 : 0;
  }
  // The expected failure is given as parts separated by TAB, each of which
  // the failure text must hold (the system's wording around them may vary).
  if (question == "make-default" && argc == 5) {
    const auto outcome = zarvo::make_default_pdf_app(argv[3]);
    if (outcome) return 0;
    const std::string expected = argv[4];
    if (expected.empty()) return 2;
    for (std::size_t from = 0; from <= expected.size();) {
      const auto tab = std::min(expected.find('\t', from), expected.size());
      if (outcome.error().find(expected.substr(from, tab - from)) == std::string::npos) return 2;
      from = tab + 1;
    }
    return 3;
  }
  return 100;
}

}  // namespace

// With ZARVO_TEST_AS_USER set, the question is asked again in a process that
// has no right to pass over file permissions, as an ordinary user's would
// be, even when the tests run as root.
int ask_as_user(int argc, char** argv) {
  (void)argc;
  unsetenv("ZARVO_TEST_AS_USER");
  prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
  prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
  prctl(PR_CAPBSET_DROP, CAP_FOWNER, 0, 0, 0);
  execv("/proc/self/exe", argv);
  return 127;
}

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--ask") == 0) {
    if (std::getenv("ZARVO_TEST_AS_USER") != nullptr) return ask_as_user(argc, argv);
    return ask(argc, argv);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
