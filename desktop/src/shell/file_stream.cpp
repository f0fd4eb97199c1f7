/*
 * Presents the first bytes of an open descriptor as a GLib input stream, with blocking and
 * non-blocking reads both ending in read_range(). The position is kept in the object and passed to
 * pread, so the descriptor's own file offset is neither used nor moved. The object owns the
 * descriptor and closes it when the stream is closed or, failing that, when it is finalized.
 */
#include "shell/file_stream.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zarvo::shell {
namespace {

struct FileRangeStream {
  // Must stay the first member: GObject and the casts below treat a pointer to the instance as a
  // pointer to its parent.
  GInputStream parent;
  // -1 means there is nothing to close.
  int fd;
  std::uint64_t length;
  // Never passes `length`, so the unsigned subtraction in read_range() cannot wrap.
  std::uint64_t offset;
};

struct FileRangeStreamClass {
  GInputStreamClass parent_class;
};

GType file_range_stream_get_type();
void file_range_stream_pollable_init(GPollableInputStreamInterface* iface);

G_DEFINE_TYPE_WITH_CODE(FileRangeStream, file_range_stream, G_TYPE_INPUT_STREAM,
                        G_IMPLEMENT_INTERFACE(G_TYPE_POLLABLE_INPUT_STREAM, file_range_stream_pollable_init))

gssize read_range(FileRangeStream* self, void* buffer, gsize count, GError** error) {
  const std::uint64_t left = self->length - self->offset;
  // With length 100, offset 90 and count 64, only 10 bytes are asked for. The minimum is taken in
  // 64 bits before narrowing.
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
  // Zero tells GIO the stream has ended.
  if (want == 0) return 0;
  for (;;) {
    const ssize_t n = pread(self->fd, buffer, want, static_cast<off_t>(self->offset));
    // A signal came before any byte was read; the offset is unchanged, so the same read is
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved at once, since later calls may overwrite errno.
      const int code = errno;
      g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(code), std::strerror(code));
      return -1;
    }
    // A file cut short since it was opened ends the stream early; the page
    // then has fewer bytes than announced and fails the read.
    self->offset += static_cast<std::uint64_t>(n);
    return n;
  }
}

gssize file_range_stream_read(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError** error) {
  return read_range(reinterpret_cast<FileRangeStream*>(stream), buffer, count, error);
}

gboolean file_range_stream_close(GInputStream* stream, GCancellable*, GError**) {
  auto* self = reinterpret_cast<FileRangeStream*>(stream);
  if (self->fd >= 0) close(self->fd);
  // Keeps finalize from closing the same number again, which the process may have reused for
  // another file by then.
  self->fd = -1;
  return TRUE;
}

void file_range_stream_finalize(GObject* object) {
  auto* self = reinterpret_cast<FileRangeStream*>(object);
  if (self->fd >= 0) close(self->fd);
  G_OBJECT_CLASS(file_range_stream_parent_class)->finalize(object);
}

void file_range_stream_class_init(FileRangeStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = file_range_stream_finalize;
  G_INPUT_STREAM_CLASS(klass)->read_fn = file_range_stream_read;
  G_INPUT_STREAM_CLASS(klass)->close_fn = file_range_stream_close;
}

void file_range_stream_init(FileRangeStream* self) {
  self->fd = -1;
  self->length = 0;
  self->offset = 0;
}

gboolean can_poll(GPollableInputStream*) { return TRUE; }
gboolean is_readable(GPollableInputStream*) { return TRUE; }

GSource* create_source(GPollableInputStream* stream, GCancellable* cancellable) {
  // A zero timeout is due at once, so the reader is called back on a coming loop turn. The
  // pollable source holds its own reference to it, hence the unref here.
  GSource* base = g_timeout_source_new(0);
  GSource* source = g_pollable_source_new_full(stream, base, cancellable);
  g_source_unref(base);
  return source;
}

gssize read_nonblocking(GPollableInputStream* stream, void* buffer, gsize count, GError** error) {
  return read_range(reinterpret_cast<FileRangeStream*>(stream), buffer, count, error);
}

void file_range_stream_pollable_init(GPollableInputStreamInterface* iface) {
  iface->can_poll = can_poll;
  iface->is_readable = is_readable;
  iface->create_source = create_source;
  iface->read_nonblocking = read_nonblocking;
}

}  // namespace

// g_object_new runs the init function first, so the fields are set only afterwards. The caller
// owns the returned reference.
GInputStream* file_range_stream_new(int fd, std::uint64_t length) {
  auto* self = static_cast<FileRangeStream*>(g_object_new(file_range_stream_get_type(), nullptr));
  self->fd = fd;
  self->length = length;
  return G_INPUT_STREAM(self);
}

}  // namespace zarvo::shell
