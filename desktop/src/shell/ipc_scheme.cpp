#include "shell/ipc_scheme.hpp"
#include "shell/test_hooks.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app_context.hpp"
#include "platform/glib_ptr.hpp"
#include "shell/file_stream.hpp"
#include "shell/ipc_request.hpp"
#include "shell/scheme_response.hpp"

namespace zarvo::shell {
namespace {

using platform::GObjectPtr;
using RequestPtr = GObjectPtr<WebKitURISchemeRequest>;

// The most one read of a request body asks for: large enough that a big
// body takes few turns of the UI thread's loop, each a plain copy.
constexpr std::size_t kBodyReadChunk = std::size_t{16} << 20;

// A raw body handed to its command unread. The stream holds WebKit's copy of
// the body; it is read by the command's worker and let go on the UI thread,
// where WebKit made it.
class SchemeBodyStream final : public BodyStream {
 public:
  SchemeBodyStream(GInputStream* stream, PostToUi post_ui) : stream_(stream), post_ui_(std::move(post_ui)) {}
  ~SchemeBodyStream() override {
    GInputStream* stream = stream_;
    post_ui_([stream] { g_object_unref(stream); });
  }
  std::ptrdiff_t read(std::uint8_t* into, std::size_t capacity, std::string& error) override {
    platform::GErrorSlot failure;
    const gssize n = g_input_stream_read(stream_, into, capacity, nullptr, failure.out());
    if (n < 0) error = "failed to read the request body: " + failure.message("");
    return n;
  }

 private:
  GInputStream* stream_;
  PostToUi post_ui_;
};

// One request whose body is being read, with what answers it. WebKit hands
// over the body as a stream that tells no length; the page declares it. A
// body declared over the limit is refused before a byte of it is read.
// Otherwise it is read once, straight into one buffer of the declared size
// (one that grows, when none was declared), and counted as it comes: past
// the limit, or past its declared length, it is refused at that byte.
struct BodyRead {
  RequestPtr request;
  GObjectPtr<GInputStream> stream;
  std::optional<std::uint64_t> declared;
  std::size_t filled = 0;
  // One byte read past a declared length tells a longer body.
  std::uint8_t past = 0;
  IpcHttpRequest http;
  IpcDispatch dispatch;
  PostToUi post_ui;
  StreamsBody streams_body;
};

void body_done(BodyRead* read, const std::optional<std::string>& error);

void read_more(BodyRead* read) {
  auto& body = read->http.body;
  const std::size_t limit = read->declared ? static_cast<std::size_t>(*read->declared) : kMaxRequestBody;
  std::uint8_t* into = &read->past;
  std::size_t room = 1;
  if (read->filled < limit) {
    if (read->filled == body.size()) {
      try {
        body.resize(std::min(limit, std::max<std::size_t>(body.size() + body.size() / 2, kBodyReadChunk)));
      } catch (const std::bad_alloc&) {
        body_done(read, request_body_too_large_text(kMaxRequestBody));
        return;
      }
    }
    into = body.data() + read->filled;
    room = std::min(body.size() - read->filled, kBodyReadChunk);
  }
  g_input_stream_read_async(
      read->stream.get(), into, room, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* r = static_cast<BodyRead*>(data);
        platform::GErrorSlot error;
        const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, error.out());
        if (n < 0) {
          body_done(r, "failed to read the request body: " + error.message(""));
          return;
        }
        const std::size_t limit = r->declared ? static_cast<std::size_t>(*r->declared) : kMaxRequestBody;
        if (n == 0) {
          if (r->declared && r->filled != *r->declared) {
            body_done(r, request_body_length_differs_text(*r->declared));
            return;
          }
          r->http.body.resize(r->filled);
          body_done(r, {});
          return;
        }
        if (r->filled == limit) {
          // A byte past what may come.
          body_done(r, r->declared ? request_body_length_differs_text(*r->declared)
                                   : request_body_too_large_text(kMaxRequestBody));
          return;
        }
        r->filled += static_cast<std::size_t>(n);
        read_more(r);
      },
      read);
}

