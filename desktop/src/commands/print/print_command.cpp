/*
 * Checks a raw-body print call, builds a print request from it and passes that to the printer kept
 * in the application's state. print_request_of does its checks before any dialog is asked for, and
 * the first bad value refuses the call. run_print_pdf does not wait for the print: the call is
 * answered later, through the callback.
 */
#include "commands/print/print_command.hpp"

#include <algorithm>
#include <memory>
#include <typeindex>
#include <string>
#include <utility>

#include "app_context.hpp"
#include "commands/file_name.hpp"

namespace zarvo {
namespace {

bool starts_as_pdf(const std::vector<std::uint8_t>& bytes) {
  // A PDF may carry a little junk before its header; readers look at the first kilobyte.
  static const std::string kHeader = "%PDF-";
  const std::size_t limit = std::min<std::size_t>(bytes.size(), 1024);
  // The whole marker must lie within these bytes: after 1019 bytes of junk it still fits, after
  // 1020 it is cut off and the body is refused. An empty body is refused too.
  const std::string head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(limit));
  return head.find(kHeader) != std::string::npos;
}

}  // namespace

Outcome<print::PrintRequest> print_request_of(shell::InvokeRequest& request) {
  if (!request.raw) return fail("print_pdf expects the document's bytes as a raw body");
  if (!starts_as_pdf(request.body)) return fail("the document to print is not a PDF");
  const HeaderList headers(request.headers.begin(), request.headers.end());
  print::PrintRequest wanted;
  wanted.owner_label = request.window_label;

  const auto copies = request_header_text(headers, "x-print-copies");
  if (!copies) return fail(copies.error());
  // The order matters: stoi runs only on one to three digits, so it can neither throw nor
  // overflow. "007" gives 7; "000", "1000" and "+5" are refused.
  if (copies->empty() || copies->size() > 3 || copies->find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(*copies) < 1)
    return fail("x-print-copies must be a whole number from 1 to 999, not \"" + *copies + "\"");
  wanted.copies = std::stoi(*copies);

  const auto orientation = request_header_text(headers, "x-print-orientation");
  if (!orientation) return fail(orientation.error());
  if (*orientation == "auto") wanted.orientation = print::PrintOrientation::automatic;
  else if (*orientation == "portrait") wanted.orientation = print::PrintOrientation::portrait;
  else if (*orientation == "landscape") wanted.orientation = print::PrintOrientation::landscape;
  else return fail("x-print-orientation must be auto, portrait or landscape, not \"" + *orientation + "\"");

  wanted.title = kProductName;
  if (request.header("x-file-name")) {
    const auto title = request_header_text(headers, "x-file-name");
    if (!title) return fail(title.error());
    if (!title->empty()) wanted.title = *title;
  }
  wanted.pdf = std::move(request.body);
  return wanted;
}

void run_print_pdf(shell::AppHandle& app, shell::Invoke& call) {
  auto wanted = print_request_of(call.request);
  if (!wanted) return call.responder.reject(wanted.error());
  // The cast checks nothing at run time, so what is stored under the Printer key must be a
  // Printer. A null pointer stays null and is caught below.
  auto printer = std::static_pointer_cast<print::Printer>(app.state_of(std::type_index(typeid(print::Printer))));
  if (!printer) return call.responder.reject("printing is not available");
  shell::Responder responder = call.responder;
  printer->print(app, std::move(*wanted), [responder](std::optional<print::PrintOutcome> outcome, std::string error) {
    if (!outcome) return responder.reject(error);
    responder.resolve(*outcome == print::PrintOutcome::printed ? "printed" : "cancelled");
  });
}

}  // namespace zarvo
