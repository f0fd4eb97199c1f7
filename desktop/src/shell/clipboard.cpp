/*
 * Decodes PNG bytes with a pixbuf loader and offers the picture to the clipboard, which takes its
 * own reference before the loader goes.
 */
#include "shell/clipboard.hpp"

#include <gtk/gtk.h>

#include "platform/glib_ptr.hpp"

namespace zarvo::shell {

std::optional<std::string> copy_png_to_clipboard(const std::vector<std::uint8_t>& png) {
  const auto loader = platform::adopt(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return "PNG pictures cannot be read here";
  platform::GErrorSlot error;
  const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), error.out());
  // The loader must be closed even after a failed write. The slot then already holds the write's
  // error, and a GError must not be set twice.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? error.out() : nullptr);
  if (!written || !closed) return "the picture could not be read: " + error.message("not a PNG picture");
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf) return "the picture could not be read: not a PNG picture";
  gtk_clipboard_set_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), pixbuf);
  return std::nullopt;
}

}  // namespace zarvo::shell
