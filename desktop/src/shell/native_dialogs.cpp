#include "shell/native_dialogs.hpp"

#include <utility>

#include "platform/glib_ptr.hpp"
#include "shell/save_name.hpp"

namespace zarvo::shell {
namespace {

// The answer of one save dialog: the promise it keeps, and the extension a
// typed name without one receives.
struct SaveState {
  std::shared_ptr<std::promise<std::optional<std::filesystem::path>>> promise;
  std::string default_extension;
};

bool confirm_replace(GtkWindow* parent, const std::filesystem::path& path) {
  GtkWidget* ask = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                          "A file named “%s” already exists. Do you want to replace it?",
                                          path.filename().c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(ask), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace", GTK_RESPONSE_ACCEPT,
                         nullptr);
  const bool yes = gtk_dialog_run(GTK_DIALOG(ask)) == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(ask);
  return yes;
}

}  // namespace

void show_save_dialog(GtkWindow* owner, const SaveDialogOptions& options,
                      std::shared_ptr<std::promise<std::optional<std::filesystem::path>>> promise) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(nullptr, owner,
                                                  GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL,
                                                  "_Save", GTK_RESPONSE_ACCEPT, nullptr);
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
    std::string shown = f.label + " (";
    for (size_t i = 0; i < f.extensions.size(); ++i) {
      const std::string pattern = "*." + f.extensions[i];
      gtk_file_filter_add_pattern(filter, pattern.c_str());
      shown += (i ? ", " : "") + pattern;
    }
    gtk_file_filter_set_name(filter, (shown + ")").c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
  auto* state = new SaveState{std::move(promise), options.default_extension};
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        auto* st = static_cast<SaveState*>(data);
        std::optional<std::filesystem::path> chosen;
        if (response == GTK_RESPONSE_ACCEPT) {
          const platform::GCharPtr name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d)));
          if (name) chosen = std::filesystem::path(name.get());
        }
        if (chosen) {
          if (auto with = with_default_extension(*chosen, st->default_extension)) {
            // The chooser confirmed the name as typed; the completed name needs its own confirmation.
            std::error_code ec;
            if (std::filesystem::exists(*with, ec) && !confirm_replace(GTK_WINDOW(d), *with)) return;  // stay open
            chosen = *with;
          }
        }
        if (st->promise) st->promise->set_value(chosen);
        st->promise.reset();
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      state,
      [](gpointer data, GClosure*) {
        auto* st = static_cast<SaveState*>(data);
        if (st->promise) st->promise->set_value(std::nullopt);
        delete st;
      },
      GConnectFlags(0));
  gtk_widget_show(dialog);
}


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
  auto* cb = new std::function<void(bool)>(std::move(done));
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        auto* f = static_cast<std::function<void(bool)>*>(data);
        const bool yes = response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES;
        if (*f) std::exchange(*f, nullptr)(yes);
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      cb,
      [](gpointer data, GClosure*) {
        auto* f = static_cast<std::function<void(bool)>*>(data);
        if (*f) (*f)(false);
        delete f;
      },
      GConnectFlags(0));
  gtk_widget_show(dialog);
}

}  // namespace zarvo::shell
