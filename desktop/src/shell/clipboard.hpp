// The system clipboard. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::shell {

// Puts the PNG picture `png` on the clipboard; the error text when it cannot be read.
std::optional<std::string> copy_png_to_clipboard(const std::vector<std::uint8_t>& png);

}  // namespace zarvo::shell
