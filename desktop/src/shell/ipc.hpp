// Command calls from the page and their answers.
//
// A call arrives as `POST ipc://localhost/<percent-encoded command>`; the
// bridge turns it into an InvokeRequest, checks it against the window
// capability and hands it, with a Responder, to an extension ("plugin:<name>|...")
// or to the application's command handler. Everything here is plain C++ so that
// command code can be built and tested without GTK or WebKit.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace zarvo::shell {

using Bytes = std::vector<std::uint8_t>;

struct InvokeRequest {
  std::string command;        // percent-decoded, exactly as the page named it
  std::string window_label;   // label of the calling window ("main")
  std::string webview_label;  // label of the calling web view (same as the window's)
  std::string origin;         // the calling page's origin, e.g. "zarvo://localhost"
  // Request headers; names lower-cased, first value of a repeated header kept.
  // Values are as received (still percent-encoded where the page encoded them).
  std::map<std::string, std::string> headers;
  std::string content_type;   // media type without parameters, lower-cased
  // Raw payload: true when the body is bytes (application/octet-stream),
  // false when it carried JSON arguments (then `args` holds them and `body`
  // the JSON text).
  bool raw = false;
  Bytes body;
  nlohmann::json args = nlohmann::json::object();

  // The header's value, or nullptr; `lower_name` must be lower case.
  const std::string* header(std::string_view lower_name) const {
    auto it = headers.find(std::string(lower_name));
    return it == headers.end() ? nullptr : &it->second;
  }
};

// Extra response headers of a byte answer: the bytes' metadata (name, value).
using ReplyHeaders = std::vector<std::pair<std::string, std::string>>;

struct InvokeReply {
  enum class Kind { Json, Bytes, Error };
  Kind kind = Kind::Json;
  nlohmann::json value;  // Kind::Json
  Bytes bytes;           // Kind::Bytes
  ReplyHeaders headers;  // Kind::Bytes: sent with the bytes and readable by the page
  std::string error;     // Kind::Error: the rejection text the page sees

  static InvokeReply json(nlohmann::json v) { InvokeReply r; r.kind = Kind::Json; r.value = std::move(v); return r; }
  static InvokeReply raw(Bytes b, ReplyHeaders h = {}) {
    InvokeReply r;
    r.kind = Kind::Bytes;
    r.bytes = std::move(b);
    r.headers = std::move(h);
    return r;
  }
  static InvokeReply reject(std::string text) { InvokeReply r; r.kind = Kind::Error; r.error = std::move(text); return r; }
};

// Answers one call exactly once. Copyable (copies share the call); callable
// from any thread. Later answers are ignored. When the last copy goes away
// unanswered, the call is rejected so that the page never waits forever.
class Responder {
 public:
  using Sink = std::function<void(InvokeReply)>;

  Responder() = default;
  explicit Responder(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

  void resolve(nlohmann::json value) const { respond(InvokeReply::json(std::move(value))); }
  // `headers`: lower-case names, plain values (no line breaks).
  void resolve_bytes(Bytes bytes, ReplyHeaders headers = {}) const {
    respond(InvokeReply::raw(std::move(bytes), std::move(headers)));
  }
  void reject(std::string text) const { respond(InvokeReply::reject(std::move(text))); }
  void respond(InvokeReply reply) const {
    if (!state_) return;
    Sink sink;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->answered) return;
      state_->answered = true;
      sink = std::move(state_->sink);
    }
    if (sink) sink(std::move(reply));
  }
  bool answered() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->answered;
  }

 private:
  struct State {
    explicit State(Sink s) : sink(std::move(s)) {}
    ~State() {
      if (!answered && sink) sink(InvokeReply::reject("the command ended without an answer"));
    }
    std::mutex mutex;
    bool answered = false;
    Sink sink;
  };
  std::shared_ptr<State> state_;
};

// One call: the request and its responder. A handler that takes the call
// (returns true) may move it elsewhere, e.g. into a worker task.
struct Invoke {
  InvokeRequest request;
  Responder responder;
};

}  // namespace zarvo::shell

namespace zarvo::shell {

// The JSON reader's description of a value's type in a mismatch text.
inline std::string json_type_description(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer: return "integer `" + v.dump() + "`";
    case nlohmann::json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case nlohmann::json::value_t::string: return "string " + v.dump();
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    default: return "value";
  }
}

// Reads the required string argument `key`. Nothing on success (`out` set),
// else the shell's argument error:
// "invalid args `key` for command `cmd`: <reason>".
inline std::optional<std::string> string_argument(const InvokeRequest& request, const std::string& key,
                                                  std::string& out) {
  auto error = [&](const std::string& reason) {
    return "invalid args `" + key + "` for command `" + request.command + "`: " + reason;
  };
  if (request.raw)
    return error("command " + request.command + " expected a value for key " + key +
                 " but the IPC call used a bytes payload");
  if (!request.args.is_object() || !request.args.contains(key))
    return error("command " + request.command + " missing required key " + key);
  const auto& v = request.args.at(key);
  if (!v.is_string()) return error("invalid type: " + json_type_description(v) + ", expected a string");
  out = v.get<std::string>();
  return std::nullopt;
}

}  // namespace zarvo::shell
