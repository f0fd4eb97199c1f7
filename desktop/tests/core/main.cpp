// The test program. Besides the tests it answers a few questions in a fresh
// process (`--ask <question> <args...>`, the answer as exit code), for code
// whose libraries read the environment once per process.
#include <gtest/gtest.h>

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
  if (question == "make-default" && argc == 6) {
    const auto outcome = zarvo::make_default_pdf_app(argv[3], argv[4]);
    if (outcome) return 0;
    return outcome.error() == argv[5] ? 3 : 2;
  }
  return 100;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--ask") == 0) return ask(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
