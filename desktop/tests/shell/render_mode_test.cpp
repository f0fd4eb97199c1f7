#include "shell/render_mode.hpp"

#include <gtest/gtest.h>

namespace zarvo::shell {
namespace {

TEST(RenderModeTest, PaintsOnTheCpuWhenGlWouldBeDrawnInSoftware) {
  struct Case {
    GlEnvironment env;
    bool software;
  };
  const Case cases[] = {
      {{false, "", "", ""}, true},             // no GPU render node: Mesa falls back to llvmpipe
      {{true, "", "", ""}, false},             // a GPU the user may open
      {{true, "1", "", ""}, true},             // Mesa told to draw in software
      {{true, "true", "", ""}, true},
      {{true, "0", "", ""}, false},
      {{true, "false", "", ""}, false},
      {{true, "", "llvmpipe", ""}, true},
      {{true, "", "softpipe", ""}, true},
      {{true, "", "iris", ""}, false},
      {{true, "", "", "swrast"}, true},
      {{true, "", "", "radeonsi"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(software_gl(c.env), c.software)
        << c.env.render_node << " '" << c.env.libgl_always_software << "' '" << c.env.gallium_driver << "' '"
        << c.env.loader_override << "'";
  }
}

}  // namespace
}  // namespace zarvo::shell
