// The command bridge's URL scheme: a request on ipc://localhost/ is read
// (its body in chunks, up to the limit), turned into a command call, handed
// to the dispatcher, and its reply written back as the HTTP-style answer the
// page reads. UI thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/ipc.hpp"

namespace zarvo::shell {

using IpcDispatch = std::function<void(Invoke& call)>;
using PostToUi = std::function<void(std::function<void()>)>;
// Whether the command names one whose raw body the handler takes as it
// comes (a BodyStream) rather than read whole here.
using StreamsBody = std::function<bool(const std::string& command)>;

// Answers a preflight at once; otherwise reads the request and dispatches
// it for the window `window_label`. Replies may come from any thread:
// they are posted to the UI thread with `post_ui`.
void handle_ipc_request(WebKitURISchemeRequest* request, const std::string& window_label, IpcDispatch dispatch,
                        PostToUi post_ui, StreamsBody streams_body);

}  // namespace zarvo::shell
