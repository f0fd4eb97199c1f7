// What the print command hands to the system's print: the document, the
// choices preset in the print dialog, and how the print ended.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_handle.hpp"

namespace zarvo::print {

enum class PrintOrientation { automatic, portrait, landscape };

struct PrintRequest {
  std::string owner_label;        // window the print dialog belongs to
  std::string title;              // the job's name in the print queue
  std::vector<std::uint8_t> pdf;  // the document's bytes
  int copies = 1;                 // preset in the dialog, 1 to 999
  PrintOrientation orientation = PrintOrientation::automatic;  // automatic: each page as it stands
};

// How a print ended: handed to the print service, or dismissed by the user.
enum class PrintOutcome { printed, cancelled };

// Runs once, on the UI thread: the outcome, or none with the error text.
using PrintDone = std::function<void(std::optional<PrintOutcome>, std::string error)>;

// The system's print, kept as the application's managed state.
class Printer {
 public:
  virtual ~Printer() = default;
  // UI thread. Shows the print dialog for the request's window and returns at
  // once; `done` runs when the print is over.
  virtual void print(shell::AppHandle& app, PrintRequest request, PrintDone done) = 0;
};

}  // namespace zarvo::print
