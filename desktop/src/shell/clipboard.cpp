#include "shell/clipboard.hpp"

#include <gtk/gtk.h>

namespace zarvo::shell {

std::optional<std::string> copy_png_to_clipboard(const std::vector<std::uint8_t>& png) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) return "PNG pictures cannot be read here";
  GError* error = nullptr;
  const bool written = gdk_pixbuf_loader_write(loader, png.data(), png.size(), &error);
  const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
  std::optional<std::string> failure;
  if (!written || !closed) {
    failure = std::string("the picture could not be read: ") + (error ? error->message : "not a PNG picture");
    if (error) g_error_free(error);
  } else if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
    gtk_clipboard_set_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), pixbuf);
  } else {
    failure = "the picture could not be read: not a PNG picture";
  }
  g_object_unref(loader);
  return failure;
}

}  // namespace zarvo::shell
