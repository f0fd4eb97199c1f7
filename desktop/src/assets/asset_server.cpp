/*
 * Answers a page URL with an embedded asset, its media type and, for HTML, a content security
 * policy. serve_asset cuts the URL down to a path, and resolve_asset turns that into candidate
 * keys and takes the first that loads. The type comes from the body's first bytes where they are
 * recognised, otherwise from the extension. Unknown paths end at index.html, so the 500 answer is
 * left for the case where that page does not load either.
 */
#include "assets/asset_server.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app_context.hpp"
#include "percent_decoding.hpp"

namespace zarvo::assets {

namespace {

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool starts_with_bytes(const std::vector<std::uint8_t>& b, std::string_view sig, size_t at = 0) {
  if (b.size() < at + sig.size()) return false;
  return std::memcmp(b.data() + at, sig.data(), sig.size()) == 0;
}

bool looks_like_html(const std::vector<std::uint8_t>& b) {
  size_t i = 0;
  while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == '\n' || b[i] == '\r' || b[i] == '\f')) ++i;
  if (i < b.size() && b[i] == 0xEF && i + 2 < b.size() && b[i + 1] == 0xBB && b[i + 2] == 0xBF) i += 3;
  static const char* const kTags[] = {"<!doctype html", "<html", "<head", "<script", "<iframe", "<h1", "<div",
                                      "<font", "<table", "<a", "<style", "<title", "<b", "<body", "<br", "<p",
                                      "<!--"};
  for (const char* tag : kTags) {
    size_t n = std::strlen(tag);
    if (b.size() < i + n + 1) continue;
    bool match = true;
    for (size_t k = 0; k < n && match; ++k) match = std::tolower(b[i + k]) == tag[k];
    if (!match) continue;
    std::uint8_t next = b[i + n];
    // The byte after the tag keeps a short name from matching a longer one: the b tag does not
    // match bold, because an o follows. A comment opener needs no such ending.
    if (next == ' ' || next == '>' || std::strcmp(tag, "<!--") == 0) return true;
  }
  return false;
}

// The content signature of common formats; "" when none is recognised.
std::string sniff(const std::vector<std::uint8_t>& b) {
  using namespace std::string_view_literals;
  // The sv suffix keeps embedded zero bytes in the length. As a plain C string this signature
  // would be empty, and an empty signature matches any body.
  if (starts_with_bytes(b, "\0asm"sv)) return "application/wasm";
  if (starts_with_bytes(b, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
  if (starts_with_bytes(b, "\xff\xd8\xff"sv)) return "image/jpeg";
  if (starts_with_bytes(b, "GIF87a"sv) || starts_with_bytes(b, "GIF89a"sv)) return "image/gif";
  if (starts_with_bytes(b, "RIFF"sv) && starts_with_bytes(b, "WEBP"sv, 8)) return "image/webp";
  if (starts_with_bytes(b, "RIFF"sv) && starts_with_bytes(b, "WAVE"sv, 8)) return "audio/x-wav";
  if (starts_with_bytes(b, "II*\0"sv) || starts_with_bytes(b, "MM\0*"sv)) return "image/tiff";
  if (starts_with_bytes(b, "wOFF"sv)) return "application/font-woff";
  if (starts_with_bytes(b, "wOF2"sv)) return "application/font-woff";
  if (starts_with_bytes(b, "\0\1\0\0\0"sv) || starts_with_bytes(b, "OTTO"sv) || starts_with_bytes(b, "true"sv))
    return "application/font-sfnt";
  if (starts_with_bytes(b, "\x1f\x8b"sv)) return "application/gzip";
  if (starts_with_bytes(b, "PK\x03\x04"sv)) return "application/zip";
  if (starts_with_bytes(b, "%PDF-"sv)) return "application/pdf";
  if (starts_with_bytes(b, "7z\xbc\xaf\x27\x1c"sv)) return "application/x-7z-compressed";
  if (starts_with_bytes(b, "ID3"sv)) return "audio/mpeg";
  if (starts_with_bytes(b, "OggS"sv)) return "audio/ogg";
  if (starts_with_bytes(b, "fLaC"sv)) return "audio/x-flac";
  if (starts_with_bytes(b, "ftyp"sv, 4)) return "video/mp4";
  if (starts_with_bytes(b, "\x1a\x45\xdf\xa3"sv)) return "video/webm";
  if (starts_with_bytes(b, "<?xml"sv)) return "text/xml";
  if (starts_with_bytes(b, "#!"sv)) return "text/x-shellscript";
  // Tried after the fixed signatures, so markup that opens with an XML declaration has already
  // been typed as text/xml.
  if (looks_like_html(b)) return "text/html";
  return "";
}

}  // namespace

// Copies well-formed sequences unchanged and puts U+FFFD in place of the rest, so the result is
// valid UTF-8 for any input.
std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) { out += static_cast<char>(c); ++i; continue; }
    // C0, C1, F5 to FF and stray continuation bytes fit no branch, leave len at 0 and are replaced
    // one byte at a time.
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    size_t k = 1;
    bool ok = len > 0;
    for (; ok && k < len; ++k) {
      if (i + k >= s.size()) { ok = false; break; }
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
      if (k == 1) {
        // Some lead bytes narrow the range of the second byte: these two checks reject overlong
        // forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
        if (len == 3 && ((c == 0xE0 && cc < 0xA0) || (c == 0xED && cc > 0x9F))) { ok = false; break; }
        if (len == 4 && ((c == 0xF0 && cc < 0x90) || (c == 0xF4 && cc > 0x8F))) { ok = false; break; }
      }
    }
    if (ok) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      // k is the count of bytes accepted before the failure. E2 82 41 stops at k = 2, giving one
      // U+FFFD and leaving 41 to be read as A; F0 80 stops at k = 1, so the 80 gets a U+FFFD of
      // its own.
      i += std::max<size_t>(1, k);  // a maximal invalid prefix counts once
    }
  }
  return out;
}

