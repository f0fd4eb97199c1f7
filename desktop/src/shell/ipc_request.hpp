// Turning an HTTP-style request on the ipc scheme into a command call, and a
// reply into the HTTP-style answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "shell/ipc.hpp"

namespace zarvo::shell {

// Largest request body the bridge accepts.
inline constexpr std::size_t kMaxRequestBody = std::size_t{1} << 30;

struct IpcHttpRequest {
  std::string uri;  // ipc://localhost/<command>
  std::vector<std::pair<std::string, std::string>> headers;
  Bytes body;
  std::string window_label;
};

// The rejection of a body larger than `limit` bytes.
inline std::string request_body_too_large_text(std::size_t limit) {
  return "the request body is larger than the limit of " + std::to_string(limit) + " bytes";
}

// The rejection of a body whose length is not the one declared for it.
inline std::string request_body_length_differs_text(std::uint64_t declared) {
  return "the request body's length differs from its declared length of " + std::to_string(declared) + " bytes";
}

// Whether the headers send the body as raw bytes (application/octet-stream).
bool is_raw_body(const std::vector<std::pair<std::string, std::string>>& headers);

// The header in which the page declares a raw body's length (a fetch may not
// set Content-Length itself; the web view sends none to the shell).
inline constexpr const char* kBodyLengthHeader = "x-body-length";

// The length a request declares for its body (Content-Length, else the
// page's x-body-length): nothing when it declares none; an error text when a
// declaration is not a decimal count, or is over `limit`.
std::variant<std::monostate, std::uint64_t, std::string> declared_body_length(
    const std::vector<std::pair<std::string, std::string>>& headers, std::size_t limit = kMaxRequestBody);

// The command a request on ipc://localhost/ names (percent-decoded), or "".
std::string command_of_uri(const std::string& uri);


// The call, or the rejection text (malformed address or JSON body).
std::variant<InvokeRequest, std::string> make_invoke_request(IpcHttpRequest&& http);

struct IpcHttpAnswer {
  int status = 200;
  std::string content_type;
  ReplyHeaders headers;  // a byte answer's own headers, exposed to the page
  Bytes body;
  std::shared_ptr<FileBody> file;  // instead of `body`: a file's bytes, read as they go
};

IpcHttpAnswer ipc_http_answer(InvokeReply&& reply);

// The "plugin:<name>|<command>" parts; false for application commands.
bool split_plugin_command(const std::string& command, std::string& plugin, std::string& name);

}  // namespace zarvo::shell
