// The web context every window shares: its data folders, the page's scheme
// (zarvo://) and the command bridge's (ipc://), and the automation session of
// test builds. Internal to the shell; UI thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "app_context.hpp"
#include "shell/app_handle.hpp"

namespace zarvo::shell {

struct WebContextHandlers {
  // A request on the page's scheme.
  std::function<void(WebKitURISchemeRequest*)> page_request;
  // A request on the command bridge's scheme.
  std::function<void(WebKitURISchemeRequest*)> ipc_request;
  // The view an automation session drives (null when there is none yet).
  std::function<WebKitWebView*()> automation_view;
};

// Creates the context with the data and cache folders named after
// `identifier`, both schemes registered secure and CORS-enabled. Automation
// is allowed when `automation` is set. The handlers live as long as the process.
WebKitWebContext* create_web_context(const std::string& identifier, bool automation, WebContextHandlers handlers);

#ifdef ZARVO_TEST_HOOKS
// Test builds: the page may download from a loopback origin that a test
// names; the content security policy admits it and its certificate is
// trusted for that host in this run only.
void use_test_download_origin(WebKitWebContext* web_context, AppContext& context);
#endif

// Answers a request on the page's scheme from the compiled-in assets: the
// asset is read on a worker and the answer given on the UI thread.
void answer_page_request(WebKitURISchemeRequest* request, const AppContext& context, AppHandle& app);

}  // namespace zarvo::shell
