#include "shell/web_view_policy.hpp"

#include <gtest/gtest.h>

namespace zarvo::shell {
namespace {

bool feature_enabled(WebKitSettings* settings, const char* name) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  bool enabled = false, found = false;
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* f = webkit_feature_list_get(features, i);
    if (std::string(name) == webkit_feature_get_identifier(f)) {
      enabled = webkit_settings_get_feature_enabled(settings, f);
      found = true;
    }
  }
  webkit_feature_list_unref(features);
  EXPECT_TRUE(found) << name;
  return enabled;
}

TEST(WebViewPolicyDisplayTest, CanvasesAndScrollingAreasKeepNoLayersOnlyWhenPaintingOnTheCpu) {
  for (const char* feature : {"CanvasUsesAcceleratedDrawing", "AsyncOverflowScrolling"}) {
    for (bool software : {true, false}) {
      WebKitSettings* settings = webkit_settings_new();
      const bool before = feature_enabled(settings, feature);
      apply_render_mode(settings, software);
      EXPECT_EQ(feature_enabled(settings, feature), software ? false : before) << feature << " " << software;
      // A switch the user gives afterwards still wins.
      apply_feature_switches(settings, std::string("+") + feature);
      EXPECT_TRUE(feature_enabled(settings, feature)) << feature;
      g_object_unref(settings);
    }
  }
}

}  // namespace
}  // namespace zarvo::shell
