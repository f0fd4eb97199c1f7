/*
 * Keeps a web view's event listeners and prepares what their delivery needs. A target read by
 * parse_event_target is stored by listen under a fresh id, matching later picks the listeners for
 * an event, and callback_script turns a callback id and payload into script text. Ids start at 1
 * and are not reused, even after clear.
 */
#include "shell/event_listeners.hpp"

#include <algorithm>
#include <cctype>

namespace zarvo::shell {

std::optional<EventTarget> parse_event_target(const nlohmann::json& value) {
  if (!value.is_object() || !value.contains("kind") || !value["kind"].is_string()) return std::nullopt;
  const std::string kind = value["kind"].get<std::string>();
  EventTarget t;
  if (kind == "Any") t.kind = EventTarget::Kind::Any;
  else if (kind == "App") t.kind = EventTarget::Kind::App;
  else if (kind == "AnyLabel") t.kind = EventTarget::Kind::AnyLabel;
  else if (kind == "Window") t.kind = EventTarget::Kind::Window;
  else if (kind == "Webview") t.kind = EventTarget::Kind::Webview;
  else if (kind == "WebviewWindow") t.kind = EventTarget::Kind::WebviewWindow;
  else return std::nullopt;
  // Any and App carry no label, so one sent with them is ignored and the field stays empty.
  if (t.kind != EventTarget::Kind::Any && t.kind != EventTarget::Kind::App) {
    if (!value.contains("label") || !value["label"].is_string()) return std::nullopt;
    t.label = value["label"].get<std::string>();
  }
  return t;
}

bool valid_event_name(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

std::uint64_t ListenerTable::listen(std::string event, EventTarget target, std::uint64_t handler) {
  const std::uint64_t id = next_id_++;
  listeners_.push_back({id, std::move(event), std::move(target), handler});
  return id;
}

void ListenerTable::unlisten(const std::string& event, std::uint64_t id) {
  // Both must match: an id given with another event's name removes nothing.
  std::erase_if(listeners_, [&](const EventListener& l) { return l.id == id && l.event == event; });
}

std::vector<EventListener> ListenerTable::matching(const std::string& event,
                                                   const std::optional<std::string>& label) const {
  std::vector<EventListener> out;
  for (const auto& l : listeners_) {
    if (l.event != event) continue;
    // For label "main", targets Any and Window "main" pass, while Window "other" and App, whose
    // label is empty, are skipped. The kinds that carry a label are not told apart.
    if (label && l.target.kind != EventTarget::Kind::Any && l.target.label != *label) continue;
    out.push_back(l);
  }
  return out;
}

// The && chain makes the script do nothing in a page without the bridge object. Invalid UTF-8 in
// the payload becomes replacement characters, where dump would throw by default.
std::string callback_script(std::uint64_t id, const nlohmann::json& payload) {
  // The JSON text is a JavaScript expression; nothing from it can run as code.
  return "window.__ZARVO_IPC__&&window.__ZARVO_IPC__.run&&window.__ZARVO_IPC__.run(" + std::to_string(id) + "," +
         payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")";
}

}  // namespace zarvo::shell
