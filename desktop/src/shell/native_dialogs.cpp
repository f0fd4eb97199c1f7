/*
 * Puts up GTK's save chooser and message box without waiting for them, and delivers the user's
 * answer later through a promise or a callback. Each dialog has a small heap state bound to its
 * "response" handler: the handler gives the answer and destroys the dialog, and the state's
 * cleanup answers "none" or false if the dialog goes away unanswered. Whichever comes first
 * empties the state, so no answer is given twice. A save name completed with the default extension
 * may first raise a second question, which does block. With test hooks on, the dialogs' texts and
 * the chooser's changing state are logged as well.
 */
#include "shell/native_dialogs.hpp"

#include <string>
#include <utility>
#include <vector>

#include "platform/glib_ptr.hpp"
#include "shell/save_name.hpp"
#include "shell/test_hooks.hpp"

namespace zarvo::shell {
namespace {

// The answer of one save dialog: the promise it keeps, and the extension a
// typed name without one receives.
struct SaveState {
  // Emptied once answered; a promise still set when the state is freed means that nobody answered.
  std::shared_ptr<std::promise<std::optional<std::filesystem::path>>> promise;
  std::string default_extension;
};

// GTK's own words for its dialogs, in the language the system speaks: the
// buttons, title and question of a save are the ones every GTK program shows.
const char* gtk_text(const char* english) { return g_dgettext("gtk30", english); }

// A label without its mnemonic marks ("Save _As" reads "Save As").
std::string without_mnemonic(const char* label) {
  std::string out;
  for (const char* c = label; *c; ++c) {
    // A single underscore is dropped, also at the end of the label; a doubled one stands for a
    // literal underscore, so "a__b" gives "a_b".
    if (*c == '_' && c[1] != '_') continue;
    if (*c == '_') ++c;
    out += *c;
  }
  return out;
}

// The title of the save dialog: GTK's "Save As", as the system words it.
std::string save_title() { return without_mnemonic(g_dpgettext2("gtk30", "Stock label", "Save _As")); }

// The label as GTK holds it, mnemonic underscore included; empty when no button carries the
// response or the widget found is not a button.
std::string button_label(GtkDialog* dialog, int response) {
  GtkWidget* button = gtk_dialog_get_widget_for_response(dialog, response);
  const char* label = button && GTK_IS_BUTTON(button) ? gtk_button_get_label(GTK_BUTTON(button)) : nullptr;
  return label ? label : "";
}

std::string window_title(GtkWindow* window) {
  const char* title = gtk_window_get_title(window);
  return title ? title : "";
}

// Asks whether `path` may be replaced and blocks in a nested main loop until answered, so other UI
// events still run meanwhile. The save handler calls it with the chooser as parent, which keeps
// the question above the chooser.
bool confirm_replace(GtkWindow* parent, const std::filesystem::path& path) {
  // GTK's question, with the name put in where it says: the template is only
  // read, never used as a format.
  std::string question = gtk_text("A file named “%s” already exists.  Do you want to replace it?");
  // Only the first "%s" is filled, with the file name and not its folder. A translation without
  // the mark is shown unchanged.
  if (const auto at = question.find("%s"); at != std::string::npos) question.replace(at, 2, path.filename().string());
  // The finished question goes in as an argument of "%s": a file called "100%d.pdf" would
  // otherwise be read as a format.
  GtkWidget* ask = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s",
                                          question.c_str());
  gtk_window_set_title(GTK_WINDOW(ask), window_title(parent).c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(ask), gtk_text("_Cancel"), GTK_RESPONSE_CANCEL, gtk_text("_Replace"),
                         GTK_RESPONSE_ACCEPT, nullptr);
  // As GTK's own question: Enter replaces.
  gtk_dialog_set_default_response(GTK_DIALOG(ask), GTK_RESPONSE_ACCEPT);
  if (test_hooks::enabled()) {
    gchar* text = nullptr;
    g_object_get(ask, "text", &text, nullptr);
    const platform::GCharPtr owned(text);
    test_hooks::log_shown_dialog("replace", window_title(GTK_WINDOW(ask)), {text ? text : ""},
                                 {button_label(GTK_DIALOG(ask), GTK_RESPONSE_CANCEL),
                                  button_label(GTK_DIALOG(ask), GTK_RESPONSE_ACCEPT)});
  }
  // Only the Replace button or Enter gives ACCEPT; Cancel, Escape and closing the window all count
  // as no.
  const bool yes = gtk_dialog_run(GTK_DIALOG(ask)) == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(ask);
  return yes;
}

// Test builds: the dialog's state, logged whenever it changes while the dialog
// is up, so that a test types its keys when the dialog can take them.
struct WatchedState {
  // The last state logged, in the joined form that log_save_state builds.
  std::string last;
};

// Timer callback: takes a snapshot of the name field, selection, focus and window activity, and
// logs it only when it differs from the previous one.
gboolean log_save_state(gpointer data) {
  GtkWidget* dialog = GTK_WIDGET(data);
  auto* watched = static_cast<WatchedState*>(g_object_get_data(G_OBJECT(dialog), "zarvo-watched-state"));
  const platform::GCharPtr name(gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog)));
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
  int start = 0;
  int end = 0;
  // The bounds stay 0,0 when the focus is on something that holds no editable text, such as a
  // button.
  if (focus && GTK_IS_EDITABLE(focus)) gtk_editable_get_selection_bounds(GTK_EDITABLE(focus), &start, &end);
  const std::string focus_type = focus ? G_OBJECT_TYPE_NAME(focus) : "";
  const bool active = gtk_window_is_active(GTK_WINDOW(dialog));
  const std::string text = name ? name.get() : "";
  // One string makes the comparison a single test: "a.pdf" with its first letter selected in an
  // active window gives "a.pdf", "0,1", the focus type and "1" on four lines. It is never empty,
  // so the first tick always logs.
  const std::string now = text + '\n' + std::to_string(start) + ',' + std::to_string(end) + '\n' + focus_type +
                          (active ? "\n1" : "\n0");
  if (now != watched->last) {
    watched->last = now;
    test_hooks::log_dialog_state("save", text, start, end, focus_type, active);
  }
  return G_SOURCE_CONTINUE;
}

