/*
 * Holds the shell's compiled-in configuration, reads the embedded brotli assets and decides which
 * commands a page may call. app_context fills one AppContext from constants, a table of granted
 * commands and an icon drawn in memory. check_access then judges a call against the capability
 * part of that record, while the asset server draws on its policy and assets. The record borrows
 * the asset table instead of copying it, so the table passed in has to outlive it.
 */
#include "app_context.hpp"

#include <brotli/decode.h>
#include <fnmatch.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace zarvo {

namespace {

// The framework commands the page of window "main" may call, by extension.
WindowCapability window_capability() {
  // Flattened below into keys such as plugin:event|listen, the exact form check_access looks up; a
  // framework command missing here is refused.
  static const std::pair<const char*, std::vector<const char*>> kWindowCommands[] = {
    {"app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
             "supports_multiple_windows", "framework_version", "version"}},
    {"dialog", {"message"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
              "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
              "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
              "set_text", "text"}},
    {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"process", {"restart"}},
    {"resources", {"close"}},
    {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
              "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
              "set_visible"}},
    {"updater", {"check", "download", "install"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window", {"activity_name", "available_monitors", "close", "current_monitor", "cursor_position", "destroy",
                "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
                "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable",
                "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible", "minimize",
                "monitor_from_point", "outer_position", "outer_size", "primary_monitor", "scale_factor",
                "scene_identifier", "set_title", "start_dragging", "theme", "title", "toggle_maximize"}},
  };
  WindowCapability cap;
  // One grant serves the whole table. Its web view list is empty and so matches nothing, which
  // leaves the window label to decide.
  const CommandGrant grant{{"main"}, {}, true};
  for (const auto& [extension, commands] : kWindowCommands)
    for (const char* command : commands)
      cap.allowed[std::string("plugin:") + extension + "|" + command].push_back(grant);
  // Granted twice over (the second grant changes nothing).
  cap.allowed["plugin:dialog|message"].push_back(grant);
  cap.allowed["plugin:window|is_maximized"].push_back(grant);
  return cap;
}

// The program's icon: a rounded red square with a white page and folded corner.
const std::array<std::uint8_t, 256 * 256 * 4>& icon_pixels() {
  static std::array<std::uint8_t, 256 * 256 * 4> pixels{};
  static std::once_flag once;
  // Drawn on first use, and concurrent first callers wait for the finished picture. The array
  // starts as zeros, so pixels the loop skips stay fully transparent.
  std::call_once(once, [] {
    auto inside_rounded = [](double x, double y, double x0, double y0, double x1, double y1, double r) {
      // Clamping finds the nearest point of the rectangle shrunk by r on each side; the pixel is
      // inside when that point is at most r away. For (8.5, 8.5) with r 48 it is (56, 56), and the
      // squared distance 4512.5 exceeds 2304, so the corner stays clear.
      double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
      return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && x >= x0 && x <= x1 && y >= y0 && y <= y1;
    };
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        std::uint8_t* p = &pixels[(y * 256 + x) * 4];
        double px = x + 0.5, py = y + 0.5;
        if (!inside_rounded(px, py, 8, 8, 248, 248, 48)) continue;
        p[0] = 0xE5, p[1] = 0x39, p[2] = 0x35, p[3] = 0xFF;
        // A rectangle less a triangle at its top right. At px 170.5 the cut edge lies at py 48 +
        // 22.5 = 70.5: red shows above it, the page begins below.
        bool page = px >= 72 && px <= 184 && py >= 48 && py <= 208 && !(px > 148 && py < 48 + (px - 148));
        if (page) p[0] = p[1] = p[2] = 0xFF;
        // The fold lies under that cut edge and overlaps the page, so it has to be painted after
        // the white.
        bool fold = px > 148 && px <= 184 && py >= 48 && py <= 84 && py >= 48 + (px - 148);
        if (fold) p[0] = 0xF4, p[1] = 0xB4, p[2] = 0xB2;
      }
  });
  return pixels;
}

// An empty pattern list matches nothing. The label is copied because fnmatch needs a terminated
// string; with flags 0 a * also matches slashes.
bool glob_matches(const std::vector<std::string>& patterns, std::string_view label) {
  const std::string text(label);
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return fnmatch(p.c_str(), text.c_str(), 0) == 0; });
}

}  // namespace

std::optional<std::vector<std::uint8_t>> AssetSource::get(std::string_view key) const {
  const assets::AssetEntry* entry = table_->find(key);
  if (!entry) return std::nullopt;
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return std::nullopt;
  // The decoded size is not known up front, so the buffer doubles as needed: a 10-byte entry that
  // decodes to 150 bytes goes through 64, 128 and 256. The floor of 64 also matters for an empty
  // entry, because doubling zero would make no room.
  std::vector<std::uint8_t> out(std::max<size_t>(entry->data.size(), 64));
  size_t avail_in = entry->data.size();
  const std::uint8_t* next_in = entry->data.data();
  size_t total = 0;
  BrotliDecoderResult result;
  for (;;) {
    // Worked out again on each pass because resize can move the buffer; total counts the bytes
    // written so far, so decoding resumes right after them.
    size_t avail_out = out.size() - total;
    std::uint8_t* next_out = out.data() + total;
    result = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, &total);
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) break;
    out.resize(out.size() * 2);
  }
  BrotliDecoderDestroyInstance(state);
  // A stream that is cut short leaves the loop asking for more input and fails here, as does one
  // with bytes left over after its end.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || avail_in != 0) return std::nullopt;
  out.resize(total);
  return out;
}

