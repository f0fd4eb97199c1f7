/*
 * Sends one call to the first place that claims it and turns refusals, unknown names and
 * exceptions into rejections. The access check comes before any handler, so a refused call has no
 * effect. A handler that returns true has taken over the answer; false makes the router reject.
 */
#include "shell/command_router.hpp"

#include "shell/ipc_request.hpp"

namespace zarvo::shell {

void route_command(const CommandRoutes& routes, Invoke& call) {
  const auto& req = call.request;
  if (auto refused = check_access(routes.context, req.command, req.window_label, req.webview_label, req.origin)) {
    call.responder.reject(*refused);
    return;
  }
  const std::string not_found = "Command " + req.command + " not found";
  try {
    std::string plugin, name;
    if (split_plugin_command(req.command, plugin, name)) {
      bool handled = false;
      // The shell's own names are tested first, so an extension called "event" or "window" is not
      // reached from here.
      if (plugin == "event")
        handled = event_command(name, call, routes.listeners_of(req.webview_label), routes.deliver);
      else if (plugin == "window")
        handled = window_command(name, call, routes.app, routes.title_of);
      else
        for (auto& ext : routes.extensions)
          if (ext->name() == plugin) {
            handled = ext->handle(routes.app, call);
            break;
          }
      if (!handled) call.responder.reject(not_found);
      return;
    }
#ifdef ZARVO_TEST_HOOKS
    if (req.command == "__zarvo_test_echo") {
      // Test builds: answers the raw body unchanged.
      call.responder.resolve_bytes(std::move(call.request.body));
      return;
    }
#endif
    // An empty handler is tested for because calling it would throw, and the page would get that
    // exception's text instead.
    if (!routes.handler || !routes.handler(routes.app, call)) call.responder.reject(not_found);
  } catch (const std::exception& e) {
    call.responder.reject(e.what());
  }
}

}  // namespace zarvo::shell
