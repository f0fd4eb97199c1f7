/*
 * Parses version texts strictly, orders them and writes them back. parse_version() peels the text
 * from the right, first build, then pre-release, then the three numbers, and gives nothing if any
 * part breaks the rules. compare_versions() depends on that strictness: it compares numeric
 * identifiers as text, which is correct only because leading zeros were refused.
 */
#include "updater/semver.hpp"

#include <charconv>

namespace zarvo::updater {
namespace {

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool identifier_chars(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    if (!ok) return false;
  }
  return true;
}

// "0" passes and "01" does not. A value beyond 64 bits, such as 18446744073709551616, makes
// from_chars report an error and gives none instead of wrapping.
std::optional<std::uint64_t> number(std::string_view text) {
  if (!all_digits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Keeps empty parts and returns at least one: "a..b" gives "a", "", "b". Callers rely on this to
// reject doubled or trailing separators.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  Version version;
  // Build goes first because it may contain dashes: in "1.0.0+a-b" a search for '-' would
  // otherwise find a pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    const auto build = text.substr(plus + 1);
    for (auto part : split(build, '.')) {
      if (!identifier_chars(part)) return std::nullopt;
    }
    version.build = std::string(build);
    text = text.substr(0, plus);
  }
  // Only the first dash separates; later ones belong to the identifiers, so "1.0.0-a-b" has the
  // single identifier "a-b".
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto part : split(text.substr(dash + 1), '.')) {
      if (!identifier_chars(part)) return std::nullopt;
      // Applies to pre-release identifiers only: "1.0.0-01" is refused while "1.0.0+01" is
      // accepted.
      if (all_digits(part) && part.size() > 1 && part[0] == '0') return std::nullopt;
      version.pre_release.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  const auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  const auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

int compare_versions(const Version& a, const Version& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  if (a.pre_release.empty() || b.pre_release.empty()) {
    if (a.pre_release.empty() == b.pre_release.empty()) return 0;
    return a.pre_release.empty() ? 1 : -1;
  }
  const std::size_t common = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < common; ++i) {
    const std::string& x = a.pre_release[i];
    const std::string& y = b.pre_release[i];
    const bool x_number = all_digits(x), y_number = all_digits(y);
    if (x_number && y_number) {
      // Without leading zeros the longer number is the larger, so "9" ranks below "10". Equal
      // lengths compare correctly as text, and numbers of any length work without overflow.
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (const int c = x.compare(y); c != 0) return c < 0 ? -1 : 1;
    } else if (x_number != y_number) {
      return x_number ? -1 : 1;
    } else if (const int c = x.compare(y); c != 0) {
      return c < 0 ? -1 : 1;
    }
  }
  // All shared identifiers are equal here, so the shorter list ranks lower: 1.0.0-alpha comes
  // before 1.0.0-alpha.1.
  if (a.pre_release.size() == b.pre_release.size()) return 0;
  return a.pre_release.size() < b.pre_release.size() ? -1 : 1;
}

// For a version that came from parse_version this gives back the very text that was parsed.
std::string to_string(const Version& version) {
  std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                     std::to_string(version.patch);
  for (std::size_t i = 0; i < version.pre_release.size(); ++i) {
    text += (i == 0 ? "-" : ".") + version.pre_release[i];
  }
  if (!version.build.empty()) text += "+" + version.build;
  return text;
}

}  // namespace zarvo::updater
