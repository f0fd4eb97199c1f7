/*
 * Reads a print call's headers and body into a shell print request and lets the application handle
 * do the printing. A refused request is answered at once and never reaches the handle; otherwise
 * the callback answers, with a word for the outcome or a rejection carrying the error text.
 */
#include "commands/print_command.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "commands/file_name.hpp"

namespace zarvo {
namespace {

constexpr const char* kDefaultTitle = "Zarvo PDF";

bool starts_as_pdf(const std::vector<std::uint8_t>& bytes) {
  // A PDF may carry a little junk before its header; readers look at the first kilobyte.
  static const std::string kHeader = "%PDF-";
  // A shorter body is searched whole; without the minimum the copy below would run past its end.
  const std::size_t limit = std::min<std::size_t>(bytes.size(), 1024);
  const std::string head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(limit));
  return head.find(kHeader) != std::string::npos;
}

}  // namespace

Outcome<shell::PrintRequest> print_request_of(shell::InvokeRequest& request) {
  if (!request.raw) return fail("print_pdf expects the document's bytes as a raw body");
  if (!starts_as_pdf(request.body)) return fail("the document to print is not a PDF");
  const HeaderList headers(request.headers.begin(), request.headers.end());
  shell::PrintRequest print;
  print.owner_label = request.window_label;

  const auto copies = request_header_text(headers, "x-print-copies");
  if (!copies) return fail(copies.error());
  if (copies->empty() || copies->size() > 3 || copies->find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(*copies) < 1)
    return fail("x-print-copies must be a whole number from 1 to 999, not \"" + *copies + "\"");
  print.copies = std::stoi(*copies);

  const auto orientation = request_header_text(headers, "x-print-orientation");
  if (!orientation) return fail(orientation.error());
  // Matched exactly, so "Auto" or an empty value is refused rather than taken as automatic.
  if (*orientation == "auto") print.orientation = shell::PrintOrientation::automatic;
  else if (*orientation == "portrait") print.orientation = shell::PrintOrientation::portrait;
  else if (*orientation == "landscape") print.orientation = shell::PrintOrientation::landscape;
  else return fail("x-print-orientation must be auto, portrait or landscape, not \"" + *orientation + "\"");

  print.title = kDefaultTitle;
  // Without this header, or with an empty name, the default title stands; a name that cannot be
  // read refuses the print.
  if (request.header("x-file-name")) {
    const auto title = request_header_text(headers, "x-file-name");
    if (!title) return fail(title.error());
    if (!title->empty()) print.title = *title;
  }
  // Moved only once the checks have passed, so a refusal leaves the body in the caller's request.
  print.pdf = std::move(request.body);
  return print;
}

void run_print_pdf(shell::AppHandle& app, shell::Invoke& call) {
  auto print = print_request_of(call.request);
  if (!print) return call.responder.reject(print.error());
  // Copied into the callback, since the call is only borrowed here and the answer may come after
  // this function has returned.
  shell::Responder responder = call.responder;
  app.print_pdf(std::move(*print), [responder](std::optional<shell::PrintOutcome> outcome, std::string error) {
    if (!outcome) return responder.reject(error);
    responder.resolve(*outcome == shell::PrintOutcome::printed ? "printed" : "cancelled");
  });
}

}  // namespace zarvo
