// Readable names for the cases of a parameterised test, so a failing case
// says what it was: "<index>_<words of the case>", letters, digits and
// underscores only, as the test framework requires. Signs are spelled out
// ("/docs/" is "slash_docs_slash"), so two cases that differ only in their
// punctuation still have names that say how they differ.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace zarvo::testing {

// The word for a sign; nothing for a character that only separates words.
inline std::string_view sign_word(unsigned char c) {
  switch (c) {
    case '/': return "slash";
    case '\\': return "backslash";
    case '.': return "dot";
    case ':': return "colon";
    case '|': return "bar";
    case '%': return "percent";
    case '+': return "plus";
    case '-': return "dash";
    case '#': return "hash";
    case '?': return "question";
    case '&': return "and";
    case '=': return "equals";
    case '@': return "at";
    case '*': return "star";
    case '~': return "tilde";
    case '"': return "quote";
    case '\'': return "apostrophe";
    default: return c >= 0x80 ? "byte" : "";
  }
}

inline std::string case_name(std::size_t index, std::string_view words) {
  std::string name = std::to_string(index);
  bool gap = true;
  for (unsigned char c : words) {
    if (name.size() >= 160) break;
    if (std::isalnum(c)) {
      if (gap) name += '_';
      name += static_cast<char>(c);
      gap = false;
    } else if (const auto word = sign_word(c); !word.empty()) {
      name += '_';
      name += word;
      gap = true;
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
