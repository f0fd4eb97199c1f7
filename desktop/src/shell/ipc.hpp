// Command calls from the page and their answers.
//
// A call arrives as `POST ipc://localhost/<percent-encoded command>`; the
// bridge turns it into an InvokeRequest, checks it against the window
// capability and hands it, with a Responder, to an extension ("plugin:<name>|...")
// or to the application's command handler. Everything here is plain C++ so that
// command code can be built and tested without GTK or WebKit.
#pragma once

#include <atomic>
#include <cstddef>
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

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace zarvo::shell {

using Bytes = std::vector<std::uint8_t>;

// A raw request body left unread by the bridge: the command reads it as it
// goes (a save writes it to its file), so the shell never holds a copy of its
// own. Read from one thread at a time.
class BodyStream {
 public:
  virtual ~BodyStream() = default;
  // Fills at most `capacity` bytes of `into`; answers how many (0 at the
  // end), or -1 with the failure's text in `error`.
  virtual std::ptrdiff_t read(std::uint8_t* into, std::size_t capacity, std::string& error) = 0;
};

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
  // Instead of `body`, for a command that takes its raw body as it comes
  // (kStreamedBodyCommands): the unread body, and the length the page
  // declared for it (at most the bridge's limit), when it declared one.
  std::shared_ptr<BodyStream> body_stream;
  std::optional<std::uint64_t> declared_length;
  nlohmann::json args = nlohmann::json::object();

  // The header's value, or nullptr; `lower_name` must be lower case.
  const std::string* header(std::string_view lower_name) const {
    auto it = headers.find(std::string(lower_name));
    return it == headers.end() ? nullptr : &it->second;
  }
};

// A file answered from its open descriptor, never held: the descriptor
// (closed when the last holder lets go) and how many bytes from its start.
class FileBody {
 public:
  FileBody(int fd, std::uint64_t length) : fd_(fd), length_(length) {}
  ~FileBody() {
    if (fd_ >= 0) close(fd_);
  }
  FileBody(const FileBody&) = delete;
  FileBody& operator=(const FileBody&) = delete;
  std::uint64_t length() const { return length_; }
  int descriptor() const { return fd_; }
  // The descriptor, now the caller's to close.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
  std::uint64_t length_;
};

// Extra response headers of a byte answer: the bytes' metadata (name, value).
using ReplyHeaders = std::vector<std::pair<std::string, std::string>>;

struct InvokeReply {
  enum class Kind { Json, Bytes, File, Error };
  Kind kind = Kind::Json;
  nlohmann::json value;  // Kind::Json
  Bytes bytes;           // Kind::Bytes
  std::shared_ptr<FileBody> file;  // Kind::File: answered as bytes, read from the file as they go
  ReplyHeaders headers;  // Kind::Bytes, Kind::File: sent with the bytes and readable by the page
  std::string error;     // Kind::Error: the rejection text the page sees

  static InvokeReply json(nlohmann::json v) { InvokeReply r; r.kind = Kind::Json; r.value = std::move(v); return r; }
  static InvokeReply raw(Bytes b, ReplyHeaders h = {}) {
    InvokeReply r;
    r.kind = Kind::Bytes;
    r.bytes = std::move(b);
    r.headers = std::move(h);
    return r;
  }
  static InvokeReply file_bytes(std::shared_ptr<FileBody> f, ReplyHeaders h = {}) {
    InvokeReply r;
    r.kind = Kind::File;
    r.file = std::move(f);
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
  // The bytes of an open file, answered from it as the page reads them.
  void resolve_file(std::shared_ptr<FileBody> file, ReplyHeaders headers = {}) const {
    respond(InvokeReply::file_bytes(std::move(file), std::move(headers)));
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
