#include "shell/ipc_request.hpp"

#include <algorithm>
#include <cctype>

#include "assets/asset_server.hpp"

namespace zarvo::shell {

namespace {

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(std::string s) {
  auto not_space = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), not_space));
  s.erase(std::find_if(s.rbegin(), s.rend(), not_space).base(), s.end());
  return s;
}

}  // namespace

std::string request_body_too_large_text(std::size_t limit) {
  return "the request body is larger than the limit of " + std::to_string(limit) + " bytes";
}

std::optional<std::string> append_request_body(Bytes& body, const std::uint8_t* data, std::size_t size,
                                               std::size_t limit) {
  if (size > limit || body.size() > limit - size) return request_body_too_large_text(limit);
  body.insert(body.end(), data, data + size);
  return std::nullopt;
}

std::variant<InvokeRequest, std::string> make_invoke_request(IpcHttpRequest&& http) {
  static const std::string kPrefix = "ipc://localhost/";
  std::string path;
  if (http.uri.rfind(kPrefix, 0) == 0) path = http.uri.substr(kPrefix.size());
  else return std::string("unexpected IPC address: ") + http.uri;
  path = path.substr(0, path.find_first_of("?#"));
  InvokeRequest req;
  req.command = assets::percent_decode_lossy(path);
  if (req.command.empty()) return std::string("the IPC call names no command");
  req.window_label = http.window_label;
  req.webview_label = http.window_label;
  for (auto& [name, value] : http.headers) {
    std::string key = lower(name);
    if (!req.headers.count(key)) req.headers.emplace(std::move(key), value);
  }
  if (auto* origin = req.header("origin")) req.origin = *origin;
  if (auto* type = req.header("content-type")) req.content_type = lower(trim(type->substr(0, type->find(';'))));
  req.body = std::move(http.body);
  if (req.content_type == "application/octet-stream") {
    req.raw = true;
    req.args = nlohmann::json::object();
  } else if (req.body.empty()) {
    req.args = nlohmann::json::object();
  } else {
    req.args = nlohmann::json::parse(req.body.begin(), req.body.end(), nullptr, false);
    if (req.args.is_discarded())
      return "invalid JSON arguments for command " + req.command + ": the request body is not JSON";
  }
  return req;
}

IpcHttpAnswer ipc_http_answer(InvokeReply&& reply) {
  IpcHttpAnswer out;
  auto text = [](const nlohmann::json& v) {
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
      out.status = 200;
      out.content_type = "application/octet-stream";
      out.headers = std::move(reply.headers);
      out.body = std::move(reply.bytes);
      break;
    case InvokeReply::Kind::Error:
      out.status = 400;
      out.content_type = "application/json";
      out.body = text(nlohmann::json(reply.error));
      break;
  }
  return out;
}

bool split_plugin_command(const std::string& command, std::string& plugin, std::string& name) {
  if (command.rfind("plugin:", 0) != 0) return false;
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
