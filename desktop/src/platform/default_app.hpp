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
// user's mimeapps.list). A failure answers the system's own reason: GIO's
// message (e.g. "Can’t create user MIME configuration folder …: Permission
// denied"), or no_entry_text when the entry is not installed.
Outcome<Done> make_default_pdf_app(const std::string& desktop_id);

// Why an entry that is not installed cannot become the default.
std::string no_entry_text(const std::string& desktop_id);

}  // namespace zarvo
