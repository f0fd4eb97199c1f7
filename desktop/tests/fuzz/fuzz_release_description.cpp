// Release descriptions served by the update endpoint.
#include <cstddef>
#include <cstdint>
#include <string>

#include "updater/updater.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto release = zarvo::updater::parse_release(text, "linux-x86_64");
  // What parses must also print: dump() throws on text that is not UTF-8, and an uncaught
  // exception ends the run.
  if (release) (void)release->raw.dump();
  return 0;
}
