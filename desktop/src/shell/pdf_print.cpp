/*
 * Prints a PDF held in memory through GTK's print dialog, with Poppler drawing each page, and
 * reports printed, cancelled or an error once. The document and callback live in a job that is
 * attached to the print operation and freed with it. GTK calls back for each page's orientation
 * and drawing, then for the end of the print, which may come after the starting function has
 * returned. That end answers the caller and queues the release of the operation, and with it the
 * job. Failures before the operation exists are answered directly.
 */
#include "shell/pdf_print.hpp"

#include <gtk/gtkunixprint.h>
#include <poppler.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "shell/test_hooks.hpp"

namespace zarvo::shell {

namespace {

// One print from the dialog to the print service's answer.
struct PrintJob {
  // Owned: released with the job, so it must not be released anywhere else.
  PopplerDocument* document = nullptr;
  PrintDone done;
  // "Auto": the orientation the dialog was preset with (the first page's).
  GtkPageOrientation preset = GTK_PAGE_ORIENTATION_PORTRAIT;
  // The end of a print can be reported twice, by the "done" signal and by the code after the run.
  // These two flags let the first report win and the operation be released once.
  bool answered = false;
  bool released = false;

  ~PrintJob() {
    if (document) g_object_unref(document);
  }

  // Later calls are ignored, so a specific error has to be given before a general one. An empty
  // outcome means failure, with the reason in `error`.
  void answer(std::optional<PrintOutcome> outcome, std::string error = {}) {
    if (answered) return;
    answered = true;
    if (done) done(outcome, std::move(error));
  }
};

// Takes ownership of `error` and frees it: the caller must not use or free it afterwards. A null
// error or an empty message gives the fallback.
std::string error_text(GError* error, const char* fallback) {
  std::string text = error && error->message && *error->message ? error->message : fallback;
  if (error) g_error_free(error);
  return text;
}

GtkPageOrientation orientation_of(double width, double height) {
  // A square page counts as portrait.
  return width > height ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT;
}

// "Auto": each sheet turns the way its page is laid out, unless the user
// turned the sheets in the system's dialog.
void on_request_page_setup(GtkPrintOperation*, GtkPrintContext*, gint page_nr, GtkPageSetup* setup, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  // A setup that no longer matches the preset means the user chose the other orientation, and that
  // choice then holds for every sheet. With a portrait preset left alone, a page of 842 by 595
  // points turns to landscape, while one of 595 by 842 stays as it is.
  if (gtk_page_setup_get_orientation(setup) != job->preset) return;
  PopplerPage* page = poppler_document_get_page(job->document, page_nr);
  if (!page) return;
  double width = 0, height = 0;
  poppler_page_get_size(page, &width, &height);
  g_object_unref(page);
  gtk_page_setup_set_orientation(setup, orientation_of(width, height));
}

// The page, scaled to fit the printable area and centred on it.
void on_draw_page(GtkPrintOperation*, GtkPrintContext* context, gint page_nr, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  PopplerPage* page = poppler_document_get_page(job->document, page_nr);
  if (!page) return;
  double width = 0, height = 0;
  poppler_page_get_size(page, &width, &height);
  const double area_width = gtk_print_context_get_width(context);
  const double area_height = gtk_print_context_get_height(context);
  // Zero or negative sizes would make the scale meaningless or divide by zero; such a page draws
  // nothing.
  if (width > 0 && height > 0 && area_width > 0 && area_height > 0) {
    // The smaller ratio makes both sides fit. A 600 by 800 page on a 540 by 760 area scales by
    // min(0.9, 0.95) = 0.9 to 540 by 720, and is moved down by (760 - 720) / 2 = 20.
    const double scale = std::min(area_width / width, area_height / height);
    cairo_t* cr = gtk_print_context_get_cairo_context(context);
    cairo_save(cr);
    // The shift comes before the scale, so it is measured in the area's units; after the scale,
    // drawing is in the page's own points.
    cairo_translate(cr, (area_width - width * scale) / 2, (area_height - height * scale) / 2);
    cairo_scale(cr, scale, scale);
    // Clipping to the page keeps content that lies beyond its edges out of the surrounding margin.
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    poppler_page_render_for_printing(page, cr);
    cairo_restore(cr);
  }
  g_object_unref(page);
}

// Serves as the handler of "done" and is also called directly when the run returns a final result.
void on_done(GtkPrintOperation* operation, GtkPrintOperationResult result, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  switch (result) {
    case GTK_PRINT_OPERATION_RESULT_APPLY:
      job->answer(PrintOutcome::printed);
      break;
    case GTK_PRINT_OPERATION_RESULT_CANCEL:
      job->answer(PrintOutcome::cancelled);
      break;
    case GTK_PRINT_OPERATION_RESULT_ERROR: {
      GError* error = nullptr;
      gtk_print_operation_get_error(operation, &error);
      job->answer(std::nullopt, error_text(error ? g_error_copy(error) : nullptr, "the print service refused the document"));
      break;
    }
    case GTK_PRINT_OPERATION_RESULT_IN_PROGRESS:
      // Not an end: neither answers nor releases, as the job is still needed.
      return;
  }
  // The reference taken when the print started goes once the print is over,
  // after GTK is done with this signal.
  if (!job->released) {
    job->released = true;
    // Dropping this reference may free the operation and the job with it, which is why it waits
    // for the main loop to be idle.
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, [](gpointer op) -> gboolean { g_object_unref(op); return G_SOURCE_REMOVE; },
                    operation, nullptr);
  }
}

// The name of GTK's file printer (a virtual printer: only the dialog offers it).
constexpr const char* kFilePrinter = "Print to File";

// Test builds: once the print dialog shows with the file printer chosen, logs
// what it was preset with and presses Print. Gives up after 30 s.
void answer_dialog_when_ready(const std::string& title, int pages) {
  struct Wait {
    std::string title;
    int pages;
    int tries = 0;
  };
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 100,
      [](gpointer data) -> gboolean {
        auto* wait = static_cast<Wait*>(data);
        // At one tick every 100 ms, 300 tries make the 30 seconds.
        if (++wait->tries > 300) return G_SOURCE_REMOVE;
        GList* windows = gtk_window_list_toplevels();
        GtkPrintUnixDialog* dialog = nullptr;
        for (GList* w = windows; w; w = w->next)
          if (GTK_IS_PRINT_UNIX_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            dialog = GTK_PRINT_UNIX_DIALOG(w->data);
        // Frees only the list; the windows in it are borrowed.
        g_list_free(windows);
        if (!dialog) return G_SOURCE_CONTINUE;
        GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
        // The dialog fills its printer list over time, so a missing or different selection means
        // to look again at the next tick.
        if (!printer || g_strcmp0(gtk_printer_get_name(printer), kFilePrinter) != 0) return G_SOURCE_CONTINUE;
        GtkPrintSettings* shown = gtk_print_unix_dialog_get_settings(dialog);
        GtkPageSetup* setup = gtk_print_unix_dialog_get_page_setup(dialog);
        const bool landscape = gtk_page_setup_get_orientation(setup) == GTK_PAGE_ORIENTATION_LANDSCAPE;
        test_hooks::log_print_dialog(wait->title, wait->pages, gtk_print_settings_get_n_copies(shown),
                                     landscape ? "landscape" : "portrait");
        // The settings are handed over with a reference to drop; the page setup is borrowed from
        // the dialog and is not released.
        g_object_unref(shown);
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        return G_SOURCE_REMOVE;
      },
      new Wait{title, pages}, [](gpointer data) { delete static_cast<Wait*>(data); });
}

}  // namespace

