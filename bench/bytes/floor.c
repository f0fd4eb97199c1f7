/* The floor of the page -> shell wire in this web view, with none of the
 * program's code: one WebKitWebView showing a page served by one custom
 * scheme, whose script posts bytes to a second custom scheme as the
 * program's page does (a raw application/octet-stream body, its length in
 * x-body-length; whole, or in parts on several lanes at once). The handler
 * reads each body with webkit_uri_scheme_request_get_http_body and async
 * reads straight into one buffer of the file's size, writes it to OUT with
 * fsync, then answers.
 *
 *   floor PAGE.html OUT
 *
 * The page asks for its next trial (ipc://localhost/next): each is one line
 * of JSON read from stdin, handed to the page as it stands; an empty line
 * or the end of stdin ends the program. The page posts each trial's figures
 * to ipc://localhost/result, printed as one line on stdout with the
 * handler's own: from the first body's arrival to the last read, and the
 * write and fsync after it (microseconds).
 *
 * Built by bench/bytes/run.py (--only floor):
 *   cc -O2 floor.c $(pkg-config --cflags --libs webkit2gtk-4.1 gio-unix-2.0)
 */
#include <gio/gunixinputstream.h>
#include <webkit2/webkit2.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define PAGE_ORIGIN "floor://localhost"
#define READ_CHUNK ((gsize)16 << 20)

static const char *page_path;
static const char *out_path;
static GDataInputStream *control;

/* The one save on its way: the file's bytes land here, each part at its
 * offset, and go to the file as each part is read. */
static struct {
  guint8 *data;
  gsize total;
  gsize written;
  int fd;
  WebKitURISchemeRequest *begin; /* answered once the file is synced */
  gint64 first_asked, last_read, synced, read_us;
} save = {.fd = -1};

