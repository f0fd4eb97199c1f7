#include "shell/web_context.hpp"

#include <glib.h>

#include <cstdio>
#include <memory>

#include "assets/asset_server.hpp"
#include "platform/glib_ptr.hpp"
#include "shell/render_mode.hpp"
#include "shell/scheme_response.hpp"
#include "shell/test_hooks.hpp"
#include "shell/web_process_guard.hpp"
#include "version.hpp"

namespace zarvo::shell {
namespace {
using ApplicationInfoPtr = platform::GBoxedPtr<WebKitApplicationInfo, webkit_application_info_get_type>;
}  // namespace

WebKitWebContext* create_web_context(const std::string& identifier, bool automation, WebContextHandlers handlers) {
  auto* kept = new WebContextHandlers(std::move(handlers));  // lives as long as the process
  // Without a GPU, the web view keeps its composited layers (only what
  // changed is painted again) but paints their contents on the CPU, so that
  // canvas work never runs on the software GL driver. Without layers every
  // keystroke repainted the whole window, and at a typist's pace the keys
  // queued behind the paints and reached whatever field had the focus by
  // then. The web processes read the switch when they start; a value the
  // user set stays.
  if (software_gl(current_gl_environment())) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  guard_web_processes();
  const std::string data_dir = std::string(g_get_user_data_dir()) + "/" + identifier;
  const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/" + identifier;
  auto data = platform::adopt(webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                              "base-cache-directory", cache_dir.c_str(), nullptr));
  WebKitWebContext* web_context = webkit_web_context_new_with_website_data_manager(data.get());
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  for (const char* scheme : {kPageScheme, kIpcScheme}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
  webkit_web_context_register_uri_scheme(
      web_context, kPageScheme,
      [](WebKitURISchemeRequest* request, gpointer data) {
        static_cast<WebContextHandlers*>(data)->page_request(request);
      },
      kept, nullptr);
  webkit_web_context_register_uri_scheme(
      web_context, kIpcScheme,
      [](WebKitURISchemeRequest* request, gpointer data) {
        static_cast<WebContextHandlers*>(data)->ipc_request(request);
      },
      kept, nullptr);
  if (automation) {
    webkit_web_context_set_automation_allowed(web_context, TRUE);
    g_signal_connect(web_context, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
                       const ApplicationInfoPtr info(webkit_application_info_new());
                       webkit_application_info_set_name(info.get(), "zarvo-pdf");
                       webkit_application_info_set_version(info.get(), ZARVO_VERSION_MAJOR, ZARVO_VERSION_MINOR,
                                                           ZARVO_VERSION_PATCH);
                       webkit_automation_session_set_application_info(session, info.get());
                       g_signal_connect(session, "create-web-view",
                                        G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                                          return static_cast<WebContextHandlers*>(data)->automation_view();
                                        }),
                                        data);
                     }),
                     kept);
  }
  return web_context;
}

#ifdef ZARVO_TEST_HOOKS
void use_test_download_origin(WebKitWebContext* web_context, AppContext& context) {
  const auto origin = test_hooks::download_origin();
  if (!origin) return;
  context.csp.directives["connect-src"] += " " + *origin;
  const auto pem = test_hooks::download_certificate();
  if (!pem) return;
  platform::GErrorSlot error;
  auto certificate = platform::adopt(g_tls_certificate_new_from_file(pem->c_str(), error.out()));
  if (!certificate) {
    std::fprintf(stderr, "test download certificate %s: %s\n", pem->c_str(), error.message("unreadable").c_str());
    return;
  }
  const std::string rest = origin->substr(std::string("https://").size());
  const std::string host = rest.substr(0, rest.find(':'));
  webkit_web_context_allow_tls_certificate_for_host(web_context, certificate.get(), host.c_str());
}
#endif

void answer_page_request(WebKitURISchemeRequest* asked, const AppContext& context, AppHandle& app) {
  // Our reference goes with the answer, on the UI thread that WebKit's
  // objects belong to.
  auto* request = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(asked));
  std::string uri = webkit_uri_scheme_request_get_uri(request);
  test_hooks::timeline("asset asked " + uri);
  app.spawn([&context, &app, request, uri] {
    auto answer = std::make_shared<assets::AssetResponse>(assets::serve_asset(context, uri));
    app.post_ui([request, answer, uri] {
      const platform::GObjectPtr<WebKitURISchemeRequest> owned(request);
      std::string type;
      for (const auto& [n, v] : answer->headers)
        if (n == "Content-Type") type = v;
      test_hooks::timeline("asset answered " + uri + " " + std::to_string(answer->body.size()));
      finish_scheme_request(owned.get(), answer->status, type, answer->headers, std::move(answer->body));
    });
  });
}

}  // namespace zarvo::shell
