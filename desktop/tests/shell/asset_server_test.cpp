/*
 * Tests how a request URL becomes an answer from the embedded assets. resolve_asset normalizes the
 * path and tries candidate keys until one can be read, ending at /index.html; serve_asset adds the
 * headers and turns a failed lookup into a 500. Pages carry a content security policy with script
 * hashes appended. Most tests use the embedded fixture table, while HandTable builds small tables
 * for a damaged entry and a missing index page.
 */
#include "assets/asset_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "app_context.hpp"
#include "test_support.hpp"

#include "../case_name.hpp"

namespace zarvo::assets {
namespace {

using testing_support::text_of;

// Each call builds a new context, so a test may change the policy of its own copy without
// affecting others.
std::unique_ptr<AppContext> fixture_context() { return app_context(embedded_asset_table()); }

std::string header(const AssetResponse& r, const std::string& name) {
  for (const auto& [n, v] : r.headers)
    if (n == name) return v;
  return "<none>";
}

struct ResolveCase {
  const char* path;
  const char* key;
  const char* type;
  // Whether the answer must carry a policy, not what the policy says.
  bool csp;
};

class ResolveAssetTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveAssetTest, AnswersTheRightEntry) {
  auto ctx = fixture_context();
  const auto& c = GetParam();
  auto r = resolve_asset(*ctx, c.path);
  ASSERT_TRUE(r) << c.path;
  EXPECT_EQ(r->key, c.key) << c.path;
  EXPECT_EQ(r->media_type, c.type) << c.path;
  EXPECT_EQ(r->csp.has_value(), c.csp) << c.path;
}

// Unknown paths fall back to /index.html, while /docs finds its own index page and /docs/guide
// gains .html. Empty and "." segments vanish and a backslash counts as a slash, so
// //assets//./app.js still reaches the script. The .bcmap entry is labelled text/html but has no
// policy, so the media type alone does not decide that.
INSTANTIATE_TEST_SUITE_P(
    Paths, ResolveAssetTest,
    ::testing::Values(
        ResolveCase{"", "/index.html", "text/html", true}, ResolveCase{"/", "/index.html", "text/html", true},
        ResolveCase{"/merge", "/index.html", "text/html", true},  // a route of the page
        ResolveCase{"/index", "/index.html", "text/html", true},
        ResolveCase{"/index.html/", "/index.html", "text/html", true},
        ResolveCase{"/assets/", "/index.html", "text/html", true},
        ResolveCase{"/docs/guide", "/docs/guide.html", "text/html", true},
        ResolveCase{"/docs", "/docs/index.html", "text/html", true},
        ResolveCase{"/docs/", "/docs/index.html", "text/html", true},
        ResolveCase{"/assets/app.js", "/assets/app.js", "text/javascript", false},
        ResolveCase{"/assets/worker.mjs", "/assets/worker.mjs", "text/javascript", false},
        ResolveCase{"/assets/style.css", "/assets/style.css", "text/css", false},
        ResolveCase{"/assets/empty.wasm", "/assets/empty.wasm", "application/wasm", false},
        ResolveCase{"/logo.svg", "/logo.svg", "image/svg+xml", false},
        ResolveCase{"/a%20b.txt", "/a b.txt", "text/plain", false},
        ResolveCase{"/assets/Identity-H.bcmap", "/assets/Identity-H.bcmap", "text/html", false},
        ResolveCase{"//assets//./app.js", "/assets/app.js", "text/javascript", false},
        ResolveCase{"/assets\\app.js", "/assets/app.js", "text/javascript", false},
        // Nothing outside the table is ever reached: ".." stays a segment of a key.
        ResolveCase{"/../../../../etc/passwd", "/index.html", "text/html", true},
        ResolveCase{"/assets/..%2F..%2F..%2Fetc%2Fpasswd", "/index.html", "text/html", true},
        ResolveCase{"/%2e%2e/%2e%2e/etc/hostname", "/index.html", "text/html", true},
        ResolveCase{"/..%5C..%5Cetc%5Cpasswd", "/index.html", "text/html", true},
        ResolveCase{"/assets/../index.html", "/index.html", "text/html", true},
        ResolveCase{"/%ff%fe", "/index.html", "text/html", true}),
    zarvo::testing::named_by([](const ResolveCase& c) { return std::string("path ") + c.path; }));

TEST(AssetServerTest, ServesWithHeadersAndPolicy) {
  auto ctx = fixture_context();
  // Query and fragment are cut off before the lookup. The last address names a script under a
  // foreign host and still gets the page, so its path is not used.
  for (const char* url : {"zarvo://localhost", "zarvo://localhost/", "zarvo://localhost/index.html?x=1#top",
                          "zarvo://localhost/merge", "https://elsewhere.example/assets/app.js"}) {
    auto r = serve_asset(*ctx, url);
    EXPECT_EQ(r.status, 200) << url;
    EXPECT_EQ(header(r, "Content-Type"), "text/html") << url;
    EXPECT_EQ(header(r, "Access-Control-Allow-Origin"), "zarvo://localhost") << url;
    EXPECT_NE(text_of(r.body).find("Fixture page"), std::string::npos) << url;
    EXPECT_NE(header(r, "Content-Security-Policy"), "<none>") << url;
  }
  auto js = serve_asset(*ctx, "zarvo://localhost/assets/app.js?v=2");
  EXPECT_EQ(js.status, 200);
  EXPECT_EQ(header(js, "Content-Type"), "text/javascript");
  EXPECT_EQ(header(js, "Content-Security-Policy"), "<none>");
  EXPECT_EQ(text_of(js.body), "console.log(\"app\");\n");
  EXPECT_EQ(js.headers.size(), 2u);
}

// Hashes are added to script-src alone; style-src must come out exactly as configured.
TEST(AssetServerTest, PolicyAppendsScriptHashesOnly) {
  auto ctx = fixture_context();
  auto r = resolve_asset(*ctx, "/");
  ASSERT_TRUE(r && r->csp);
  std::vector<std::string> directives;
  std::string policy = *r->csp;
  for (size_t start = 0;;) {
    // Splits at "; ". For "a; b" the first round takes "a" and moves start to 3; the second finds
    // no separator, takes the rest and stops.
    size_t end = policy.find("; ", start);
    directives.push_back(policy.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  EXPECT_EQ(directives.size(), 10u);
  std::string script_src, style_src;
  for (const auto& d : directives) {
    // The space at the end of the prefix keeps longer names that begin with script-src from
    // matching.
    if (d.rfind("script-src ", 0) == 0) script_src = d;
    if (d.rfind("style-src ", 0) == 0) style_src = d;
  }
  EXPECT_EQ(style_src, "style-src 'self' 'unsafe-inline'");
  std::string expected = "script-src 'self' 'wasm-unsafe-eval'";
  // Hashes follow the configured sources in the order csp_hashes gives them, each after one space.
  for (const auto& h : ctx->assets.csp_hashes("/index.html")) expected += " " + h;
  EXPECT_EQ(script_src, expected);
  EXPECT_EQ(policy.find("nonce"), std::string::npos);
}

TEST(AssetServerTest, PolicyPutsSelfFirstWhenConfiguredWithoutIt) {
  auto ctx = fixture_context();
  // 'self' is missing here, so it is added after the configured source and before the first hash.
  ctx->csp.directives["script-src"] = "'wasm-unsafe-eval'";
  auto p = content_security_policy(*ctx, "/docs/guide.html");
  const auto first_hash = ctx->assets.csp_hashes("/docs/guide.html").front();
  EXPECT_NE(p.find("script-src 'wasm-unsafe-eval' 'self' " + first_hash), std::string::npos) << p;
  // With the directive gone altogether, one is created that starts with 'self' and goes on with
  // the hashes.
  ctx->csp.directives.erase("script-src");
  p = content_security_policy(*ctx, "/docs/guide.html");
  EXPECT_NE(p.find("script-src 'self' " + first_hash), std::string::npos) << p;
}

// A hand-made table: a damaged entry, and no index.html at all.
struct HandTable {
  std::vector<std::uint8_t> good = testing_support::brotli("<p>fallback page</p>");
  std::vector<std::uint8_t> damaged{0x1b, 0xff, 0x00, 0x42, 0x42};
  std::vector<AssetEntry> entries;
  std::vector<std::uint32_t> seeds;
  AssetTable table;

  explicit HandTable(bool with_index) {
    entries.push_back({"/report", damaged});
    entries.push_back({"/report.html", good});
    if (with_index) entries.push_back({"/index.html", good});
    // A one-bucket index: find the seed that spreads the keys over the slots.
    for (std::uint32_t seed = 1;; ++seed) {
      // Starts empty for each seed, so slots taken under a rejected seed do not count against the
      // next.
      std::vector<bool> used(entries.size());
      bool ok = true;
      for (const auto& e : entries) {
        // The slot is the hash modulo the number of entries. With three entries, hashes 4, 7 and 9
        // give slots 1, 1 and 0, and the seed is rejected; 4, 8 and 9 give 1, 2 and 0, and it is
        // kept.
        auto s = asset_key_hash(e.key, seed) % entries.size();
        if (used[s]) ok = false;
        used[s] = true;
      }
      if (!ok) continue;
      std::vector<AssetEntry> placed(entries.size());
      // Entries are moved to the slots worked out with the accepted seed, so their order must not
      // change after this.
      for (const auto& e : entries) placed[asset_key_hash(e.key, seed) % entries.size()] = e;
      entries = placed;
      // A single seed, because the index has one bucket.
      seeds = {seed};
      break;
    }
    table.entries = entries;
    table.seeds = seeds;
  }
};

TEST(AssetServerTest, DamagedEntryFallsThroughToTheNextCandidate) {
  HandTable hand(true);
  AppContext ctx(hand.table);
  ctx.csp.directives = {{"script-src", "'self'"}};
  EXPECT_FALSE(ctx.assets.get("/report"));
  auto r = resolve_asset(ctx, "/report");
  ASSERT_TRUE(r);
  // Both intact entries hold the same content, so the key is what shows that /report.html was
  // chosen and not the final fallback.
  EXPECT_EQ(r->key, "/report.html");
  EXPECT_EQ(text_of(r->body), "<p>fallback page</p>");
}

TEST(AssetServerTest, NoIndexPageAnswers500) {
  HandTable hand(false);
  AppContext ctx(hand.table);
  // The message names the path after decoding and without its outer slashes: /missing%20file/
  // becomes "missing file".
  auto r = serve_asset(ctx, "zarvo://localhost/missing%20file/");
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(text_of(r.body), "asset not found: missing file");
  EXPECT_EQ(header(r, "Content-Type"), "text/plain");
  EXPECT_EQ(header(r, "Access-Control-Allow-Origin"), "zarvo://localhost");
}

TEST(AssetServerTest, PercentDecodingAndUtf8Repair) {
  EXPECT_EQ(percent_decode_lossy("a%20b"), "a b");
  // A percent sign without two hex digits after it stays as it is.
  EXPECT_EQ(percent_decode_lossy("50%"), "50%");
  EXPECT_EQ(percent_decode_lossy("%zz"), "%zz");
  // Three escapes form one UTF-8 character. In the C++ literal the n ends the \xA3 escape, which
  // would swallow a hex digit in that place.
  EXPECT_EQ(percent_decode_lossy("%E1%BA%A3nh"), "\xE1\xBA\xA3nh");
  // The byte FF cannot occur in UTF-8 and becomes U+FFFD, written EF BF BD. The cut-off sequence
  // in the next line gets the same replacement.
  EXPECT_EQ(percent_decode_lossy("%ff"), "\xEF\xBF\xBD");
  EXPECT_EQ(utf8_lossy("ok\xC3"), "ok\xEF\xBF\xBD");
  EXPECT_EQ(asset_key_of("a\\b/./c//d"), "/a/b/c/d");
  // ".." is kept as plain text and does not climb, so such a key matches only an entry of that
  // very name.
  EXPECT_EQ(asset_key_of("../x"), "/../x");
}

}  // namespace
}  // namespace zarvo::assets
