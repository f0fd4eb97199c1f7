// Printing a PDF through the system's print dialog and print service. The PDF
// renderer reads the document and draws each page on a worker thread, into a
// recording of the page's drawing; the UI thread only replays that recording
// into the print job's page surface (text stays text), so the window and the
// page's calls to the shell stay answered however heavy a page is. A page
// whose drawing takes longer than the print's limit is refused and nothing is
// printed. Copies are made by the print service, or drawn again where the
// printer cannot make them; "auto" turns each sheet the way its page lies.
#pragma once

#include <chrono>
#include <memory>

#include "commands/print/printer.hpp"

namespace zarvo::print {

// The longest a page may take to draw before the print is refused.
inline constexpr std::chrono::seconds kPageDrawingLimit{10};

// The printer of the program. Test builds with a print-to-file hook answer the
// dialog with GTK's file printer (see shell/test_hooks.hpp).
std::shared_ptr<Printer> pdf_printer();

}  // namespace zarvo::print