// Escapes become bytes before the UTF-8 check, so a character spread over several escapes, such as
// %C3%A9, comes out whole.
std::string percent_decode_lossy(std::string_view text) {
  return utf8_lossy(percent_decode_bytes(text));
}

// Puts a slash before each segment and drops empty and single-dot ones, so a//./b\c gives /a/b/c.
// A .. segment is kept as plain text and climbs nowhere, since keys are looked up exactly.
std::string asset_key_of(std::string_view candidate) {
  std::string key;
  size_t start = 0;
  for (size_t i = 0; i <= candidate.size(); ++i) {
    if (i == candidate.size() || candidate[i] == '/' || candidate[i] == '\\') {
      std::string_view seg = candidate.substr(start, i - start);
      if (!seg.empty() && seg != ".") {
        key += '/';
        key += seg;
      }
      start = i + 1;
    }
  }
  return key.empty() ? "/" : key;
}

std::string media_type_of(std::string_view name, const std::vector<std::uint8_t>& body) {
  // An SVG with an XML declaration would be sniffed as text/xml, so .svg names go straight to the
  // extension table.
  if (!ends_with(name, ".svg")) {
    std::string sniffed = sniff(body);
    if (!sniffed.empty() && sniffed != "text/plain") return sniffed;
  }
  // A name without a dot is compared whole. One that fits nothing in the table becomes text/html,
  // which suits page paths such as settings.
  size_t dot = name.rfind('.');
  std::string_view ext = dot == std::string_view::npos ? name : name.substr(dot + 1);
  static const std::pair<const char*, const char*> kTypes[] = {
      {"css", "text/css"},      {"less", "text/css"},          {"sass", "text/css"},
      {"styl", "text/css"},     {"csv", "text/csv"},           {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},                     {"js", "text/javascript"},
      {"mjs", "text/javascript"},                              {"json", "application/json"},
      {"jsonld", "application/ld+json"},                       {"mp4", "video/mp4"},
      {"bin", "application/octet-stream"},                     {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"}, {"txt", "text/plain"},
  };
  for (const auto& [e, type] : kTypes)
    if (ext == e) return type;
  return "text/html";
}

// Extends script-src and passes the other directives through as configured. With hashes A and B,
// the configured value becomes script-src 'self' 'wasm-unsafe-eval' A B.
std::string content_security_policy(const AppContext& context, std::string_view page_key) {
  const auto& csp = context.csp;
  auto exempt = [&](const std::string& name) {
    return std::find(csp.nonce_exempt.begin(), csp.nonce_exempt.end(), name) != csp.nonce_exempt.end();
  };
  const std::vector<std::string> hashes = context.assets.csp_hashes(page_key);
  std::string appended;
  for (const auto& h : hashes) appended += (appended.empty() ? "" : " ") + h;
  std::string out;
  bool have_script_src = false;
  auto add = [&](const std::string& name, const std::string& sources) {
    if (!out.empty()) out += "; ";
    out += name;
    if (!sources.empty()) out += " " + sources;
  };
  for (const auto& [name, sources] : csp.directives) {
    if (name != "script-src" || exempt(name)) {
      add(name, sources);
      if (name == "script-src") have_script_src = true;
      continue;
    }
    have_script_src = true;
    std::string s = sources;
    // Padding both strings with spaces makes this a whole-word search that also finds 'self' at
    // either end of the list.
    bool has_self = (" " + s + " ").find(" 'self' ") != std::string::npos;
    std::string extra = appended;
    if (!has_self) extra = extra.empty() ? "'self'" : "'self' " + extra;
    if (!extra.empty()) s = s.empty() ? extra : s + " " + extra;
    add(name, s);
  }
  // Without a script-src, browsers fall back to default-src, which carries no hashes here, so one
  // is added.
  if (!have_script_src) add("script-src", appended.empty() ? "'self'" : "'self' " + appended);
  return out;
}

std::optional<ResolvedAsset> resolve_asset(const AppContext& context, std::string_view path) {
  // One trailing slash goes, so /docs/ and /docs try the same names, and a lone slash becomes
  // index.html.
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string decoded = percent_decode_lossy(path);
  std::string name;
  if (decoded.empty()) name = "index.html";
  else name = decoded.front() == '/' ? decoded.substr(1) : decoded;
  // Order matters: /docs tries /docs, /docs.html, /docs/index.html and then /index.html, so an
  // exact entry wins. An entry that does not decode is passed over like a missing one.
  const std::string candidates[] = {name, name + ".html", name + "/index.html", "index.html"};
  for (const auto& candidate : candidates) {
    std::string key = asset_key_of(candidate);
    auto bytes = context.assets.get(key);
    if (!bytes) continue;
    ResolvedAsset out;
    out.key = key;
    if (ends_with(key, ".html")) {
      std::string text = utf8_lossy(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
      out.body.assign(text.begin(), text.end());
      // Hashes are looked up by the key that loaded, not the requested name, so a fallback page
      // gets its own policy.
      out.csp = content_security_policy(context, key);
    } else {
      out.body = std::move(*bytes);
    }
    // Takes the requested name but the body actually served: a missing app.js answered by
    // index.html is still text/html when that page opens with a known tag. It reads out.body
    // because bytes may have been moved from.
    out.media_type = media_type_of(name, out.body);
    return out;
  }
  return std::nullopt;
}

AssetResponse serve_asset(const AppContext& context, std::string_view url) {
  size_t cut = url.find_first_of("?#");
  if (cut != std::string_view::npos) url = url.substr(0, cut);
  const std::string_view origin = kPageOrigin;
  // A URL that does not start with the page origin gives an empty path and so index.html. With the
  // origin, /app.js?v=2 has lost its query by now and gives /app.js.
  std::string_view path = url.substr(0, origin.size()) == origin ? url.substr(origin.size()) : std::string_view();
  AssetResponse response;
  auto resolved = resolve_asset(context, path);
  if (!resolved) {
    // Repeats the name steps of resolve_asset so that the message shows the name that was looked
    // up.
    std::string decoded = percent_decode_lossy(path.empty() || path.back() != '/' ? path : path.substr(0, path.size() - 1));
    std::string name = decoded.empty() ? "index.html" : (decoded.front() == '/' ? decoded.substr(1) : decoded);
    std::string text = "asset not found: " + name;
    response.status = 500;
    response.headers = {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", kPageOrigin}};
    response.body.assign(text.begin(), text.end());
    return response;
  }
  response.headers = {{"Access-Control-Allow-Origin", kPageOrigin}, {"Content-Type", resolved->media_type}};
  if (resolved->csp) response.headers.emplace_back("Content-Security-Policy", *resolved->csp);
  response.body = std::move(resolved->body);
  return response;
}

}  // namespace zarvo::assets
