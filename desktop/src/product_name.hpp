// The product's name, as every text of the program writes it.
#pragma once

namespace zarvo {

inline constexpr const char* kProductName = "Zarvo PDF";

}  // namespace zarvo