// The dialog owns the watched state and frees it with its other data. The timer holds a bare
// dialog pointer, so it has to stop at "destroy", which comes before that data is freed.
void watch_save_state(GtkWidget* dialog) {
  g_object_set_data_full(G_OBJECT(dialog), "zarvo-watched-state", new WatchedState,
                         [](gpointer p) { delete static_cast<WatchedState*>(p); });
  const guint source = g_timeout_add(20, log_save_state, dialog);
  g_signal_connect_data(dialog, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer id) {
                          g_source_remove(GPOINTER_TO_UINT(id));
                        }),
                        GUINT_TO_POINTER(source), nullptr, GConnectFlags(0));
}

}  // namespace

// Returns as soon as the dialog is shown; the promise is kept later from the main loop. A thread
// that waits on it must therefore not be the UI thread.
void show_save_dialog(GtkWindow* owner, const SaveDialogOptions& options,
                      std::shared_ptr<std::promise<std::optional<std::filesystem::path>>> promise) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(save_title().c_str(), owner, GTK_FILE_CHOOSER_ACTION_SAVE,
                                                  gtk_text("_Cancel"), GTK_RESPONSE_CANCEL, gtk_text("_Save"),
                                                  GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_name(chooser, options.suggested_name.c_str());
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  if (options.filters.empty()) {
    GtkFileFilter* all = gtk_file_filter_new();
    gtk_file_filter_set_name(all, "All Files");
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_chooser_add_filter(chooser, all);
  }
  for (const auto& f : options.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    // The shown name lists the patterns: label "Images" with png and jpg becomes "Images (*.png,
    // *.jpg)".
    std::string shown = f.label + " (";
    for (size_t i = 0; i < f.extensions.size(); ++i) {
      const std::string pattern = "*." + f.extensions[i];
      gtk_file_filter_add_pattern(filter, pattern.c_str());
      shown += (i ? ", " : "") + pattern;
    }
    gtk_file_filter_set_name(filter, (shown + ")").c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
  // The extension is copied because `options` belongs to the caller and may be gone by the time
  // the user answers.
  auto* state = new SaveState{std::move(promise), options.default_extension};
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        auto* st = static_cast<SaveState*>(data);
        std::optional<std::filesystem::path> chosen;
        // Any other response, or an accepted one without a local file name, leaves `chosen` empty,
        // which is the answer for a cancelled save.
        if (response == GTK_RESPONSE_ACCEPT) {
          const platform::GCharPtr name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d)));
          if (name) chosen = std::filesystem::path(name.get());
        }
        if (chosen) {
          if (auto with = with_default_extension(*chosen, st->default_extension)) {
            // The chooser confirmed the name as typed; the completed name needs its own confirmation.
            std::error_code ec;
            // The error_code form keeps a failed check from throwing through GTK's C code; such a
            // failure counts as no existing file. Answering no returns before the promise is
            // touched, so the user can pick another name in the same dialog.
            if (std::filesystem::exists(*with, ec) && !confirm_replace(GTK_WINDOW(d), *with)) return;  // stay open
            chosen = *with;
          }
        }
        // The reset must come before the destroy: destroying the dialog runs the cleanup below,
        // and setting a promise a second time throws.
        if (st->promise) st->promise->set_value(chosen);
        st->promise.reset();
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      state,
      [](gpointer data, GClosure*) {
        // Runs when the handler is disconnected, normally as the dialog is destroyed. A promise
        // left here means no response came, for example because the dialog was destroyed from
        // elsewhere, and the waiting side is released with no path.
        auto* st = static_cast<SaveState*>(data);
        if (st->promise) st->promise->set_value(std::nullopt);
        delete st;
      },
      GConnectFlags(0));
  gtk_widget_show(dialog);
  if (test_hooks::enabled()) {
    std::vector<std::string> filters;
    GSList* shown = gtk_file_chooser_list_filters(chooser);
    // The names are copied out, since the list borrows its filters; only the list itself is freed.
    for (GSList* f = shown; f; f = f->next) filters.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
    g_slist_free(shown);
    test_hooks::log_shown_dialog("save", window_title(GTK_WINDOW(dialog)), filters,
                                 {button_label(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL),
                                  button_label(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT)});
    watch_save_state(dialog);
  }
}

