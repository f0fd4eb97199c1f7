// Readable names for the cases of a parameterised test, so a failing case
// says what it was: "<index>_<words of the case>", letters, digits and
// underscores only, as the test framework requires.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace zarvo::testing {

inline std::string case_name(std::size_t index, std::string_view words) {
  std::string name = std::to_string(index);
  bool gap = true;
  for (unsigned char c : words) {
    if (name.size() >= 64) break;
    if (std::isalnum(c)) {
      if (gap) name += '_';
      name += static_cast<char>(c);
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P from a function that tells a
// case's parameter in words.
template <class Describe>
auto named_by(Describe describe) {
  return [describe](const auto& info) { return case_name(info.index, describe(info.param)); };
}

}  // namespace zarvo::testing
