// Answers the page's requests on zarvo://localhost from the asset table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarvo {
struct AppContext;
}

namespace zarvo::assets {

struct ResolvedAsset {
  std::vector<std::uint8_t> body;
  std::string media_type;
  std::optional<std::string> csp;  // only for HTML
  std::string key;                 // the entry that answered
};

struct AssetResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::uint8_t> body;
};

// The first of: the name, name + ".html", name + "/index.html", "index.html";
// nothing when even "index.html" gives no bytes (the error text is then
// "asset not found: " + request name, see serve_asset).
std::optional<ResolvedAsset> resolve_asset(const AppContext& context, std::string_view path);

// The whole answer to a request for `url` (status, headers, body).
AssetResponse serve_asset(const AppContext& context, std::string_view url);

// Helpers, exposed for tests.
std::string percent_decode_lossy(std::string_view text);  // invalid UTF-8 becomes U+FFFD
std::string utf8_lossy(std::string_view bytes);
std::string asset_key_of(std::string_view candidate);       // "/" + segments, "\\" separates too
std::string media_type_of(std::string_view request_name, const std::vector<std::uint8_t>& body);
std::string content_security_policy(const AppContext& context, std::string_view page_key);

}  // namespace zarvo::assets
