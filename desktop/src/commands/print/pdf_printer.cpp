#include "commands/print/pdf_printer.hpp"

#include <cairo.h>
#include <gtk/gtkunixprint.h>
#include <poppler.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/glib_ptr.hpp"
#include "shell/test_hooks.hpp"

namespace zarvo::print {

namespace {

using platform::GBytesPtr;
using platform::GCharPtr;
using platform::GErrorSlot;
using platform::GListPtr;
using platform::GObjectPtr;

struct PageSize {
  double width = 0;
  double height = 0;
};

GtkPageOrientation orientation_of(const PageSize& size) {
  return size.width > size.height ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT;
}

// One print, from the call to the print service's answer. The document is read
// only on worker threads, one page at a time; everything else is the UI
// thread's.
struct PrintJob {
  shell::AppHandle& app;
  PrintRequest request;
  PrintDone done;

  // Read on a worker before the dialog shows.
  GObjectPtr<PopplerDocument> document;
  std::vector<PageSize> sizes;
  std::string open_error;

  // "Auto": the orientation the dialog was preset with (the first page's).
  GtkPageOrientation preset = GTK_PAGE_ORIENTATION_PORTRAIT;
  // Pages handed to a worker whose answer the UI thread has not read yet.
  int drawing = 0;
  guint pacer = 0;
  // Set when a page was refused: the print ends with this text.
  std::string refusal;
  bool answered = false;
  bool released = false;

  PrintJob(shell::AppHandle& owner, PrintRequest wanted, PrintDone finished)
      : app(owner), request(std::move(wanted)), done(std::move(finished)) {}

