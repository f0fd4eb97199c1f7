// print_pdf: the page hands a PDF's bytes to the system's print dialog, with
// the copies and the orientation chosen in the page's own print dialog.
//   raw body              the PDF
//   x-print-copies        decimal, 1 to 999
//   x-print-orientation   "auto", "portrait" or "landscape"
//   x-file-name           optional: the job's name, percent-encoded
// Answers "printed" once the job is with the print service, "cancelled" when
// the user dismissed the dialog; a rejection carries the error text.
#pragma once

#include "commands/print/printer.hpp"
#include "platform/outcome.hpp"
#include "shell/app_handle.hpp"

namespace zarvo {

// The print request a call carries (the body moves into it), or the reason it
// is refused.
Outcome<print::PrintRequest> print_request_of(shell::InvokeRequest& request);

// Runs on the UI thread; answers when the print is over. The printer is the
// application's managed print::Printer.
void run_print_pdf(shell::AppHandle& app, shell::Invoke& call);

}  // namespace zarvo
