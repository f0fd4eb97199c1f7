// What the web view may do: where it may navigate, what printing does in
// test builds, and the feature switches taken from the browser arguments.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace zarvo::shell {

// The "decide-policy" answer: new windows and navigation away from the
// page's own origin are ignored (TRUE); anything else is left to the view.
gboolean on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);

// True for the page's own addresses and the frames of its own content.
bool navigation_allowed(const std::string& uri);

// The "print" answer: prints to the test hook's file when one is set (TRUE),
// else leaves the web view's own dialog (FALSE).
gboolean on_print(WebKitPrintOperation* op);

// Applies "+Name"/"-Name" words to the web view's features; anything else
// is reported on the standard error stream and ignored.
void apply_feature_switches(WebKitSettings* settings, const std::string& args);

// The web view's settings for painting on the CPU (`software` true: GL would
// be drawn in software): canvases are plain bitmaps painted with their
// layer, not accelerated canvases that each keep a layer and buffers of
// their own; and a scrolling area (the main column, the reader's pages) is
// painted with the layer it sits in, not kept as a layer of its own whose
// tiles stay in memory and go through the software compositor every frame.
// With a GPU nothing changes.
void apply_render_mode(WebKitSettings* settings, bool software);

}  // namespace zarvo::shell