void reply_to(RequestPtr request, InvokeReply&& reply) {
  auto answer = ipc_http_answer(std::move(reply));
  std::vector<std::pair<std::string, std::string>> headers = {{"Access-Control-Allow-Origin", kPageOrigin},
                                                               {"Content-Type", answer.content_type}};
  // The page's origin is not the ipc scheme's: a header the answer carries
  // for the page must be named to be readable there.
  std::string exposed;
  for (auto& [name, value] : answer.headers) {
    exposed += (exposed.empty() ? "" : ", ") + name;
    headers.emplace_back(std::move(name), std::move(value));
  }
  if (!exposed.empty()) headers.emplace_back("Access-Control-Expose-Headers", exposed);
  const std::uint64_t length = answer.file ? answer.file->length() : answer.body.size();
  test_hooks::timeline(std::string("ipc answered ") + webkit_uri_scheme_request_get_uri(request.get()) + " " +
                       std::to_string(length));
  if (answer.file) {
    // Read from the file as WebKit asks for it: the shell never holds it.
    GObjectPtr<GInputStream> stream(file_range_stream_new(answer.file->release(), length));
    return finish_scheme_request(request.get(), answer.status, answer.content_type, headers, stream.get(), length);
  }
  finish_scheme_request(request.get(), answer.status, answer.content_type, headers, std::move(answer.body));
}

// Hands the call to the dispatcher; `stream`, when given, is the raw body
// left unread for the command.
void dispatch_call(BodyRead* read, GObjectPtr<GInputStream> stream) {
  std::unique_ptr<BodyRead> owned(read);
  owned->stream.reset();
  auto parsed = make_invoke_request(std::move(owned->http));
  if (auto* text = std::get_if<std::string>(&parsed))
    return reply_to(std::move(owned->request), InvokeReply::reject(*text));
  Invoke call{std::move(std::get<InvokeRequest>(parsed)), {}};
  call.request.declared_length = owned->declared;
  if (stream) call.request.body_stream = std::make_shared<SchemeBodyStream>(stream.release(), owned->post_ui);
  // The responder answers exactly once (an unanswered call is rejected when
  // its last copy goes): that answer takes the request's reference back.
  WebKitURISchemeRequest* request = owned->request.release();
  call.responder = Responder([post_ui = owned->post_ui, request](InvokeReply reply) {
    auto shared = std::make_shared<InvokeReply>(std::move(reply));
    post_ui([request, shared] { reply_to(RequestPtr(request), std::move(*shared)); });
  });
  owned->dispatch(call);
}

void body_done(BodyRead* read, const std::optional<std::string>& error) {
  if (error) {
    std::unique_ptr<BodyRead> owned(read);
    owned->stream.reset();
    owned->http.body = Bytes();
    return reply_to(std::move(owned->request), InvokeReply::reject(*error));
  }
  dispatch_call(read, {});
}

}  // namespace

void handle_ipc_request(WebKitURISchemeRequest* request, const std::string& window_label, IpcDispatch dispatch,
                        PostToUi post_ui, StreamsBody streams_body) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  test_hooks::timeline(std::string("ipc asked ") + (method ? method : "") + " " + webkit_uri_scheme_request_get_uri(request));
  if (method && std::strcmp(method, "OPTIONS") == 0) {
    SoupMessageHeaders* in = webkit_uri_scheme_request_get_http_headers(request);
    const char* asked = in ? soup_message_headers_get_one(in, "Access-Control-Request-Headers") : nullptr;
    finish_scheme_request(request, 204, "",
           {{"Access-Control-Allow-Origin", kPageOrigin},
            {"Access-Control-Allow-Methods", "POST, OPTIONS"},
            {"Access-Control-Allow-Headers", asked ? asked : "*"},
            {"Access-Control-Max-Age", "600"}},
           {});
    return;
  }
  auto* read = new BodyRead;
  read->request = RequestPtr(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
  read->dispatch = std::move(dispatch);
  read->post_ui = std::move(post_ui);
  read->streams_body = std::move(streams_body);
  read->http.uri = webkit_uri_scheme_request_get_uri(request);
  read->http.window_label = window_label;
  if (SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, h);
    const char *name, *value;
    while (soup_message_headers_iter_next(&iter, &name, &value)) read->http.headers.emplace_back(name, value);
  }
  // A body declared over the limit (or declared wrongly) is refused unread.
  auto declared = declared_body_length(read->http.headers);
  if (auto* refused = std::get_if<std::string>(&declared)) {
    body_done(read, *refused);
    return;
  }
  if (auto* length = std::get_if<std::uint64_t>(&declared)) read->declared = *length;
  read->stream.reset(webkit_uri_scheme_request_get_http_body(request));
  if (!read->stream) {
    body_done(read, read->declared && *read->declared != 0
                        ? std::optional<std::string>(request_body_length_differs_text(*read->declared))
                        : std::nullopt);
    return;
  }
  if (read->streams_body && read->streams_body(command_of_uri(read->http.uri)) && is_raw_body(read->http.headers)) {
    auto stream = std::move(read->stream);
    dispatch_call(read, std::move(stream));
    return;
  }
  read_more(read);
}

}  // namespace zarvo::shell
