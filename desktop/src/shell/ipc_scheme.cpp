#include "shell/ipc_scheme.hpp"
#include "shell/test_hooks.hpp"

#include <libsoup/soup.h>

#include <cstring>
#include <memory>

#include "app_context.hpp"
#include "platform/glib_ptr.hpp"
#include "shell/ipc_request.hpp"
#include "shell/scheme_response.hpp"

namespace zarvo::shell {
namespace {

using platform::GObjectPtr;
using RequestPtr = GObjectPtr<WebKitURISchemeRequest>;

// One request whose body is being read, with what answers it. WebKit hands
// over the body as a stream that tells no length (and the request carries no
// Content-Length), so the body is read twice: first counted, chunk by chunk,
// keeping nothing, so that a body over the limit is refused without being
// held; then, from a second stream over the same bytes, into a buffer of
// exactly the counted size. The counted size is a bound, too: the second
// read never keeps more.
struct BodyRead {
  RequestPtr request;
  GObjectPtr<GInputStream> stream;
  // The second stream, read once the first has been counted.
  GObjectPtr<GInputStream> keep;
  bool counting = true;
  std::uint64_t counted = 0;
  IpcHttpRequest http;
  IpcDispatch dispatch;
  PostToUi post_ui;
};

void body_done(BodyRead* read, const std::optional<std::string>& error);

void read_more(BodyRead* read) {
  g_input_stream_read_bytes_async(
      read->stream.get(), 1 << 20, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* r = static_cast<BodyRead*>(data);
        platform::GErrorSlot error;
        platform::GBytesPtr chunk(g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, error.out()));
        if (!chunk) {
          body_done(r, "failed to read the request body: " + error.message(""));
          return;
        }
        gsize size = 0;
        const auto* p = static_cast<const std::uint8_t*>(g_bytes_get_data(chunk.get(), &size));
        if (r->counting) {
          r->counted += size;
          if (r->counted > kMaxRequestBody) {
            body_done(r, request_body_too_large_text(kMaxRequestBody));
            return;
          }
          if (size == 0) {
            // Counted and within the limit: now the bytes themselves.
            r->counting = false;
            r->stream = std::move(r->keep);
            if (!r->stream) {
              body_done(r, {});
              return;
            }
            r->http.body.reserve(static_cast<std::size_t>(r->counted));
          }
          chunk.reset();
          read_more(r);
          return;
        }
        if (size == 0) {
          body_done(r, {});
          return;
        }
        auto refused = append_request_body(r->http.body, p, size, static_cast<std::size_t>(r->counted));
        chunk.reset();
        if (refused) {
          body_done(r, refused);
          return;
        }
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
  test_hooks::timeline(std::string("ipc answered ") + webkit_uri_scheme_request_get_uri(request.get()) + " " +
                       std::to_string(answer.body.size()));
  finish_scheme_request(request.get(), answer.status, answer.content_type, headers, std::move(answer.body));
}

void body_done(BodyRead* read, const std::optional<std::string>& error) {
  std::unique_ptr<BodyRead> owned(read);
  owned->stream.reset();
  owned->keep.reset();
  if (error) return reply_to(std::move(owned->request), InvokeReply::reject(*error));
  auto parsed = make_invoke_request(std::move(owned->http));
  if (auto* text = std::get_if<std::string>(&parsed))
    return reply_to(std::move(owned->request), InvokeReply::reject(*text));
  Invoke call{std::move(std::get<InvokeRequest>(parsed)), {}};
  // The responder answers exactly once (an unanswered call is rejected when
  // its last copy goes): that answer takes the request's reference back.
  WebKitURISchemeRequest* request = owned->request.release();
  call.responder = Responder([post_ui = owned->post_ui, request](InvokeReply reply) {
    auto shared = std::make_shared<InvokeReply>(std::move(reply));
    post_ui([request, shared] { reply_to(RequestPtr(request), std::move(*shared)); });
  });
  owned->dispatch(call);
}

}  // namespace

void handle_ipc_request(WebKitURISchemeRequest* request, const std::string& window_label, IpcDispatch dispatch,
                        PostToUi post_ui) {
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
  read->http.uri = webkit_uri_scheme_request_get_uri(request);
  read->http.window_label = window_label;
  if (SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, h);
    const char *name, *value;
    while (soup_message_headers_iter_next(&iter, &name, &value)) read->http.headers.emplace_back(name, value);
  }
  read->stream.reset(webkit_uri_scheme_request_get_http_body(request));
  read->keep.reset(webkit_uri_scheme_request_get_http_body(request));
  if (!read->stream) {
    body_done(read, {});
    return;
  }
  read_more(read);
}

}  // namespace zarvo::shell
