/*
 * Turns a status, headers and body into a WebKit response and finishes the request with it. A body
 * in memory is wrapped as a stream and passed to the stream overload, so both kinds take the same
 * path.
 */
#include "shell/scheme_response.hpp"

#include <libsoup/soup.h>

#include "platform/glib_ptr.hpp"

namespace zarvo::shell {

void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                   const std::vector<std::pair<std::string, std::string>>& headers, Bytes&& body) {
  // WebKit may read the stream after this function has returned, so the bytes move to the heap;
  // the free function deletes them when the last GBytes reference goes.
  auto* owned = new Bytes(std::move(body));
  const gsize size = owned->size();
  platform::GBytesPtr bytes(g_bytes_new_with_free_func(owned->data(), size,
                                                       [](gpointer p) { delete static_cast<Bytes*>(p); }, owned));
  auto stream = platform::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  finish_scheme_request(request, status, content_type, headers, stream.get(), size);
}

void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                           const std::vector<std::pair<std::string, std::string>>& headers, GInputStream* stream,
                           std::uint64_t length) {
  auto response = platform::adopt(webkit_uri_scheme_response_new(stream, static_cast<gint64>(length)));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  if (!content_type.empty()) webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  // The response takes the headers over.
  SoupMessageHeaders* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Appending, unlike replacing, keeps several headers of the same name.
  for (const auto& [name, value] : headers) soup_message_headers_append(h, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), h);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace zarvo::shell
