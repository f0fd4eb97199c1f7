/*
 * Serves two groups of page calls, message boxes and process control, through extensions whose
 * handle() compares the full command string and returns false, leaving the responder untouched,
 * for a command it does not serve. Dialog arguments are checked before the box is asked for, so a
 * bad one rejects the call with nothing shown. The dialog answers later, from a callback; the
 * process commands answer within handle() itself.
 */
#include "shell/extensions.hpp"

#include <stdexcept>

namespace zarvo::shell {

namespace {

// Null and {} both count as no settings; anything else, even an empty array, throws.
void expect_no_settings(const std::string& name, const nlohmann::json& settings) {
  if (settings.is_null() || (settings.is_object() && settings.empty())) return;
  throw std::runtime_error("the " + name + " extension takes no settings");
}

class DialogExtension final : public Extension {
 public:
  std::string name() const override { return "dialog"; }
  void initialize(AppHandle&, const nlohmann::json& settings) override { expect_no_settings("dialog", settings); }
  bool handle(AppHandle& app, Invoke& call) override {
    if (call.request.command != "plugin:dialog|message") return false;
    const auto& req = call.request;
    MessageDialogOptions o;
    o.owner_label = req.window_label;
    // A rejected call still returns true: it was taken and answered, so it must not be offered
    // elsewhere.
    if (auto e = string_argument(req, "message", o.message)) return call.responder.reject(*e), true;
    auto optional_text = [&](const char* key, std::string& out) -> std::optional<std::string> {
      // The contains() test must come first, because operator[] on a const JSON object requires
      // the key to exist.
      if (!req.args.contains(key) || req.args[key].is_null()) return std::nullopt;
      return string_argument(req, key, out);
    };
    // These defaults survive an absent or null argument: {message: "Hi"} alone gives an info box
    // with one Ok button.
    std::string kind = "info", buttons = "Ok";
    for (auto [key, out] : {std::pair{"title", &o.title}, std::pair{"kind", &kind}, std::pair{"buttons", &buttons}})
      if (auto e = optional_text(key, *out)) return call.responder.reject(*e), true;
    if (kind == "error") o.kind = MessageKind::Error;
    else if (kind == "warning") o.kind = MessageKind::Warning;
    else if (kind == "info") o.kind = MessageKind::Info;
    else return call.responder.reject("invalid args `kind` for command `message`: unknown kind " + kind), true;
    if (buttons == "YesNo") o.buttons = MessageButtons::YesNo;
    else if (buttons == "OkCancel") o.buttons = MessageButtons::OkCancel;
    else if (buttons == "Ok") o.buttons = MessageButtons::Ok;
    else return call.responder.reject("invalid args `buttons` for command `message`: unknown buttons " + buttons), true;
    const MessageButtons chosen = o.buttons;
    // The callback may outlive `call` and `o`, so it captures copies. The responder copy also
    // keeps the call from being rejected as unanswered while the box is open.
    Responder responder = call.responder;
    app.message_dialog(o, [responder, chosen](bool yes) {
      if (chosen == MessageButtons::YesNo) responder.resolve(yes ? "Yes" : "No");
      else responder.resolve(yes ? "Ok" : "Cancel");
    });
    return true;
  }
};

class ProcessExtension final : public Extension {
 public:
  std::string name() const override { return "process"; }
  void initialize(AppHandle&, const nlohmann::json& settings) override { expect_no_settings("process", settings); }
  bool handle(AppHandle& app, Invoke& call) override {
    if (call.request.command == "plugin:process|restart") {
      // Replaces the process; returns only when that failed.
      call.responder.reject(app.restart());
      return true;
    }
    if (call.request.command == "plugin:process|exit") {
      // {code: 3} exits with 3; an absent, null or non-integer code such as 1.5 exits with 0.
      const auto& code = call.request.args.value("code", nlohmann::json(0));
      app.exit(code.is_number_integer() ? code.get<int>() : 0);
      call.responder.resolve(nullptr);
      return true;
    }
    return false;
  }
};

}  // namespace

std::unique_ptr<Extension> dialog_extension() { return std::make_unique<DialogExtension>(); }
std::unique_ptr<Extension> process_extension() { return std::make_unique<ProcessExtension>(); }

}  // namespace zarvo::shell