// Takes the request by value so that its bytes can be moved out. Until the job is handed to the
// operation, the unique pointer frees it on each early return, after the caller has been answered.
void print_pdf_document(GtkWindow* owner, PrintRequest request, PrintDone done) {
  auto job = std::make_unique<PrintJob>();
  job->done = std::move(done);
  // The renderer reads the page's bytes where they are, for as long as it needs them.
  auto* pdf = new std::vector<std::uint8_t>(std::move(request.pdf));
  // Wraps the vector without copying it; the free function deletes it when the last reference
  // goes. The document keeps its own reference, so ours can be dropped right after loading.
  GBytes* bytes = g_bytes_new_with_free_func(pdf->data(), pdf->size(),
                                             [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); },
                                             pdf);
  GError* error = nullptr;
  job->document = poppler_document_new_from_bytes(bytes, nullptr, &error);
  g_bytes_unref(bytes);
  if (!job->document) {
    job->answer(std::nullopt, "the document could not be read for printing: " + error_text(error, "not a PDF"));
    return;
  }
  const int pages = poppler_document_get_n_pages(job->document);
  if (pages < 1) {
    job->answer(std::nullopt, "the document has no pages to print");
    return;
  }

  GtkPrintOperation* operation = gtk_print_operation_new();
  gtk_print_operation_set_job_name(operation, request.title.c_str());
  gtk_print_operation_set_n_pages(operation, pages);
  // Points are also the unit of Poppler's page sizes.
  gtk_print_operation_set_unit(operation, GTK_UNIT_POINTS);
  gtk_print_operation_set_embed_page_setup(operation, TRUE);
  // Lets the run return while printing goes on; the result is then "in progress" and the answer
  // comes through "done".
  gtk_print_operation_set_allow_async(operation, TRUE);

  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_n_copies(settings, request.copies);
  // Copies come out as whole sets: two copies of three pages print as 1, 2, 3, 1, 2, 3.
  gtk_print_settings_set_collate(settings, TRUE);
  GtkPageSetup* setup = gtk_page_setup_new();
  // A fixed orientation goes into both the settings and the page setup, and the per-page handler
  // is not connected. Automatic presets the dialog from the first page, or portrait if that page
  // cannot be opened, and remembers the preset to detect a change by the user.
  if (request.orientation != PrintOrientation::automatic) {
    const GtkPageOrientation orientation = request.orientation == PrintOrientation::landscape
                                               ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                               : GTK_PAGE_ORIENTATION_PORTRAIT;
    gtk_print_settings_set_orientation(settings, orientation);
    gtk_page_setup_set_orientation(setup, orientation);
  } else {
    PopplerPage* first = poppler_document_get_page(job->document, 0);
    if (first) {
      double width = 0, height = 0;
      poppler_page_get_size(first, &width, &height);
      g_object_unref(first);
      job->preset = orientation_of(width, height);
    }
    gtk_page_setup_set_orientation(setup, job->preset);
  }
  gtk_print_operation_set_default_page_setup(operation, setup);
  g_object_unref(setup);

  const auto test_file = test_hooks::print_to_file();
  if (test_file) {
    // Test builds: the dialog comes up with GTK's own file printer chosen,
    // writing a PDF to the hook's file, and is answered below.
    gtk_print_settings_set_printer(settings, kFilePrinter);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(test_file->c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
  }
  gtk_print_operation_set_print_settings(operation, settings);
  g_object_unref(settings);

  // From here the raw pointer serves the signal handlers, and the operation's data takes over the
  // ownership.
  PrintJob* raw = job.release();
  if (request.orientation == PrintOrientation::automatic)
    g_signal_connect(operation, "request-page-setup", G_CALLBACK(on_request_page_setup), raw);
  g_signal_connect(operation, "draw-page", G_CALLBACK(on_draw_page), raw);
  g_signal_connect(operation, "done", G_CALLBACK(on_done), raw);
  // The job lives as long as the operation.
  g_object_set_data_full(G_OBJECT(operation), "zarvo-print-job", raw,
                         [](gpointer data) { delete static_cast<PrintJob*>(data); });

  // Our reference keeps the operation until "done" (or the answer below).
  if (test_file) answer_dialog_when_ready(request.title, pages);
  const GtkPrintOperationResult result =
      gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, owner, &error);
  // Covers a run that failed without "done" having answered. It comes before the on_done call
  // below, whose answer would otherwise win over this error's text.
  if (result == GTK_PRINT_OPERATION_RESULT_ERROR && !raw->answered) {
    raw->answer(std::nullopt, error_text(error, "the print service refused the document"));
    // error_text has already freed it; clearing the pointer prevents a second free below.
    error = nullptr;
  }
  if (error) g_error_free(error);
  // A final result ends the job here even if no signal came; if "done" was already handled, the
  // flags turn the repeat into nothing. While in progress, the signal does this later.
  if (result != GTK_PRINT_OPERATION_RESULT_IN_PROGRESS) on_done(operation, result, raw);
}

}  // namespace zarvo::shell