std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> AssetSource::iter() const {
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> out;
  out.reserve(table_->entries.size());
  for (const auto& e : table_->entries) out.emplace_back(e.key, e.data);
  return out;
}

std::vector<std::string> AssetSource::csp_hashes(std::string_view page_key) const {
  std::vector<std::string> out(table_->script_hashes.begin(), table_->script_hashes.end());
  for (const auto& page : table_->page_hashes)
    if (page.key == page_key) out.insert(out.end(), page.sources.begin(), page.sources.end());
  return out;
}

// A name without the plugin: prefix is judged by origin and app_manifest alone. A framework
// command needs an entry in allowed, none in denied, and one grant that fits the caller.
std::optional<std::string> check_access(const AppContext& context, std::string_view command,
                                        std::string_view window_label, std::string_view webview_label,
                                        std::string_view origin) {
  const bool local = origin == kPageOrigin;
  const std::string refused = "Command " + std::string(command) + " not allowed by ACL";
  if (command.substr(0, 7) != "plugin:") {
    // app_context leaves app_manifest false, so the local page may call these commands without a
    // listing; setting it refuses them all.
    if (local && !context.capability.app_manifest) return std::nullopt;
    return refused;
  }
  auto it = context.capability.allowed.find(std::string(command));
  if (it == context.capability.allowed.end()) return refused;
  // An entry in denied wins over any grant, whatever windows it lists.
  if (context.capability.denied.count(std::string(command))) return refused;
  for (const auto& grant : it->second) {
    // Origin has to agree both ways: a local grant does not serve a remote page, nor the reverse.
    // After that, a match on either label is enough.
    if (grant.local != local) continue;
    if (glob_matches(grant.webviews, webview_label) || glob_matches(grant.windows, window_label)) return std::nullopt;
  }
  return refused;
}

std::unique_ptr<AppContext> app_context(const assets::AssetTable& table) {
  auto ctx = std::make_unique<AppContext>(table);
  ctx->product_name = kProductName;
  ctx->version = kVersion;
  ctx->identifier = kIdentifier;

  WindowSettings w;
  w.label = "main";
  w.url = "index.html";
  w.title = kProductName;
  w.width = 1280;
  w.height = 860;
  w.min_width = 900;
  w.min_height = 600;
  w.create = false;
  w.drag_drop_enabled = false;
  w.decorations = false;
  ctx->windows.push_back(w);

  const std::string ipc_http = "http://ipc.localhost";
  // The script-src value is a base to which content_security_policy adds the script hashes for the
  // page being served.
  ctx->csp.directives = {
      {"base-uri", "'self'"},
      {"connect-src", std::string("'self' ipc: ") + ipc_http + " blob: data: " + kDownloadOrigin},
      {"default-src", "'self'"},
      {"font-src", "'self' data:"},
      {"frame-src", "'self' blob:"},
      {"img-src", "'self' blob: data:"},
      {"object-src", "'none'"},
      {"script-src", "'self' 'wasm-unsafe-eval'"},
      {"style-src", "'self' 'unsafe-inline'"},
      {"worker-src", "'self' blob:"},
  };
  // Browsers ignore 'unsafe-inline' in a directive that also holds a hash or nonce, so style-src
  // has to stay as written for inline styles to work.
  ctx->csp.nonce_exempt = {"style-src"};

  ctx->dev_url = "http://localhost:5180";
  ctx->frontend_dist = "../dist-desktop";
  ctx->bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                       "icons/icon.ico"};
  ctx->bundle_license = "windows/license.txt";

  nlohmann::json updater = nlohmann::json::object();
  updater["endpoints"] = nlohmann::json::array({std::string(kDownloadOrigin) + "/pdf/latest.json"});
  // base64 of the minisign public key file (untrusted comment line + key line)
  updater["pubkey"] =
      "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgNzcxMjAyNUNGMkE0RkU1RgpSV1JmL3FUeVhBSVNkemt2TDdz"
      "Zm51K0pxcjUzMG5ESWNVbHQvMlpMTUx6M1lrWFNXaENKdG40bgo=";
  updater["windows"] = nlohmann::json{{"installMode", "passive"}};
  ctx->plugins["updater"] = updater;

  ctx->package.name = kProductName;
  ctx->package.version = updater::parse_version(kVersion).value();
  ctx->package.authors = "";
  ctx->package.description = std::string(kProductName) + " desktop app";
  ctx->package.package_name = "zarvo-pdf";

  ctx->capability = window_capability();

  const auto& pixels = icon_pixels();
  // The icon borrows the static array inside icon_pixels, which lives until the program ends, so
  // the record does not own these bytes.
  ctx->default_icon = WindowIcon{256, 256, std::span<const std::uint8_t>(pixels.data(), pixels.size())};
  return ctx;
}

}  // namespace zarvo
