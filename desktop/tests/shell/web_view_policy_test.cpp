/*
 * Checks on real WebKitSettings objects how the render mode and the user's feature switches
 * combine. Each round reads a feature's default, applies the mode, then applies a switch, because
 * the switch must override what the mode set.
 */
#include "shell/web_view_policy.hpp"

#include <gtest/gtest.h>

#include "platform/glib_ptr.hpp"

namespace zarvo::shell {
namespace {

bool feature_enabled(WebKitSettings* settings, const char* name) {
  const platform::GBoxedPtr<WebKitFeatureList, webkit_feature_list_get_type> owned(
      webkit_settings_get_all_features());
  WebKitFeatureList* features = owned.get();
  bool enabled = false, found = false;
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* f = webkit_feature_list_get(features, i);
    if (std::string(name) == webkit_feature_get_identifier(f)) {
      enabled = webkit_settings_get_feature_enabled(settings, f);
      found = true;
    }
  }
  // Without this, a feature name WebKit doesn't know would pass for a disabled feature.
  EXPECT_TRUE(found) << name;
  return enabled;
}

TEST(WebViewPolicyDisplayTest, CanvasesAndScrollingAreasKeepNoLayersOnlyWhenPaintingOnTheCpu) {
  for (const char* feature : {"CanvasUsesAcceleratedDrawing", "AsyncOverflowScrolling"}) {
    for (bool software : {true, false}) {
      // Fresh settings each round keep the previous round's "+" switch out of the default read
      // below.
      const auto owned = platform::adopt(webkit_settings_new());
      WebKitSettings* settings = owned.get();
      const bool before = feature_enabled(settings, feature);
      apply_render_mode(settings, software);
      // Without software rendering, the expected value is WebKit's own default, whichever that is.
      EXPECT_EQ(feature_enabled(settings, feature), software ? false : before) << feature << " " << software;
      // A switch the user gives afterwards still wins.
      apply_feature_switches(settings, std::string("+") + feature);
      EXPECT_TRUE(feature_enabled(settings, feature)) << feature;
    }
  }
}

}  // namespace
}  // namespace zarvo::shell
