// Printing a PDF through the system's print dialog and print service. The PDF
// renderer reads the document and draws each page on a worker thread, straight
// into the print job's page (text stays text, pictures keep their own
// resolution), and the worker also closes the page, which is where the print
// surface writes it out. The UI thread only starts each page and reads the
// answer, so the window and the page's calls to the shell stay answered however
// heavy a page is, and whether a page prints never depends on how busy the
// machine is. A page the renderer cannot draw ends the print and nothing is
// printed. Copies are made by the print service, or drawn again where the
// printer cannot make them; "auto" turns each sheet the way its page lies.
#pragma once

#include <memory>

#include "commands/print/printer.hpp"

namespace zarvo::print {

// The printer of the program. Test builds with a print-to-file hook answer the
// dialog with GTK's file printer (see shell/test_hooks.hpp).
std::shared_ptr<Printer> pdf_printer();

}  // namespace zarvo::print
