/*
 * Turns a request header into a checked file name, and supplies the naming rules and texts that go
 * with it. A header value passes through three gates in order: printable ASCII on the wire,
 * percent-decoding, then UTF-8 validation of the decoded bytes. Whether the result is a bare name
 * is a separate test, which the caller must ask for. Nothing here touches the file system or keeps
 * state between calls.
 */
#include "commands/file_name.hpp"

#include <glib.h>

#include <cstdio>

#include "percent_decoding.hpp"
#include "platform/glib_ptr.hpp"

namespace zarvo {
namespace {

// The sizes are compared first because the bounded comparison would accept a mere prefix. Only
// ASCII letters are folded, whatever the locale.
bool ascii_iequal(const std::string& a, const std::string& b) {
  return a.size() == b.size() && g_ascii_strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Characters written as \u{...} when quoted: controls, format characters,
// surrogates, private use, unassigned code points, separators other than the
// plain space, and a combining mark at the very start.
bool needs_unicode_escape(gunichar c, bool first) {
  switch (g_unichar_type(c)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_SURROGATE:
    case G_UNICODE_PRIVATE_USE:
    case G_UNICODE_UNASSIGNED:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
      return true;
    case G_UNICODE_SPACE_SEPARATOR:
      return c != ' ';
    case G_UNICODE_NON_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
    case G_UNICODE_SPACING_MARK:
      // A leading mark would otherwise combine with the opening quote; later ones have a character
      // of the name to sit on.
      return first;
    default:
      return false;
  }
}

}  // namespace

std::string percent_decode(const std::string& encoded) {
  return percent_decode_bytes(encoded);
}

std::optional<std::string> utf8_error_text(const std::string& bytes) {
  // Validation as the standard decoder does it: the error names the first
  // invalid byte and the length of the maximal invalid prefix there.
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  auto invalid = [](std::size_t index, std::size_t length) {
    return "invalid utf-8 sequence of " + std::to_string(length) + " bytes from index " +
           std::to_string(index);
  };
  auto incomplete = [](std::size_t index) {
    return "incomplete utf-8 byte sequence from index " + std::to_string(index);
  };
  while (i < n) {
    const unsigned char first = s[i];
    if (first < 0x80) {
      ++i;
      continue;
    }
    std::size_t width = 0;
    // C0 and C1 could only start overlong forms, F5 and above would pass U+10FFFF, and 80 to BF
    // cannot start a sequence.
    if (first >= 0xC2 && first <= 0xDF) width = 2;
    else if (first >= 0xE0 && first <= 0xEF) width = 3;
    else if (first >= 0xF0 && first <= 0xF4) width = 4;
    else return invalid(i, 1);

    // The second byte has a range that depends on the first.
    unsigned char lo = 0x80, hi = 0xBF;
    // These bounds shut out overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF
    // (F4).
    if (first == 0xE0) lo = 0xA0;
    else if (first == 0xED) hi = 0x9F;
    else if (first == 0xF0) lo = 0x90;
    else if (first == 0xF4) hi = 0x8F;

    // Each byte's presence is tested before it is read, so a cut-off sequence counts as incomplete
    // only if the bytes present fit: E2 82 at the end is incomplete from index 0, while E2 28 is
    // invalid with length 1.
    if (i + 1 >= n) return incomplete(i);
    if (s[i + 1] < lo || s[i + 1] > hi) return invalid(i, 1);
    if (width >= 3) {
      if (i + 2 >= n) return incomplete(i);
      if (s[i + 2] < 0x80 || s[i + 2] > 0xBF) return invalid(i, 2);
    }
    if (width == 4) {
      if (i + 3 >= n) return incomplete(i);
      if (s[i + 3] < 0x80 || s[i + 3] > 0xBF) return invalid(i, 3);
    }
    i += width;
  }
  return std::nullopt;
}

Outcome<std::string> request_header_text(const HeaderList& headers, const std::string& name) {
  // A pointer keeps a missing header apart from an empty one, which decodes to an empty string and
  // succeeds.
  const std::string* value = nullptr;
  for (const auto& [header, text] : headers) {
    if (ascii_iequal(header, name)) {
      value = &text;
      break;
    }
  }
  if (value == nullptr) return fail("missing " + name + " header");
  for (unsigned char c : *value) {
    if (!(c == '\t' || (c >= 0x20 && c <= 0x7E))) return fail("failed to convert header to a str");
  }
  std::string decoded = percent_decode(*value);
  if (auto error = utf8_error_text(decoded)) return fail(*error);
  return decoded;
}

bool is_bare_file_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 puts the NUL into the set; without it the literal would end before it.
  if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return false;
  if (name.size() >= 2 && g_ascii_isalpha(name[0]) && name[1] == ':') return false;
  return true;
}

std::string quoted_name(const std::string& name) {
  std::string out = "\"";
  bool first = true;
  // Stepping trusts each lead byte's length, so the name must already be valid UTF-8. The end
  // comes from the size, so an embedded NUL reaches its own case.
  for (const char* p = name.c_str(); p < name.c_str() + name.size(); p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case 0: out += "\\0"; break;
      default:
        if (needs_unicode_escape(c, first)) {
          char buffer[16];
          std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
          out += buffer;
        } else {
          out.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
        }
    }
    first = false;
  }
  out += "\"";
  return out;
}

std::optional<std::string> bare_name_error(const std::string& name) {
  if (is_bare_file_name(name)) return std::nullopt;
  return "not a bare file name: " + quoted_name(name);
}

std::optional<SaveFileType> save_file_type(const std::string& name) {
  // "a.tar.gz" yields "gz" labelled "GZ"; ".profile" yields none.
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  std::string extension = name.substr(dot + 1);
  return SaveFileType{platform::take_string(g_utf8_strup(extension.c_str(), static_cast<gssize>(extension.size()))),
                      extension};
}

}  // namespace zarvo