// Returns at once as well; `done` runs later on the UI thread. Kinds and button sets not named in
// the choices below fall back to an information box and a single OK.
void show_message_dialog(GtkWindow* owner, const MessageDialogOptions& o, std::function<void(bool)> done) {
  const GtkMessageType type = o.kind == MessageKind::Error     ? GTK_MESSAGE_ERROR
                              : o.kind == MessageKind::Warning ? GTK_MESSAGE_WARNING
                                                               : GTK_MESSAGE_INFO;
  const GtkButtonsType buttons = o.buttons == MessageButtons::YesNo      ? GTK_BUTTONS_YES_NO
                                 : o.buttons == MessageButtons::OkCancel ? GTK_BUTTONS_OK_CANCEL
                                                                         : GTK_BUTTONS_OK;
  GtkWidget* dialog = gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, type, buttons, "%s",
                                             o.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), o.title.c_str());
  // Moved to the heap because the callback has to outlive this call; the cleanup of the signal
  // connection deletes it.
  auto* cb = new std::function<void(bool)>(std::move(done));
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        auto* f = static_cast<std::function<void(bool)>*>(data);
        const bool yes = response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES;
        // The exchange empties the stored callback before calling it, so the cleanup that follows
        // the destroy finds nothing left to call.
        if (*f) std::exchange(*f, nullptr)(yes);
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      cb,
      [](gpointer data, GClosure*) {
        auto* f = static_cast<std::function<void(bool)>*>(data);
        // Reached with a callback only when the dialog went away without a response; the caller
        // then hears false.
        if (*f) (*f)(false);
        delete f;
      },
      GConnectFlags(0));
  gtk_widget_show(dialog);
}

}  // namespace zarvo::shell
