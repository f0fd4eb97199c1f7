/*
 * Translates between HTTP-style exchanges and command calls, in both directions, keeping no state
 * between calls. On the way in, the address yields the command and the headers decide whether the
 * body is bytes or JSON and what length it declares. On the way out, the reply's kind picks the
 * status, content type and body. Malformed input comes back as text in a variant instead of an
 * exception, ready to be sent as a rejection.
 */
#include "shell/ipc_request.hpp"

#include <algorithm>
#include <cctype>

#include "assets/asset_server.hpp"

namespace zarvo::shell {

namespace {

std::string lower(std::string s) {
  // The cast matters: tolower is undefined for the negative values a plain char may hold.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(std::string s) {
  auto not_space = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), not_space));
  // base() of the reverse search is one past the last non-space character. A blank string is
  // already empty by now.
  s.erase(std::find_if(s.rbegin(), s.rend(), not_space).base(), s.end());
  return s;
}

}  // namespace

namespace {

std::string media_type(const std::string& content_type) {
  // Without a ';' find gives npos and the whole value is kept. "Text/HTML; charset=utf-8" becomes
  // "text/html".
  return lower(trim(content_type.substr(0, content_type.find(';'))));
}

}  // namespace

bool is_raw_body(const std::vector<std::pair<std::string, std::string>>& headers) {
  // The first content-type header decides, as in make_invoke_request(), so both agree on whether a
  // body is raw.
  for (const auto& [name, value] : headers)
    if (lower(name) == "content-type") return media_type(value) == "application/octet-stream";
  return false;
}

std::variant<std::monostate, std::uint64_t, std::string> declared_body_length(
    const std::vector<std::pair<std::string, std::string>>& headers, std::size_t limit) {
  const std::string* declared = nullptr;
  // The wanted names form the outer loop, so Content-Length wins even when x-body-length stands
  // earlier among the headers.
  for (const char* wanted : {"content-length", kBodyLengthHeader}) {
    for (const auto& [name, value] : headers)
      if (lower(name) == wanted) {
        declared = &value;
        break;
      }
    if (declared) break;
  }
  if (!declared) return std::monostate{};
  const std::string text = trim(*declared);
  const std::string bad = "the request declares a body length that is not a count of bytes: " + text;
  // Nineteen digits always fit in 64 bits, so stoull cannot overflow or throw. The digit test also
  // turns away signs, as in "-1" or "+5".
  if (text.empty() || text.size() > 19 || !std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c >= '0' && c <= '9';
      }))
    return bad;
  const std::uint64_t length = std::stoull(text);
  // A length equal to the limit is accepted.
  if (length > limit) return request_body_too_large_text(limit);
  return length;
}

std::string command_of_uri(const std::string& uri) {
  static const std::string kPrefix = "ipc://localhost/";
  if (uri.rfind(kPrefix, 0) != 0) return {};
  std::string path = uri.substr(kPrefix.size());
  // The query is cut off before decoding, so an encoded "%3F" stays part of the command.
  // "plugin%3Adialog%7Cmessage?x=1" gives "plugin:dialog|message".
  return assets::percent_decode_lossy(path.substr(0, path.find_first_of("?#")));
}

std::variant<InvokeRequest, std::string> make_invoke_request(IpcHttpRequest&& http) {
  static const std::string kPrefix = "ipc://localhost/";
  // command_of_uri() answers "" for a foreign address too; testing here first gives that case its
  // own text.
  if (http.uri.rfind(kPrefix, 0) != 0) return std::string("unexpected IPC address: ") + http.uri;
  InvokeRequest req;
  req.command = command_of_uri(http.uri);
  if (req.command.empty()) return std::string("the IPC call names no command");
  req.window_label = http.window_label;
  req.webview_label = http.window_label;
  for (auto& [name, value] : http.headers) {
    std::string key = lower(name);
    if (!req.headers.count(key)) req.headers.emplace(std::move(key), value);
  }
  if (auto* origin = req.header("origin")) req.origin = *origin;
  if (auto* type = req.header("content-type")) req.content_type = media_type(*type);
  req.body = std::move(http.body);
  if (req.content_type == "application/octet-stream") {
    req.raw = true;
    req.args = nlohmann::json::object();
  } else if (req.body.empty()) {
    req.args = nlohmann::json::object();
  } else {
    // The final false makes a parse failure return a discarded value instead of throwing. Valid
    // JSON that is no object, such as [1], passes here and is left to the argument readers.
    req.args = nlohmann::json::parse(req.body.begin(), req.body.end(), nullptr, false);
    if (req.args.is_discarded())
      return "invalid JSON arguments for command " + req.command + ": the request body is not JSON";
  }
  return req;
}

IpcHttpAnswer ipc_http_answer(InvokeReply&& reply) {
  IpcHttpAnswer out;
  auto text = [](const nlohmann::json& v) {
    // Invalid UTF-8 is replaced, since dump() would otherwise throw and the call would lose its
    // answer.
    std::string s = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return Bytes(s.begin(), s.end());
  };
  switch (reply.kind) {
    case InvokeReply::Kind::Json:
      out.status = 200;
      out.content_type = "application/json";
      out.body = text(reply.value);
      break;
    case InvokeReply::Kind::Bytes:
    case InvokeReply::Kind::File:
      out.status = 200;
      out.content_type = "application/octet-stream";
      out.headers = std::move(reply.headers);
      // One of these two is empty, depending on the kind, so both can be moved without a test. The
      // length below is taken from `out` because `reply` has been emptied.
      out.body = std::move(reply.bytes);
      out.file = std::move(reply.file);
      // The length told ahead, so that the page can read a large answer into
      // one buffer of its size as it comes rather than gathered and copied.
      out.headers.emplace_back(kBodyLengthHeader, std::to_string(out.file ? out.file->length() : out.body.size()));
      break;
    case InvokeReply::Kind::Error:
      out.status = 400;
      out.content_type = "application/json";
      // The text goes out as a JSON string, quoted and escaped, to match the content type.
      out.body = text(nlohmann::json(reply.error));
      break;
  }
  return out;
}

bool split_plugin_command(const std::string& command, std::string& plugin, std::string& name) {
  if (command.rfind("plugin:", 0) != 0) return false;
  // 7 is the length of "plugin:". In "plugin:dialog|message" the bar is at 13, giving "dialog" and
  // "message". Without a bar the rest is the plugin and the name is empty, still true; on false
  // both outputs are left as they were.
  auto bar = command.find('|', 7);
  if (bar == std::string::npos) {
    plugin = command.substr(7);
    name.clear();
  } else {
    plugin = command.substr(7, bar - 7);
    name = command.substr(bar + 1);
  }
  return true;
}

}  // namespace zarvo::shell
