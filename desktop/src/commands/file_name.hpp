// The file name that the page sends with save_file: reading the header,
// the bare-name rule and the save dialog's file type.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/outcome.hpp"

namespace zarvo {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The first value of the named header (names compared without letter case),
// checked to hold only visible ASCII or TAB, percent-decoded ("%" without two
// hex digits and "+" stay as they are) and checked to be UTF-8. Errors:
// "missing <name> header", "failed to convert header to a str",
// "invalid utf-8 sequence of N bytes from index I",
// "incomplete utf-8 byte sequence from index I".
Outcome<std::string> request_header_text(const HeaderList& headers, const std::string& name);

std::string percent_decode(const std::string& encoded);

// The decoder's text when `bytes` is not UTF-8, none when it is.
std::optional<std::string> utf8_error_text(const std::string& bytes);

// Exactly one ordinary path component, under Windows rules as well as ours:
// not empty, ".", "..", no "/" or "\", no drive designator ("C:x"), no NUL.
bool is_bare_file_name(const std::string& name);

// The name between double quotes with backslash escapes for \ " TAB CR LF
// NUL and \u{hex} for other unprintable characters.
std::string quoted_name(const std::string& name);

// "not a bare file name: " + quoted name, or none for a bare name.
std::optional<std::string> bare_name_error(const std::string& name);

// The save dialog's one file type for a name with an extension: the text after
// the last "." when that "." is not the first character.
struct SaveFileType {
  std::string label;    // the extension in upper case (full case mapping)
  std::string pattern;  // the extension as written; shown as "*." + pattern
};
std::optional<SaveFileType> save_file_type(const std::string& name);

}  // namespace zarvo
