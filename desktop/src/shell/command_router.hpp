// Where a call of the page goes once the bridge has read it: the access
// check, then the shell's own event and window commands, the extensions by
// name ("plugin:<name>|<cmd>"), and the application's command handler for
// every other name. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_context.hpp"
#include "shell/app_handle.hpp"
#include "shell/builder.hpp"
#include "shell/event_listeners.hpp"
#include "shell/ipc.hpp"
#include "shell/shell_commands.hpp"

namespace zarvo::shell {

struct CommandRoutes {
  AppHandle& app;
  const AppContext& context;
  const std::vector<std::unique_ptr<Extension>>& extensions;
  const CommandHandler& handler;
  // The listener table of the labelled web view (null when it is gone).
  std::function<ListenerTable*(const std::string& label)> listeners_of;
  DeliverEvent deliver;
  TitleOf title_of;
};

// Answers `call` through its responder: refused by the access check, rejected
// with "Command <name> not found" when nothing knows it, or with the text of
// an exception its handler throws.
void route_command(const CommandRoutes& routes, Invoke& call);

}  // namespace zarvo::shell
