/*
 * Decides where the web view may navigate, answers its print signal and sets its features.
 * on_decide_policy and on_print follow the signal convention that TRUE means dealt with here and
 * FALSE leaves WebKit's default handling. on_decide_policy leaves the judgement of an address to
 * navigation_allowed. apply_render_mode states its choice as feature words for
 * apply_feature_switches, which applies words in order, so a later word or call overrides an
 * earlier one.
 */
#include "shell/web_view_policy.hpp"

#include <gtk/gtk.h>

#include <cstdio>
#include <sstream>

#include "app_context.hpp"
#include "platform/glib_ptr.hpp"
#include "shell/ipc.hpp"
#include "shell/test_hooks.hpp"

namespace zarvo::shell {

gboolean on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  // A missing request or address becomes "", which matches none of the allowed forms and is
  // refused.
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!navigation_allowed(uri ? uri : "")) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

bool navigation_allowed(const std::string& uri) {
  const std::string page = std::string(kPageOrigin);
  if (uri == page || uri.rfind(page + "/", 0) == 0) return true;
  // Frames of the page's own content (previews, printing).
  return uri.rfind("blob:" + page + "/", 0) == 0 || uri.rfind("data:", 0) == 0 || uri == "about:blank" ||
         uri == "about:srcdoc";
}

gboolean on_print(WebKitPrintOperation* op) {
  auto file = test_hooks::print_to_file();
  if (!file) return FALSE;
  const auto settings = platform::adopt(gtk_print_settings_new());
  gtk_print_settings_set_printer(settings.get(), "Print to File");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  // The print setting takes a URI, not a path. g_filename_to_uri converts absolute paths only, so
  // the hook has to name one.
  const platform::GCharPtr uri(g_filename_to_uri(file->c_str(), nullptr, nullptr));
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  webkit_print_operation_set_print_settings(op, settings.get());
  // Prints straight away with the settings above; TRUE then keeps WebKit from opening its own
  // dialog.
  webkit_print_operation_print(op);
  return TRUE;
}

void apply_feature_switches(WebKitSettings* settings, const std::string& args) {
  // The features fetched in the loop belong to this list, so it has to stay alive until the last
  // word is done.
  const platform::GBoxedPtr<WebKitFeatureList, webkit_feature_list_get_type> owned(
      webkit_settings_get_all_features());
  WebKitFeatureList* features = owned.get();
  std::istringstream words(args);
  std::string word;
  while (words >> word) {
    // A lone "+" or "-" names no feature and is reported like a word without a sign.
    if (word.size() < 2 || (word[0] != '+' && word[0] != '-')) {
      std::fprintf(stderr, "%s: ignoring browser argument %s (expected +Feature or -Feature)\n", kProductName,
                   word.c_str());
      continue;
    }
    const std::string name = word.substr(1);
    bool found = false;
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
      WebKitFeature* f = webkit_feature_list_get(features, i);
      // Identifiers are compared exactly, including case.
      if (name == webkit_feature_get_identifier(f)) {
        webkit_settings_set_feature_enabled(settings, f, word[0] == '+');
        found = true;
      }
    }
    if (!found) std::fprintf(stderr, "%s: unknown web view feature %s\n", kProductName, name.c_str());
  }
}

void apply_render_mode(WebKitSettings* settings, bool software) {
  if (software) apply_feature_switches(settings, "-CanvasUsesAcceleratedDrawing -AsyncOverflowScrolling");
}

}  // namespace zarvo::shell
