// The shell's own framework commands: "plugin:event|..." (listen, unlisten,
// emit, emit_to) and "plugin:window|..." (window controls and title).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/app_handle.hpp"
#include "shell/event_listeners.hpp"
#include "shell/ipc.hpp"

namespace zarvo::shell {

// Sends an event to the listeners of every window, or of the labelled one.
using DeliverEvent =
    std::function<void(const std::string& event, const nlohmann::json& payload, const std::optional<std::string>& label)>;
// The title of the labelled window ("" when there is none).
using TitleOf = std::function<std::string(const std::string& label)>;

// Answers an event command of the calling web view, whose listener table is
// `listeners` (none when that view is gone). False for a name it does not know.
bool event_command(const std::string& name, Invoke& call, ListenerTable* listeners, const DeliverEvent& deliver);

// Answers a window command for the window named by the "label" argument, or
// the calling one. False for a name it does not know.
bool window_command(const std::string& name, Invoke& call, AppHandle& app, const TitleOf& title_of);

}  // namespace zarvo::shell
