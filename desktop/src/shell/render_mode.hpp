// Whether the web view should paint on the CPU: when GL would be drawn in
// software (no GPU render node, or Mesa told to use a software driver), the
// web view's GPU painting runs on llvmpipe/softpipe/swrast and its GPU worker
// thread has crashed there after heavy canvas work. The layers are still
// composited (the whole-window repaint of the web view without layers made
// every keystroke cost a full repaint); only their contents and canvases are
// painted on the CPU.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace zarvo::shell {

// What decides the GL renderer, read from the machine.
struct GlEnvironment {
  bool render_node = false;          // a /dev/dri/renderD* this user may open
  std::string libgl_always_software; // LIBGL_ALWAYS_SOFTWARE
  std::string gallium_driver;        // GALLIUM_DRIVER
  std::string loader_override;       // MESA_LOADER_DRIVER_OVERRIDE
};

// True when GL would be drawn in software.
inline bool software_gl(const GlEnvironment& env) {
  if (!env.render_node) return true;
  const std::string& forced = env.libgl_always_software;
  if (!forced.empty() && forced != "0" && forced != "false") return true;
  for (std::string_view driver : {std::string_view(env.gallium_driver), std::string_view(env.loader_override)}) {
    if (driver == "llvmpipe" || driver == "softpipe" || driver == "swrast" || driver == "lavapipe") return true;
  }
  return false;
}

// The environment of this process.
inline GlEnvironment current_gl_environment() {
  GlEnvironment env;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 && ::access(entry.path().c_str(), R_OK | W_OK) == 0) {
      env.render_node = true;
      break;
    }
  }
  auto get = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  env.libgl_always_software = get("LIBGL_ALWAYS_SOFTWARE");
  env.gallium_driver = get("GALLIUM_DRIVER");
  env.loader_override = get("MESA_LOADER_DRIVER_OVERRIDE");
  return env;
}

}  // namespace zarvo::shell