  void answer(std::optional<PrintOutcome> outcome, std::string error = {}) {
    if (answered) return;
    answered = true;
    if (done) done(outcome, std::move(error));
  }
};

using JobRef = std::shared_ptr<PrintJob>;

JobRef& job_of(gpointer data) { return *static_cast<JobRef*>(data); }

// Worker: the document and the size of each of its pages.
void open_document(PrintJob& job) {
  // The renderer reads the bytes where they are, for as long as it needs them.
  auto* pdf = new std::vector<std::uint8_t>(std::move(job.request.pdf));
  GBytesPtr bytes(g_bytes_new_with_free_func(
      pdf->data(), pdf->size(), [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, pdf));
  GErrorSlot error;
  job.document.reset(poppler_document_new_from_bytes(bytes.get(), nullptr, error.out()));
  if (!job.document) {
    job.open_error = "the document could not be read for printing: " + error.message("not a PDF");
    return;
  }
  const int pages = poppler_document_get_n_pages(job.document.get());
  if (pages < 1) {
    job.open_error = "the document has no pages to print";
    return;
  }
  job.sizes.reserve(static_cast<std::size_t>(pages));
  for (int i = 0; i < pages; ++i) {
    PageSize size;
    GObjectPtr<PopplerPage> page(poppler_document_get_page(job.document.get(), i));
    if (page) poppler_page_get_size(page.get(), &size.width, &size.height);
    job.sizes.push_back(size);
  }
}

// Worker: the page drawn into the print job's page, scaled to fit the
// printable area (in the job's units) and centred on it, as the renderer draws
// for printing: text as text, drawings as drawings, pictures at their own
// resolution. False when the renderer could not draw it.
bool draw_page(PopplerDocument* document, int index, const PageSize& size, cairo_t* cr, double area_width,
               double area_height) {
  GObjectPtr<PopplerPage> page(poppler_document_get_page(document, index));
  if (!page) return false;
  if (size.width <= 0 || size.height <= 0 || area_width <= 0 || area_height <= 0) return true;
  const double scale = std::min(area_width / size.width, area_height / size.height);
  cairo_save(cr);
  cairo_translate(cr, (area_width - size.width * scale) / 2, (area_height - size.height * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_rectangle(cr, 0, 0, size.width, size.height);
  cairo_clip(cr);
  poppler_page_render_for_printing(page.get(), cr);
  cairo_restore(cr);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

// UI thread: a page's answer has been read; the idle rest goes with the last one.
void page_answered(PrintJob& job) {
  if (job.drawing > 0) --job.drawing;
  if (job.drawing == 0 && job.pacer) {
    g_source_remove(job.pacer);
    job.pacer = 0;
  }
}

void stop_pacing(PrintJob& job) {
  if (job.pacer) g_source_remove(job.pacer);
  job.pacer = 0;
}

// UI thread: a page that could not be drawn ends the print; nothing is printed.
void refuse_page(GtkPrintOperation* operation, PrintJob& job, int index) {
  if (job.refusal.empty())
    job.refusal = "page " + std::to_string(index + 1) + " could not be drawn for printing; nothing was printed";
  gtk_print_operation_cancel(operation);
  gtk_print_operation_draw_page_finish(operation);
}

// "Auto": each sheet turns the way its page is laid out, unless the user
// turned the sheets in the system's dialog.
void on_request_page_setup(GtkPrintOperation*, GtkPrintContext*, gint page_nr, GtkPageSetup* setup, gpointer data) {
  const auto& job = job_of(data);
  if (gtk_page_setup_get_orientation(setup) != job->preset) return;
  if (page_nr < 0 || static_cast<std::size_t>(page_nr) >= job->sizes.size()) return;
  gtk_page_setup_set_orientation(setup, orientation_of(job->sizes[static_cast<std::size_t>(page_nr)]));
}

// The page is drawn, and closed, on a worker while GTK waits. Closing a page
// is where the print surface analyses and writes out all the page holds: on
// the UI thread a detailed drawing would hold the window for as long. GTK
// neither draws nor reads the page while its drawing is deferred, and reads
// only the finished state afterwards, so the worker's finishing call is the
// page's one user at that time.
void on_draw_page(GtkPrintOperation* operation, GtkPrintContext* context, gint page_nr, gpointer data) {
  JobRef job = job_of(data);
  if (!job->refusal.empty() || page_nr < 0 || static_cast<std::size_t>(page_nr) >= job->sizes.size()) return;
  gtk_print_operation_set_defer_drawing(operation);
  ++job->drawing;

  // While a page is drawn GTK asks at every turn of the main loop whether it
  // is done, which would keep the UI thread busy and take the processor from
  // the worker. Above GTK's question in priority, and below everything else,
  // this lets each idle turn rest a few milliseconds.
  if (!job->pacer)
    job->pacer = g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE, [](gpointer) -> gboolean {
          g_usleep(4000);
          return G_SOURCE_CONTINUE;
        },
        nullptr, nullptr);

  struct Page {
    JobRef job;
    GObjectPtr<GtkPrintOperation> operation;
    int index;
  };
  // Held by the worker's call and then by the UI thread's, so that the last
  // reference to the print goes on the UI thread.
  auto page = std::make_shared<Page>(Page{job, GObjectPtr<GtkPrintOperation>(GTK_PRINT_OPERATION(g_object_ref(operation))), page_nr});
  cairo_t* cr = cairo_reference(gtk_print_context_get_cairo_context(context));
  const double area_width = gtk_print_context_get_width(context);
  const double area_height = gtk_print_context_get_height(context);
  job->app.spawn([page = std::move(page), cr, area_width, area_height]() mutable {
    PrintJob& job = *page->job;
    const PageSize size = job.sizes[static_cast<std::size_t>(page->index)];
    const bool drawn = draw_page(job.document.get(), page->index, size, cr, area_width, area_height);
    if (drawn) gtk_print_operation_draw_page_finish(page->operation.get());
    cairo_destroy(cr);
    shell::AppHandle& app = job.app;
    app.post_ui([page = std::move(page), drawn] {
      PrintJob& job = *page->job;
      page_answered(job);
      if (!drawn) refuse_page(page->operation.get(), job, page->index);
    });
  });
}

void on_done(GtkPrintOperation* operation, GtkPrintOperationResult result, gpointer data) {
  PrintJob& job = *job_of(data);
  stop_pacing(job);
  if (!job.refusal.empty()) {
    job.answer(std::nullopt, job.refusal);
  } else {
    switch (result) {
      case GTK_PRINT_OPERATION_RESULT_APPLY:
        job.answer(PrintOutcome::printed);
        break;
      case GTK_PRINT_OPERATION_RESULT_CANCEL:
        job.answer(PrintOutcome::cancelled);
        break;
      case GTK_PRINT_OPERATION_RESULT_ERROR: {
        GErrorSlot error;
        gtk_print_operation_get_error(operation, error.out());
        job.answer(std::nullopt, error.message("the print service refused the document"));
        break;
      }
      case GTK_PRINT_OPERATION_RESULT_IN_PROGRESS:
        return;
    }
  }
  // The reference taken when the print started goes once the print is over,
  // after GTK is done with this signal.
  if (!job.released) {
    job.released = true;
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, operation,
        [](gpointer op) { GObjectPtr<GtkPrintOperation> released(static_cast<GtkPrintOperation*>(op)); });
  }
}

// The name of GTK's file printer (a virtual printer: only the dialog offers it).
constexpr const char* kFilePrinter = "Print to File";

GtkPrintUnixDialog* visible_print_dialog() {
  GListPtr windows(gtk_window_list_toplevels());
  for (GList* w = windows.get(); w; w = w->next)
    if (GTK_IS_PRINT_UNIX_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
      return GTK_PRINT_UNIX_DIALOG(w->data);
  return nullptr;
}

// The question GTK asks over its print dialog when the chosen file exists.
GtkDialog* visible_question_over(GtkPrintUnixDialog* dialog) {
  GListPtr windows(gtk_window_list_toplevels());
  for (GList* w = windows.get(); w; w = w->next)
    if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)) &&
        gtk_window_get_transient_for(GTK_WINDOW(w->data)) == GTK_WINDOW(dialog))
      return GTK_DIALOG(w->data);
  return nullptr;
}

// Test builds: once the print dialog shows with the file printer chosen, logs
// what it was preset with and presses Print; when GTK then asks whether to
// replace the file, answers yes. Gives up after 30 s.
void answer_dialog_when_ready(const std::string& title, int pages) {
  struct Wait {
    std::string title;
    int pages;
    int tries = 0;
    bool pressed = false;
  };
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 100,
      [](gpointer data) -> gboolean {
        auto* wait = static_cast<Wait*>(data);
        if (++wait->tries > 300) return G_SOURCE_REMOVE;
        GtkPrintUnixDialog* dialog = visible_print_dialog();
        if (wait->pressed) {
          if (!dialog) return G_SOURCE_REMOVE;
          if (GtkDialog* question = visible_question_over(dialog)) gtk_dialog_response(question, GTK_RESPONSE_ACCEPT);
          return G_SOURCE_CONTINUE;
        }
        if (!dialog) return G_SOURCE_CONTINUE;
        GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
        if (!printer || g_strcmp0(gtk_printer_get_name(printer), kFilePrinter) != 0) return G_SOURCE_CONTINUE;
        GObjectPtr<GtkPrintSettings> shown(gtk_print_unix_dialog_get_settings(dialog));
        GtkPageSetup* setup = gtk_print_unix_dialog_get_page_setup(dialog);
        const bool landscape = gtk_page_setup_get_orientation(setup) == GTK_PAGE_ORIENTATION_LANDSCAPE;
        shell::test_hooks::log_print_dialog(wait->title, wait->pages, gtk_print_settings_get_n_copies(shown.get()),
                                            landscape ? "landscape" : "portrait");
        wait->pressed = true;
        // Pressed from a source of its own: GTK asks its question in a nested
        // main loop, inside the press, and this source must be free to answer.
        g_idle_add_full(
            G_PRIORITY_DEFAULT, [](gpointer pressed) -> gboolean {
              gtk_dialog_response(GTK_DIALOG(pressed), GTK_RESPONSE_OK);
              return G_SOURCE_REMOVE;
            },
            g_object_ref(dialog), [](gpointer pressed) { GObjectPtr<GObject> released(G_OBJECT(pressed)); });
        return G_SOURCE_CONTINUE;
      },
      new Wait{title, pages}, [](gpointer data) { delete static_cast<Wait*>(data); });
}

// UI thread, once the document is read: the dialog, preset with the request.
void show_print_dialog(const JobRef& job) {
  if (!job->open_error.empty()) return job->answer(std::nullopt, job->open_error);
  const PrintRequest& request = job->request;
  const int pages = static_cast<int>(job->sizes.size());

  GObjectPtr<GtkPrintOperation> operation(gtk_print_operation_new());
  GtkPrintOperation* op = operation.get();
  gtk_print_operation_set_job_name(op, request.title.c_str());
  gtk_print_operation_set_n_pages(op, pages);
  gtk_print_operation_set_unit(op, GTK_UNIT_POINTS);
  gtk_print_operation_set_embed_page_setup(op, TRUE);
  gtk_print_operation_set_allow_async(op, TRUE);

  GObjectPtr<GtkPrintSettings> settings(gtk_print_settings_new());
  gtk_print_settings_set_n_copies(settings.get(), request.copies);
  gtk_print_settings_set_collate(settings.get(), TRUE);
  GObjectPtr<GtkPageSetup> setup(gtk_page_setup_new());
  if (request.orientation != PrintOrientation::automatic) {
    const GtkPageOrientation orientation = request.orientation == PrintOrientation::landscape
                                               ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                               : GTK_PAGE_ORIENTATION_PORTRAIT;
    gtk_print_settings_set_orientation(settings.get(), orientation);
    gtk_page_setup_set_orientation(setup.get(), orientation);
  } else {
    job->preset = orientation_of(job->sizes.front());
    gtk_page_setup_set_orientation(setup.get(), job->preset);
  }
  gtk_print_operation_set_default_page_setup(op, setup.get());

  const auto test_file = shell::test_hooks::print_to_file();
  if (test_file) {
    // Test builds: the dialog comes up with GTK's own file printer chosen,
    // writing a PDF to the hook's file, and is answered below.
    gtk_print_settings_set_printer(settings.get(), kFilePrinter);
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    GCharPtr uri(g_filename_to_uri(test_file->c_str(), nullptr, nullptr));
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  }
  gtk_print_operation_set_print_settings(op, settings.get());

  // The job lives as long as the operation.
  auto* data = new JobRef(job);
  g_object_set_data_full(G_OBJECT(op), "zarvo-print-job", data, [](gpointer d) { delete static_cast<JobRef*>(d); });
  if (request.orientation == PrintOrientation::automatic)
    g_signal_connect(op, "request-page-setup", G_CALLBACK(on_request_page_setup), data);
  g_signal_connect(op, "draw-page", G_CALLBACK(on_draw_page), data);
  g_signal_connect(op, "done", G_CALLBACK(on_done), data);

  if (test_file) answer_dialog_when_ready(request.title, pages);
  // From here the operation holds itself until "done" has run (see on_done).
  operation.release();
  GErrorSlot error;
  const GtkPrintOperationResult result = gtk_print_operation_run(
      op, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, job->app.dialog_parent(request.owner_label), error.out());
  if (result == GTK_PRINT_OPERATION_RESULT_ERROR && !job->answered)
    job->answer(std::nullopt, error.message("the print service refused the document"));
  if (result != GTK_PRINT_OPERATION_RESULT_IN_PROGRESS) on_done(op, result, data);
}

class PdfPrinter final : public Printer {
 public:
  void print(shell::AppHandle& app, PrintRequest request, PrintDone done) override {
    auto job = std::make_shared<PrintJob>(app, std::move(request), std::move(done));
    // Reading the document may take long: it happens beside the UI thread.
    app.spawn([job] {
      open_document(*job);
      job->app.post_ui([job] { show_print_dialog(job); });
    });
  }
};

}  // namespace

std::shared_ptr<Printer> pdf_printer() { return std::make_shared<PdfPrinter>(); }

}  // namespace zarvo::print