static void answer(WebKitURISchemeRequest *request, int status, const char *type, const char *text) {
  gsize n = strlen(text);
  GInputStream *stream = g_memory_input_stream_new_from_data(g_memdup2(text, n), (gssize)n, g_free);
  WebKitURISchemeResponse *response = webkit_uri_scheme_response_new(stream, (gint64)n);
  webkit_uri_scheme_response_set_status(response, (guint)status, NULL);
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders *h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(h, "Access-Control-Allow-Origin", PAGE_ORIGIN);
  if (status == 204) {
    soup_message_headers_append(h, "Access-Control-Allow-Methods", "POST, OPTIONS");
    soup_message_headers_append(h, "Access-Control-Allow-Headers", "*");
    soup_message_headers_append(h, "Access-Control-Max-Age", "600");
  }
  webkit_uri_scheme_response_set_http_headers(response, h);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

static void fail(WebKitURISchemeRequest *request, const char *why) {
  char *json = g_strdup_printf("\"%s\"", why);
  answer(request, 500, "application/json", json);
  g_free(json);
  g_object_unref(request);
}

static guint64 header_number(WebKitURISchemeRequest *request, const char *name) {
  SoupMessageHeaders *h = webkit_uri_scheme_request_get_http_headers(request);
  const char *value = h ? soup_message_headers_get_one(h, name) : NULL;
  return value ? g_ascii_strtoull(value, NULL, 10) : 0;
}

/* One body read into [into, into + length), then `then`. */
typedef struct Read {
  WebKitURISchemeRequest *request;
  GInputStream *stream;
  guint8 *into;
  gsize length, filled;
  gint64 started;
  void (*then)(struct Read *, const char *error);
  guint8 past;
} Read;

static void read_more(Read *r);

static void read_done(GObject *source, GAsyncResult *result, gpointer data) {
  Read *r = data;
  GError *error = NULL;
  gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
  if (n < 0) {
    g_printerr("floor: read failed: %s\n", error->message);
    g_error_free(error);
    r->then(r, "read failed");
    return;
  }
  if (n == 0) {
    r->then(r, r->filled == r->length ? NULL : "body shorter than declared");
    return;
  }
  if (r->filled == r->length) {
    r->then(r, "body longer than declared");
    return;
  }
  r->filled += (gsize)n;
  read_more(r);
}

static void read_more(Read *r) {
  guint8 *into = &r->past;
  gsize room = 1;
  if (r->filled < r->length) {
    into = r->into + r->filled;
    room = MIN(r->length - r->filled, READ_CHUNK);
  }
  g_input_stream_read_async(r->stream, into, room, G_PRIORITY_DEFAULT, NULL, read_done, r);
}

static void read_body(WebKitURISchemeRequest *request, guint8 *into, gsize length,
                      void (*then)(Read *, const char *)) {
  Read *r = g_new0(Read, 1);
  r->request = request;
  r->into = into;
  r->length = length;
  r->then = then;
  r->started = g_get_monotonic_time();
  r->stream = webkit_uri_scheme_request_get_http_body(request);
  if (!r->stream) {
    then(r, length ? "no body" : NULL);
    return;
  }
  read_more(r);
}

static void read_free(Read *r) {
  if (r->stream) g_object_unref(r->stream);
  g_free(r);
}

/* Writing on a worker thread: [at, at + length) of the save's buffer, and
 * with `sync` the fsync of the file. */
typedef struct {
  gsize at, length;
  gboolean sync;
  WebKitURISchemeRequest *request; /* a part's, answered once written */
} Write;

static void write_thread(GTask *task, gpointer source, gpointer data, GCancellable *cancel) {
  (void)source, (void)cancel;
  Write *w = data;
  gsize done = 0;
  while (done < w->length) {
    ssize_t n = pwrite(save.fd, save.data + w->at + done, w->length - done, (off_t)(w->at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      g_task_return_boolean(task, FALSE);
      return;
    }
    done += (gsize)n;
  }
  if (w->sync && fsync(save.fd) != 0) {
    g_task_return_boolean(task, FALSE);
    return;
  }
  g_task_return_boolean(task, TRUE);
}

static void start_write(gsize at, gsize length, gboolean sync, WebKitURISchemeRequest *request,
                        GAsyncReadyCallback then);

static void save_end(const char *error) {
  save.synced = g_get_monotonic_time();
  close(save.fd);
  save.fd = -1;
  g_free(save.data);
  save.data = NULL;
  if (error) {
    fail(save.begin, error);
  } else {
    answer(save.begin, 200, "application/json", "\"saved\"");
    g_object_unref(save.begin);
  }
  save.begin = NULL;
}

static void synced(GObject *source, GAsyncResult *result, gpointer data) {
  (void)source, (void)data;
  save_end(g_task_propagate_boolean(G_TASK(result), NULL) ? NULL : "write failed");
}

static void part_written(GObject *source, GAsyncResult *result, gpointer data) {
  (void)source;
  Write *w = data;
  gboolean ok = g_task_propagate_boolean(G_TASK(result), NULL);
  if (!ok) {
    fail(w->request, "write failed");
    return;
  }
  answer(w->request, 200, "application/json", "null");
  g_object_unref(w->request);
  save.written += w->length;
  if (save.written == save.total && save.begin) start_write(0, 0, TRUE, NULL, synced);
}

static void start_write(gsize at, gsize length, gboolean sync, WebKitURISchemeRequest *request,
                        GAsyncReadyCallback then) {
  Write *w = g_new0(Write, 1);
  *w = (Write){at, length, sync, request};
  GTask *task = g_task_new(NULL, NULL, then, w);
  g_task_set_task_data(task, w, g_free);
  g_task_run_in_thread(task, write_thread);
  g_object_unref(task);
}

static gboolean save_open(gsize total) {
  if (save.fd >= 0 || save.begin) return FALSE;
  save.fd = open(out_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (save.fd < 0) return FALSE;
  save.data = g_try_malloc(total ? total : 1);
  if (!save.data) {
    close(save.fd);
    save.fd = -1;
    return FALSE;
  }
  save.total = total;
  save.written = 0;
  save.first_asked = save.last_read = save.synced = save.read_us = 0;
  return TRUE;
}

static void note_read(Read *r) {
  gint64 now = g_get_monotonic_time();
  save.last_read = now;
  save.read_us += now - r->started;
}

/* The whole file as one body: read, written, synced, answered. */
static void whole_read(Read *r, const char *error) {
  WebKitURISchemeRequest *request = r->request;
  note_read(r);
  gsize length = r->length;
  read_free(r);
  save.begin = request;
  if (error) return save_end(error);
  save.written = length;
  start_write(0, length, TRUE, NULL, synced);
}

static void part_read(Read *r, const char *error) {
  WebKitURISchemeRequest *request = r->request;
  note_read(r);
  gsize at = (gsize)(r->into - save.data), length = r->length;
  read_free(r);
  if (error) return fail(request, error);
  start_write(at, length, FALSE, request, part_written);
}

static void next_line(GObject *source, GAsyncResult *result, gpointer data) {
  WebKitURISchemeRequest *request = data;
  gsize length = 0;
  char *line = g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(source), result, &length, NULL);
  answer(request, 200, "application/json", line && *line ? line : "null");
  g_object_unref(request);
  if (!line || !*line) g_idle_add((GSourceFunc)(void (*)(void))gtk_main_quit, NULL);
  g_free(line);
}

static void result_read(Read *r, const char *error) {
  WebKitURISchemeRequest *request = r->request;
  if (!error) {
    printf("{\"page\": %.*s, \"handler\": {\"first_to_last_read_us\": %" G_GINT64_FORMAT
           ", \"reading_us\": %" G_GINT64_FORMAT ", \"last_read_to_synced_us\": %" G_GINT64_FORMAT "}}\n",
           (int)r->length, (const char *)r->into, save.last_read - save.first_asked, save.read_us,
           save.synced - save.last_read);
    fflush(stdout);
  }
  g_free(r->into);
  read_free(r);
  answer(request, error ? 500 : 200, "application/json", "null");
  g_object_unref(request);
}

static void ipc_request(WebKitURISchemeRequest *request, gpointer data) {
  (void)data;
  g_object_ref(request);
  const char *method = webkit_uri_scheme_request_get_http_method(request);
  const char *path = webkit_uri_scheme_request_get_path(request);
  if (method && strcmp(method, "OPTIONS") == 0) {
    answer(request, 204, "text/plain", "");
    g_object_unref(request);
    return;
  }
  gsize length = header_number(request, "x-body-length");
  if (strcmp(path, "/next") == 0) {
    g_data_input_stream_read_line_async(control, G_PRIORITY_DEFAULT, NULL, next_line, request);
  } else if (strcmp(path, "/result") == 0) {
    read_body(request, g_malloc(length + 1), length, result_read);
  } else if (strcmp(path, "/save") == 0) {
    gboolean whole = header_number(request, "x-whole") != 0;
    if (!save_open(whole ? length : header_number(request, "x-save-length"))) return fail(request, "cannot start");
    save.first_asked = g_get_monotonic_time();
    if (whole) {
      read_body(request, save.data, length, whole_read);
    } else {
      save.begin = request;
      if (save.total == 0) start_write(0, 0, TRUE, NULL, synced);
    }
  } else if (strcmp(path, "/part") == 0) {
    gsize at = header_number(request, "x-part-offset");
    if (!save.data || at > save.total || length > save.total - at) return fail(request, "part out of place");
    read_body(request, save.data + at, length, part_read);
  } else {
    fail(request, "no such command");
  }
}

static void page_request(WebKitURISchemeRequest *request, gpointer data) {
  (void)data;
  char *text = NULL;
  gsize length = 0;
  if (!g_file_get_contents(page_path, &text, &length, NULL)) {
    GError *error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no page");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GInputStream *stream = g_memory_input_stream_new_from_data(text, (gssize)length, g_free);
  webkit_uri_scheme_request_finish(request, stream, (gint64)length, "text/html");
  g_object_unref(stream);
}

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: floor PAGE.html OUT\n");
    return 2;
  }
  page_path = argv[1];
  out_path = argv[2];
  gtk_init(&argc, &argv);
  GInputStream *in = g_unix_input_stream_new(0, FALSE);
  control = g_data_input_stream_new(in);
  g_object_unref(in);

  WebKitWebContext *context = webkit_web_context_new();
  WebKitSecurityManager *security = webkit_web_context_get_security_manager(context);
  for (const char *const *scheme = (const char *const[]){"floor", "ipc", NULL}; *scheme; scheme++) {
    webkit_security_manager_register_uri_scheme_as_secure(security, *scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, *scheme);
  }
  webkit_web_context_register_uri_scheme(context, "floor", page_request, NULL, NULL);
  webkit_web_context_register_uri_scheme(context, "ipc", ipc_request, NULL, NULL);

  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget *view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), PAGE_ORIGIN "/");
  gtk_main();
  return 0;
}
