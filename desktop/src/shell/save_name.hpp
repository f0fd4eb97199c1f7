// The save dialog's default extension: appended when the chosen file name has
// no extension of its own (no "." after its first character).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zarvo::shell {

// The path with ".<extension>" appended, or nothing when it needs none.
inline std::optional<std::filesystem::path> with_default_extension(const std::filesystem::path& chosen,
                                                                   const std::string& extension) {
  if (extension.empty()) return std::nullopt;
  const std::string name = chosen.filename().string();
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0) return std::nullopt;
  std::filesystem::path out = chosen;
  out += "." + extension;
  return out;
}

}  // namespace zarvo::shell
