/*
 * Downloads one address into a string, deciding before each request whether that address may be
 * contacted at all. fetch() runs a blocking loop that makes one request per hop: libsoup's own
 * redirect handling is off, so each Location comes back to the top of the loop and passes the same
 * scheme and origin checks as the first address. Once a successful answer arrives, the announced
 * length is checked, on_started is called, and the body is read in pieces under the size cap.
 * fetch_allowed() exposes the scheme and host rule alone, so settings can be vetted without a
 * request.
 */
#include "updater/http_fetch.hpp"

#include <libsoup/soup.h>

#include "platform/glib_ptr.hpp"

namespace zarvo::updater {
namespace {

constexpr int kMaxRedirects = 5;
constexpr GUriFlags kUriFlags = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);
constexpr guint kTimeoutSeconds = 60;

using platform::GObjectPtr;
using UriPtr = platform::GUriPtr;

// Decides from the text alone, without a name lookup: any name other than "localhost" gives false,
// even if it would resolve to 127.0.0.1.
bool loopback_host(const char* host) {
  if (host == nullptr) return false;
  std::string h(host);
  if (h == "localhost") return true;
  // The address parser takes no brackets, so "[::1]" is reduced to "::1" first.
  if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  const auto address = platform::adopt(g_inet_address_new_from_string(h.c_str()));
  return address && g_inet_address_get_is_loopback(address.get());
}

bool uri_allowed(GUri* uri, bool allow_loopback_http) {
  const char* scheme = g_uri_get_scheme(uri);
  if (scheme == nullptr || g_uri_get_host(uri) == nullptr) return false;
  if (g_ascii_strcasecmp(scheme, "https") == 0) return true;
  return allow_loopback_http && g_ascii_strcasecmp(scheme, "http") == 0 &&
         loopback_host(g_uri_get_host(uri));
}

// Scheme, host and port (the scheme's own when none is written): a redirect
// may not leave them.
std::string origin_of(GUri* uri) {
  // Scheme and host are lowercased so that a redirect differing only in letter case still counts
  // as the same origin.
  const char* written = g_uri_get_scheme(uri);
  const platform::GCharPtr scheme(g_ascii_strdown(written != nullptr ? written : "", -1));
  const char* host = g_uri_get_host(uri);
  const platform::GCharPtr lower_host(g_ascii_strdown(host != nullptr ? host : "", -1));
  int port = g_uri_get_port(uri);
  if (port < 0) port = g_str_equal(scheme.get(), "https") ? 443 : g_str_equal(scheme.get(), "http") ? 80 : 0;
  return std::string(scheme.get()) + "://" + lower_host.get() + ":" + std::to_string(port);
}

std::string shown_address(GUri* uri) { return platform::take_string(g_uri_to_string(uri)); }

}  // namespace

bool fetch_allowed(const std::string& url, bool allow_loopback_http) {
  UriPtr uri(g_uri_parse(url.c_str(), kUriFlags, nullptr));
  return uri && uri_allowed(uri.get(), allow_loopback_http);
}

Outcome<std::string> fetch(const std::string& url, const FetchOptions& options) {
  UriPtr uri(g_uri_parse(url.c_str(), kUriFlags, nullptr));
  if (!uri) return fail("not a valid address: " + url);
  GObjectPtr<SoupSession> session(soup_session_new_with_options(
      "timeout", kTimeoutSeconds, "idle-timeout", kTimeoutSeconds, nullptr));
  // The system's proxy serves the download host; the loopback interface (test
  // servers) is reached directly.
  if (loopback_host(g_uri_get_host(uri.get()))) soup_session_set_proxy_resolver(session.get(), nullptr);

  const std::string origin = origin_of(uri.get());
  // The counter holds the redirects already followed: with a limit of 5, the sixth request may
  // still succeed, but another redirect answered to it fails.
  for (int redirects = 0;; ++redirects) {
    // Taken anew on each pass, so an error names the hop that failed and not the address first
    // asked for.
    const std::string shown = shown_address(uri.get());
    if (!uri_allowed(uri.get(), options.allow_loopback_http)) {
      return fail("updates are only fetched over HTTPS: " + shown);
    }
    // Trivially equal on the first pass; it matters from the first redirect on.
    if (origin_of(uri.get()) != origin) return fail("the update server redirected to another site: " + shown);
    GObjectPtr<SoupMessage> message(soup_message_new_from_uri("GET", uri.get()));
    // Without this flag libsoup would follow redirects itself, and the checks above would see only
    // the first address.
    soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
    platform::GErrorSlot error;
    GObjectPtr<GInputStream> body(soup_session_send(session.get(), message.get(), nullptr, error.out()));
    if (!body) return fail("could not fetch " + shown + ": " + error.message());

    const guint status = soup_message_get_status(message.get());
    SoupMessageHeaders* headers = soup_message_get_response_headers(message.get());
    if (SOUP_STATUS_IS_REDIRECTION(status)) {
      const char* location = soup_message_headers_get_one(headers, "Location");
      if (location == nullptr || redirects >= kMaxRedirects) {
        return fail("could not fetch " + shown + ": too many or broken redirects");
      }
      UriPtr next(g_uri_parse_relative(uri.get(), location, kUriFlags, nullptr));
      if (!next) return fail("could not fetch " + shown + ": broken redirect");
      uri = std::move(next);
      continue;
    }
    if (!SOUP_STATUS_IS_SUCCESSFUL(status)) {
      return fail("could not fetch " + shown + ": HTTP status " + std::to_string(status));
    }

    std::optional<std::uint64_t> announced;
    // Other encodings, such as chunked, announce no length; the cap then rests on the read loop
    // alone.
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
      announced = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
    }
    // Refused before the reservation below, so a huge announced length cannot make it allocate
    // more than max_bytes. With max_bytes left at 0, every non-empty body is refused.
    if (announced && *announced > options.max_bytes) {
      return fail("the download from " + shown + " is larger than allowed");
    }
    if (options.on_started) options.on_started(announced);

    std::string bytes;
    if (announced) bytes.reserve(static_cast<std::size_t>(*announced));
    char chunk[64 * 1024];
    for (;;) {
      const gssize n = g_input_stream_read(body.get(), chunk, sizeof chunk, nullptr, error.out());
      if (n < 0) return fail("the download from " + shown + " failed: " + error.message());
      if (n == 0) break;
      // Checked before appending, so the buffer never exceeds the cap; a body of exactly max_bytes
      // passes.
      if (bytes.size() + static_cast<std::size_t>(n) > options.max_bytes) {
        return fail("the download from " + shown + " is larger than allowed");
      }
      bytes.append(chunk, static_cast<std::size_t>(n));
      if (options.on_chunk) options.on_chunk(static_cast<std::size_t>(n));
    }
    if (announced && bytes.size() != *announced) {
      return fail("the download from " + shown + " ended early");
    }
    return bytes;
  }
}

}  // namespace zarvo::updater
