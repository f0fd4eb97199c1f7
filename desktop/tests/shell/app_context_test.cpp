/*
 * Pins down the values app_context builds around the embedded asset table: identity, the single
 * window, the content security policy, updater settings, package data and asset lookup. The
 * fixture makes a new context for each test, so the tests share no state. Most expectations are
 * literal values, so a deliberate change of configuration has to be made here as well.
 */
#include "app_context.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "test_support.hpp"

namespace zarvo {
namespace {

// The version as the front end's package.json, its one source, gives it.
std::string package_version() {
  // ZARVO_PACKAGE_JSON is a path set by the build. If the file cannot be opened, parse throws on
  // the empty stream and the test fails.
  std::ifstream in(ZARVO_PACKAGE_JSON);
  return nlohmann::json::parse(in).at("version").get<std::string>();
}

class AppContextTest : public ::testing::Test {
 protected:
  std::unique_ptr<AppContext> ctx = app_context(assets::embedded_asset_table());
};

TEST_F(AppContextTest, IdentityAndTheOneWindow) {
  EXPECT_EQ(ctx->product_name, "Zarvo PDF");
  EXPECT_EQ(ctx->version, package_version());
  EXPECT_FALSE(ctx->identifier.empty());
  // Must stop the test on failure, since the next line refers to windows[0].
  ASSERT_EQ(ctx->windows.size(), 1u);
  const auto& w = ctx->windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Zarvo PDF");
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 860);
  EXPECT_EQ(w.min_width, 900);
  EXPECT_EQ(w.min_height, 600);
  EXPECT_FALSE(w.decorations);
  EXPECT_FALSE(w.drag_drop_enabled);
  EXPECT_FALSE(w.create);
  EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable && w.focus && w.visible);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.transparent || w.center || w.always_on_top);
  EXPECT_FALSE(w.additional_browser_args.has_value());
}

TEST_F(AppContextTest, ContentSecurityPolicy) {
  const auto& d = ctx->csp.directives;
  // Ten directives are counted and ten are looked up below, so an added one cannot go unnoticed.
  // at() throws when a name is missing.
  EXPECT_EQ(d.size(), 10u);
  EXPECT_EQ(d.at("base-uri"), "'self'");
  EXPECT_EQ(d.at("connect-src"), std::string("'self' ipc: http://ipc.localhost blob: data: ") + kDownloadOrigin);
  EXPECT_EQ(d.at("default-src"), "'self'");
  EXPECT_EQ(d.at("font-src"), "'self' data:");
  EXPECT_EQ(d.at("frame-src"), "'self' blob:");
  EXPECT_EQ(d.at("img-src"), "'self' blob: data:");
  EXPECT_EQ(d.at("object-src"), "'none'");
  EXPECT_EQ(d.at("script-src"), "'self' 'wasm-unsafe-eval'");
  EXPECT_EQ(d.at("style-src"), "'self' 'unsafe-inline'");
  EXPECT_EQ(d.at("worker-src"), "'self' blob:");
  EXPECT_EQ(ctx->csp.nonce_exempt, std::vector<std::string>{"style-src"});
}

TEST_F(AppContextTest, UpdaterSettingsAndPackage) {
  const auto& u = ctx->plugins.at("updater");
  ASSERT_EQ(u.at("endpoints").size(), 1u);
  const std::string endpoint = u.at("endpoints")[0];
  EXPECT_EQ(endpoint, std::string(kDownloadOrigin) + "/pdf/latest.json");
  // rfind with position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(endpoint.rfind("https://", 0), 0u);
  const std::string pubkey = u.at("pubkey");
  EXPECT_EQ(pubkey.size(), 152u);
  // The Base64 text of a minisign public key file.
  ASSERT_EQ(sodium_init() < 0, false);
  // One byte per Base64 character is more than enough: 152 characters decode to at most 114 bytes.
  std::vector<unsigned char> decoded(pubkey.size());
  size_t len = 0;
  // The null end pointer makes libsodium fail on trailing characters it could not decode, so
  // success means the whole text was Base64.
  ASSERT_EQ(sodium_base642bin(decoded.data(), decoded.size(), pubkey.c_str(), pubkey.size(), nullptr, &len, nullptr,
                              sodium_base64_VARIANT_ORIGINAL),
            0);
  // 38 is the length of the expected text; the rest of the comment line and the key follow it.
  EXPECT_EQ(std::string(decoded.begin(), decoded.begin() + 38), "untrusted comment: minisign public key");
  EXPECT_EQ(u.at("windows").at("installMode"), "passive");

  EXPECT_EQ(ctx->package.name, "Zarvo PDF");
  // These three numbers are written out, so a new version must be entered here, while the first
  // test follows package.json by itself.
  EXPECT_EQ(ctx->package.version.major, 0u);
  EXPECT_EQ(ctx->package.version.minor, 3u);
  EXPECT_EQ(ctx->package.version.patch, 14u);
  EXPECT_TRUE(ctx->package.version.pre_release.empty() && ctx->package.version.build.empty());
  EXPECT_EQ(ctx->package.description, "Zarvo PDF desktop app");
  EXPECT_EQ(ctx->package.package_name, "zarvo-pdf");
  EXPECT_EQ(ctx->default_icon.width, 256);
  EXPECT_EQ(ctx->default_icon.height, 256);
  // Four bytes per pixel: 256 * 256 * 4 = 262,144.
  EXPECT_EQ(ctx->default_icon.rgba.size(), 262144u);
}

TEST_F(AppContextTest, AssetSourceLookupAndHashes) {
  auto page = ctx->assets.get("/index.html");
  ASSERT_TRUE(page);
  EXPECT_NE(testing_support::text_of(*page).find("Fixture page"), std::string::npos);
  EXPECT_FALSE(ctx->assets.get("index.html"));  // keys begin with "/"
  EXPECT_FALSE(ctx->assets.get("/missing.js"));

  const auto scripts = ctx->assets.table().script_hashes.size();
  EXPECT_EQ(scripts, 2u);  // app.js and worker.mjs
  // Both pages get the hashes of the two script files; the index page has one more of its own,
  // making three.
  EXPECT_EQ(ctx->assets.csp_hashes("/index.html").size(), scripts + 1);
  EXPECT_EQ(ctx->assets.csp_hashes("/docs/guide.html").size(), scripts);
  for (const auto& h : ctx->assets.csp_hashes("/index.html")) {
    // 53 characters: 8 for the opening quote and sha256-, 44 for the Base64 of a 32-byte digest,
    // and the closing quote.
    EXPECT_EQ(h.size(), 53u) << h;
    EXPECT_EQ(h.rfind("'sha256-", 0), 0u);
  }
  std::set<std::string_view> keys;
  for (const auto& [key, data] : ctx->assets.iter()) {
    keys.insert(key);
    EXPECT_FALSE(data.empty());
  }
  // The set drops duplicates, so equal counts mean the iteration gave as many different keys as
  // the table has entries.
  EXPECT_EQ(keys.size(), ctx->assets.table().entries.size());
  EXPECT_TRUE(keys.count("/a b.txt"));
}

}  // namespace
}  // namespace zarvo
