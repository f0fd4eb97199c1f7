// Version texts, parsed, printed and compared.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "updater/semver.hpp"

using namespace zarvo::updater;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto split = text.find(' ');
  const auto a = parse_version(text.substr(0, split));
  // Without a space b is a itself, and the last check then demands 0, the only value equal to its
  // own negative.
  const auto b = split == std::string_view::npos ? a : parse_version(text.substr(split + 1));
  if (a) {
    const auto again = parse_version(to_string(*a));
    // Printing and parsing again must give an equal version.
    if (!again || compare_versions(*a, *again) != 0) __builtin_trap();
  }
  if (a && b && compare_versions(*a, *b) != -compare_versions(*b, *a)) __builtin_trap();
  return 0;
}
