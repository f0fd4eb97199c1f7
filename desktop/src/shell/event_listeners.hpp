// The page's event listeners of one web view ("plugin:event|listen").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zarvo::shell {

struct EventTarget {
  enum class Kind { Any, AnyLabel, App, Window, Webview, WebviewWindow };
  Kind kind = Kind::Any;
  std::string label;
};

// Reads {kind, label}; nothing when the value is not a target.
std::optional<EventTarget> parse_event_target(const nlohmann::json& value);

struct EventListener {
  std::uint64_t id = 0;
  std::string event;
  EventTarget target;
  std::uint64_t handler = 0;  // the page's callback id
};

// Event names hold letters, digits and "-", "/", ":", "_".
bool valid_event_name(const std::string& name);

class ListenerTable {
 public:
  std::uint64_t listen(std::string event, EventTarget target, std::uint64_t handler);
  void unlisten(const std::string& event, std::uint64_t id);
  void clear() { listeners_.clear(); }
  // Listeners of `event`; with a label, only those whose target is Any or
  // names that label.
  std::vector<EventListener> matching(const std::string& event, const std::optional<std::string>& label) const;
  bool empty() const { return listeners_.empty(); }

 private:
  std::vector<EventListener> listeners_;
  std::uint64_t next_id_ = 1;
};

// The script that hands `payload` to page callback `id`.
std::string callback_script(std::uint64_t id, const nlohmann::json& payload);

}  // namespace zarvo::shell
