// Printing a PDF through the system's print dialog and print service: the
// pages are drawn by the PDF renderer straight into the print job's page
// surface (text stays text), once per copy where the printer cannot make
// copies itself, in the orientation chosen by the page.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/app_handle.hpp"

namespace zarvo::shell {

using PrintDone = std::function<void(std::optional<PrintOutcome>, std::string error)>;

// UI thread. Opens the dialog over `owner` (may be null) and returns at once;
// `done` runs once, on the UI thread. Test builds with a print-to-file hook
// skip the dialog and print to that file (see test_hooks.hpp).
void print_pdf_document(GtkWindow* owner, PrintRequest request, PrintDone done);

}  // namespace zarvo::shell
