/*
 * Carries out the built-in event and window commands. Each function returns false, with the call
 * unanswered, when the name is not its own; true means it was resolved or rejected exactly once.
 * Listening changes the calling window's table, emitting goes through the delivery callback, and
 * window commands act on a handle looked up by label.
 */
#include "shell/shell_commands.hpp"

#include <algorithm>
#include <iterator>

namespace zarvo::shell {

bool event_command(const std::string& name, Invoke& call, ListenerTable* listeners, const DeliverEvent& deliver) {
  auto& req = call.request;
  if (name == "listen") {
    std::string event;
    // The comma expression rejects the call and then yields true, since a bad argument still
    // counts as handled.
    if (auto e = string_argument(req, "event", event)) return call.responder.reject(*e), true;
    if (!valid_event_name(event))
      return call.responder.reject("invalid args `event` for command `listen`: invalid event name"), true;
    // A missing target means Any.
    auto target = parse_event_target(req.args.value("target", nlohmann::json{{"kind", "Any"}}));
    if (!target) return call.responder.reject("invalid args `target` for command `listen`: invalid target"), true;
    const auto& handler = req.args.value("handler", nlohmann::json());
    // Only non-negative integers pass: 5 is accepted, -1, 5.0 and "5" are rejected.
    if (!handler.is_number_unsigned())
      return call.responder.reject("invalid args `handler` for command `listen`: expected a callback id"), true;
    if (!listeners) return call.responder.reject("the calling web view is gone"), true;
    call.responder.resolve(listeners->listen(event, *target, handler.get<std::uint64_t>()));
    return true;
  }
  if (name == "unlisten") {
    std::string event;
    if (auto e = string_argument(req, "event", event)) return call.responder.reject(*e), true;
    const auto& id = req.args.value("eventId", nlohmann::json());
    if (!id.is_number_unsigned())
      return call.responder.reject("invalid args `eventId` for command `unlisten`: expected an event id"), true;
    // If the window's table is gone, so are its listeners, and the call still succeeds.
    if (listeners) listeners->unlisten(event, id.get<std::uint64_t>());
    call.responder.resolve(nullptr);
    return true;
  }
  if (name == "emit" || name == "emit_to") {
    std::string event;
    if (auto e = string_argument(req, "event", event)) return call.responder.reject(*e), true;
    std::optional<std::string> label;
    if (name == "emit_to") {
      auto target = parse_event_target(req.args.value("target", nlohmann::json()));
      if (!target) return call.responder.reject("invalid args `target` for command `emit_to`: invalid target"), true;
      // For Any the label stays unset, which makes emit_to deliver just as emit does.
      if (target->kind != EventTarget::Kind::Any) label = target->label;
    }
    deliver(event, req.args.value("payload", nlohmann::json()), label);
    call.responder.resolve(nullptr);
    return true;
  }
  return false;
}

bool window_command(const std::string& name, Invoke& call, AppHandle& app, const TitleOf& title_of) {
  auto& req = call.request;
  std::string label = req.window_label;
  // A page may name another window; without a string label the command applies to the calling one.
  if (req.args.is_object() && req.args.contains("label") && req.args["label"].is_string())
    label = req.args["label"].get<std::string>();
  auto w = app.window(label);
  static const char* const kKnown[] = {"minimize", "toggle_maximize", "internal_toggle_maximize", "close",
                                       "destroy", "start_dragging", "is_maximized", "set_title", "title"};
  // The name is checked before the window, so an unknown command returns false even when the label
  // matches nothing.
  if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return name == k; }) ==
      std::end(kKnown))
    return false;
  if (!w) return call.responder.reject("window not found"), true;
  if (name == "minimize") w->minimize();
  else if (name == "toggle_maximize" || name == "internal_toggle_maximize") w->toggle_maximize();
  else if (name == "close") w->close();
  else if (name == "destroy") w->destroy();
  else if (name == "start_dragging") w->start_dragging();
  else if (name == "is_maximized") return call.responder.resolve(w->is_maximized()), true;
  else if (name == "title") return call.responder.resolve(title_of(label)), true;
  else if (name == "set_title") {
    std::string value;
    if (auto e = string_argument(req, "value", value)) return call.responder.reject(*e), true;
    w->set_title(value);
  }
  // Shared answer of the commands that only act; queries have already returned their value above.
  call.responder.resolve(nullptr);
  return true;
}

}  // namespace zarvo::shell
