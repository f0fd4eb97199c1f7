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
std::string request_body_too_large_text(std::size_t limit);

// Adds a chunk read from a request body. When the body would grow past
// `limit`, it is left as it was and the rejection text is answered.
std::optional<std::string> append_request_body(Bytes& body, const std::uint8_t* data, std::size_t size,
                                               std::size_t limit = kMaxRequestBody);

// The call, or the rejection text (malformed address or JSON body).
std::variant<InvokeRequest, std::string> make_invoke_request(IpcHttpRequest&& http);

struct IpcHttpAnswer {
  int status = 200;
  std::string content_type;
  ReplyHeaders headers;  // a byte answer's own headers, exposed to the page
  Bytes body;
};

IpcHttpAnswer ipc_http_answer(InvokeReply&& reply);

// The "plugin:<name>|<command>" parts; false for application commands.
bool split_plugin_command(const std::string& command, std::string& plugin, std::string& name);

}  // namespace zarvo::shell
