// The address of the page's own data (a blob: address of the page's origin),
// the only kind of address a save may name as its download.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

#include "app_context.hpp"

namespace zarvo::shell {

// blob:zarvo://localhost/ and a token of 1 to 64 letters, digits and hyphens.
inline bool is_page_data_address(const std::string& url) {
  const std::string prefix = std::string("blob:") + kPageOrigin + "/";
  if (url.size() <= prefix.size() || url.size() > prefix.size() + 64 || url.compare(0, prefix.size(), prefix) != 0)
    return false;
  return std::all_of(url.begin() + static_cast<std::ptrdiff_t>(prefix.size()), url.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

}  // namespace zarvo::shell
