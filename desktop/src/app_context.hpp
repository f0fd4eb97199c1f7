// The configuration record the shell is built from. Every value is compiled
// into the program; nothing is read from disk or the environment.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/asset_table.hpp"
#include "product_name.hpp"
#include "updater/semver.hpp"
#include "version.hpp"

namespace zarvo {

inline constexpr const char* kVersion = ZARVO_VERSION_TEXT;
// Reverse-domain application identifier: names the single-instance lock and
// socket, the configuration and data folders.
inline constexpr const char* kIdentifier = "app.zarvopdf.desktop";
// The download host: release description, download page, background model.
inline constexpr const char* kDownloadOrigin = "https://download.zarvopdf.app";
// The page's origin (scheme registered secure and CORS-enabled) and the
// command bridge's.
inline constexpr const char* kPageScheme = "zarvo";
inline constexpr const char* kPageOrigin = "zarvo://localhost";
inline constexpr const char* kIpcScheme = "ipc";
inline constexpr const char* kIpcBase = "ipc://localhost/";

struct WindowSettings {
  std::string label = "main";
  std::string url = "index.html";
  std::string title;
  double width = 800, height = 600;
  std::optional<double> min_width, min_height;
  bool create = true;
  bool drag_drop_enabled = true;
  bool decorations = true;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool focus = true, visible = true, shadow = true;
  bool fullscreen = false, maximized = false, transparent = false, center = false, always_on_top = false;
  std::optional<std::string> additional_browser_args;
  // Run by the page first, after the command bridge's own script: set by the
  // program for this start, never read from the configuration.
  std::string initialization_script;
};

struct ContentSecurityPolicy {
  // directive -> its sources separated by single spaces; iteration order carries no meaning
  std::unordered_map<std::string, std::string> directives;
  // directives the asset server must not change
  std::vector<std::string> nonce_exempt;
};

struct PackageInfo {
  std::string name;
  updater::Version version;  // kVersion, read as a semantic version
  std::string authors;
  std::string description;
  std::string package_name;
};

// One grant of a framework command: the calling window (or web view) label
// must match one of the glob patterns, and the page must be the local one.
struct CommandGrant {
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  bool local = true;
};

// Resolved permission list of the page: full identifier
// ("plugin:<extension>|<command>") -> grants. It alone decides the page's
// calls. The shell keeps no descriptions of the permissions that exist but
// are not granted: nothing would read them, and the commands they would
// describe (menus, tray, images, ...) do not exist in this shell, which
// answers every name off this list with the refusal text.
struct WindowCapability {
  std::map<std::string, std::vector<CommandGrant>> allowed;
  std::map<std::string, std::vector<CommandGrant>> denied;
  bool app_manifest = false;
};

class AssetSource {
 public:
  explicit AssetSource(const assets::AssetTable& table) : table_(&table) {}
  void setup() const {}
  // Decompressed bytes of the entry with exactly this key; nothing when absent
  // or when its stream does not decode. Decompresses on every call.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;
  // Every entry as (key, stored brotli bytes), in table order.
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iter() const;
  // Script hash sources of every script, then the page's inline-script sources.
  std::vector<std::string> csp_hashes(std::string_view page_key) const;
  const assets::AssetTable& table() const { return *table_; }

 private:
  const assets::AssetTable* table_;
};

struct WindowIcon {
  int width = 0, height = 0;
  std::span<const std::uint8_t> rgba;  // rows top to bottom, 8 bits per channel
};

struct AppContext {
  // identity
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowSettings> windows;
  ContentSecurityPolicy csp;
  // build and bundle settings (packaging only)
  std::string dev_url;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  std::string bundle_license;
  // extension settings by extension name; "updater" holds
  // {endpoints: [url], pubkey: base64 of the minisign public key file, windows: {installMode}}
  nlohmann::json plugins = nlohmann::json::object();
  PackageInfo package;
  WindowCapability capability;
  WindowIcon default_icon;
  AssetSource assets;

  explicit AppContext(const assets::AssetTable& table) : assets(table) {}
};

// Builds the whole record; the asset table is compiled in.
std::unique_ptr<AppContext> app_context(const assets::AssetTable& table);

// The access check made before every call of the page: nothing when the call
// may run, else the rejection text ("Command <id> not allowed by ACL").
std::optional<std::string> check_access(const AppContext& context, std::string_view command,
                                        std::string_view window_label, std::string_view webview_label,
                                        std::string_view origin);

}  // namespace zarvo
