// The default application for PDF files, through GIO's MIME associations
// (mimeapps.list and the installed .desktop files).
#pragma once

#include <string>

#include "platform/outcome.hpp"

namespace zarvo {

inline constexpr const char* kPdfMimeType = "application/pdf";

// True when the default application for PDF files is our .desktop entry, or
// when its executable is this executable: compared as canonical paths when
// both exist, else as texts with ASCII letters compared without case.
bool is_default_pdf_app(const std::string& executable_path, const std::string& desktop_id);

// Makes our .desktop entry the default application for PDF files (in the
// user's mimeapps.list). On failure answers the documented failure text
// "Windows could not open " + target + " (" + code + ")".
Outcome<Done> make_default_pdf_app(const std::string& desktop_id, const std::string& target);

}  // namespace zarvo
