// Version texts compared by Semantic Versioning 2.0.0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::updater {

struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers
  std::string build;                     // kept, never compared
};

// "MAJOR.MINOR.PATCH[-PRE][+BUILD]" with the standard's rules (no leading
// zeros in numbers and numeric identifiers, non-empty identifiers of
// [0-9A-Za-z-]). None when the text is not such a version.
std::optional<Version> parse_version(std::string_view text);

// <0, 0 or >0 by precedence: numbers first; a pre-release ranks below its
// release; identifiers compare numerically when both are numbers, numbers
// rank below words, a longer list wins when all before are equal. Build
// metadata is ignored.
int compare_versions(const Version& a, const Version& b);

std::string to_string(const Version& version);

}  // namespace zarvo::updater
