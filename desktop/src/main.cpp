/*
 * Hands control from the process entry point to the application's run loop.
 */
#include "startup.hpp"

namespace {
void app_main() { zarvo::run_app(); }
}  // namespace

int main() {
  app_main();
  return 0;
}
