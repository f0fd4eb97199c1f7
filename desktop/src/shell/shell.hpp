// Our web-view shell over WebKitGTK: the parts that commands and extensions use.
//
// How a command reaches `dispatch_command`:
//   1. The page sends `POST ipc://localhost/<encodeURIComponent(command)>`
//      (base from window.__ZARVO_IPC__.base) with JSON arguments
//      (application/json) or a raw body (application/octet-stream) whose
//      metadata travels in percent-encoded request headers.
//   2. The bridge (shell/ipc_scheme) reads the body on the UI thread, builds an
//      InvokeRequest (command, calling window label, origin, lower-cased
//      headers, content type, raw body or parsed args) and a Responder.
//   3. The router (shell/command_router) asks the window capability:
//      "plugin:..." commands must be granted to the calling window and come
//      from the page's own origin ("Command X not allowed by ACL" otherwise);
//      application commands pass only from the page's own origin.
//   4. The router sends "plugin:<name>|<cmd>" to the built-in event/window
//      modules or to the extension named <name>; every other name goes to the command handler
//      installed with Builder::invoke_handler, i.e. `dispatch_command`, on the
//      UI thread. A handler that returns false gets "Command <name> not found".
//   5. The Responder answers once from any thread: JSON -> 200 application/json,
//      bytes -> 200 application/octet-stream, rejection -> 400 with the text as
//      a JSON string.
// Events and callbacks reach the page as window.__ZARVO_IPC__.run(id, payload);
// an event's payload is {event, id, payload}. Listeners ("plugin:event|listen"
// with {event, target, handler}) are forgotten when the page reloads.
#pragma once

#include "shell/app_handle.hpp"
#include "shell/builder.hpp"
#include "shell/ipc.hpp"
