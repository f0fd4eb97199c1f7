/*
 * Finds a newer release, downloads it and writes it over the program's executable. Settings are
 * validated up front by UpdaterSettings::from_json, and an Updater then works in three steps that
 * the caller runs in order: check() yields a Release, download() returns its bytes once the
 * signature has been verified, and install() writes those bytes. Updater keeps no state between
 * the steps, so the release and the package travel through the caller. Failures come back as
 * Outcome texts.
 */
#include "updater/updater.hpp"

#include <sys/utsname.h>

#include "commands/file_io.hpp"
#include "updater/http_fetch.hpp"

namespace zarvo::updater {
namespace {

// A value of another type counts as absent, so "notes": null or a number does not fail the
// description.
std::optional<std::string> optional_text(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The deepest nesting of objects and arrays that a description may have. Ours
// has three levels; the limit is far above that and far below what would
// exhaust the stack of anything that walks the value recursively.
constexpr int kMaxDescriptionDepth = 32;

// True when the text's objects and arrays nest deeper than the limit
// (brackets inside strings do not count).
bool nested_too_deeply(const std::string& text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // Skips the escaped character, so that \" does not end the string and a bracket after it is
      // not miscounted.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      // 32 open levels pass; the 33rd returns at once.
      if (++depth > kMaxDescriptionDepth) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

}  // namespace

Outcome<UpdaterSettings> UpdaterSettings::from_json(const nlohmann::json& section,
                                                    bool allow_loopback_http) {
  if (!section.is_object()) return fail("the updater settings are missing");
  UpdaterSettings settings;
  const auto endpoints = section.find("endpoints");
  if (endpoints == section.end() || !endpoints->is_array() || endpoints->empty()) {
    return fail("the updater settings name no endpoint");
  }
  for (const auto& endpoint : *endpoints) {
    // The type is tested first because get<std::string>() throws on other types. One unacceptable
    // endpoint rejects the whole settings, even when others are fine.
    if (!endpoint.is_string() || !fetch_allowed(endpoint.get<std::string>(), allow_loopback_http)) {
      return fail("the updater endpoint " + endpoint.dump() + " is not an HTTPS address");
    }
    settings.endpoints.push_back(endpoint.get<std::string>());
  }
  const auto pubkey = optional_text(section, "pubkey");
  if (!pubkey) return fail("the updater settings hold no public key");
  // Parsed while the settings are read, so a broken key shows up here and not after a package has
  // been downloaded.
  auto key = parse_public_key(*pubkey);
  if (!key) return fail(key.error());
  settings.public_key = *key;
  // Stays in force when "windows" is missing or is no object, or when "installMode" is missing or
  // no string. A string outside the three known modes is an error instead.
  settings.install_mode = "passive";
  if (auto windows = section.find("windows"); windows != section.end() && windows->is_object()) {
    if (auto mode = optional_text(*windows, "installMode")) {
      if (*mode != "basicUi" && *mode != "quiet" && *mode != "passive") {
        return fail("unknown install mode " + *mode);
      }
      settings.install_mode = *mode;
    }
  }
  return settings;
}

// The result is the key looked up under "platforms" in the release description, so the spelling
// must match what is published there: a machine reported as "arm64" gives "linux-aarch64". If
// uname fails, x86_64 is assumed.
std::string current_target() {
  struct utsname names {};
  std::string machine = uname(&names) == 0 ? names.machine : "x86_64";
  if (machine == "amd64") machine = "x86_64";
  if (machine == "arm64") machine = "aarch64";
  return "linux-" + machine;
}

Outcome<Release> parse_release(const std::string& text, const std::string& target) {
  // Runs on the raw text, before the parser builds any nested value from it.
  if (nested_too_deeply(text)) return fail("the release description is nested too deeply");
  // The false turns exceptions off: bad JSON gives a discarded value, which the next line tests.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return fail("the release description is not JSON");
  Release release;
  const auto version = optional_text(json, "version");
  if (!version) return fail("the release description has no version");
  release.version = *version;
  // check() dereferences a second parse of this same text without testing it, which is valid only
  // because of this check.
  if (!parse_version(release.version)) {
    return fail("the release version " + release.version + " is not a semantic version");
  }
  release.notes = optional_text(json, "notes");
  release.pub_date = optional_text(json, "pub_date");
  const auto platforms = json.find("platforms");
  // The order matters: contains() must come before at(), which throws on a missing key.
  if (platforms == json.end() || !platforms->is_object() || !platforms->contains(target) ||
      !platforms->at(target).is_object()) {
    return fail("the release has no package for " + target);
  }
  const auto& entry = platforms->at(target);
  const auto url = optional_text(entry, "url");
  const auto signature = optional_text(entry, "signature");
  if (!url || !signature) return fail("the release entry for " + target + " lacks url or signature");
  release.url = *url;
  release.signature = *signature;
  // The page sees the description as the fields read above, never the whole
  // document the server sent.
  release.raw = {{"version", release.version},
                 {"platforms", {{target, {{"url", release.url}, {"signature", release.signature}}}}}};
  // Missing notes and dates are left out of the raw value altogether and do not appear as null.
  if (release.notes) release.raw["notes"] = *release.notes;
  if (release.pub_date) release.raw["pub_date"] = *release.pub_date;
  return release;
}

Updater::Updater(UpdaterSettings settings, Version current, std::string target,
                 std::string executable, bool allow_loopback_http)
    : settings_(std::move(settings)),
      current_(std::move(current)),
      target_(std::move(target)),
      executable_(std::move(executable)),
      allow_loopback_http_(allow_loopback_http) {}

// Endpoints are tried in order, and the first one that delivers a text decides the outcome.
// Success with an empty optional means that no newer release is offered; a failure means that this
// could not be found out.
Outcome<std::optional<Release>> Updater::check() const {
  std::string last_error = "no update endpoint";
  for (const auto& endpoint : settings_.endpoints) {
    FetchOptions options;
    options.max_bytes = kMaxDescriptionBytes;
    options.allow_loopback_http = allow_loopback_http_;
    auto text = fetch(endpoint, options);
    if (!text) {
      last_error = text.error();
      // Only a failed fetch moves on to the next endpoint. If all of them fail, the last error is
      // the one reported.
      continue;
    }
    auto release = parse_release(*text, target_);
    // A description that arrived but is unusable ends the check, without asking the remaining
    // endpoints.
    if (!release) return fail(release.error());
    const auto offered = parse_version(release->version);
    // Equal and older versions are not offered. Build metadata does not count, so 1.2.0+2 is no
    // update for 1.2.0.
    if (compare_versions(*offered, current_) <= 0) return std::optional<Release>();
    return std::optional<Release>(std::move(*release));
  }
  return fail(last_error);
}

Outcome<std::string> Updater::download(const Release& release, const DownloadEvent& on_event) const {
  // Parsed before any traffic, so a malformed signature fails without downloading the package.
  auto signature = parse_signature(release.signature);
  if (!signature) return fail(signature.error());
  FetchOptions options;
  options.max_bytes = kMaxPackageBytes;
  options.allow_loopback_http = allow_loopback_http_;
  // Capturing by reference is valid because fetch() calls the handlers only while it runs, and
  // they go away with options at the end of this method.
  options.on_started = [&on_event](std::optional<std::uint64_t> length) {
    // contentLength stays null when the server announced no size, so a listener cannot count on a
    // total.
    nlohmann::json data = {{"contentLength", nullptr}};
    if (length) data["contentLength"] = *length;
    if (on_event) on_event({{"event", "Started"}, {"data", data}});
  };
  options.on_chunk = [&on_event](std::size_t length) {
    if (on_event) on_event({{"event", "Progress"}, {"data", {{"chunkLength", length}}}});
  };
  auto bytes = fetch(release.url, options);
  if (!bytes) return fail(bytes.error());
  // Sent when the bytes are in but before the signature check, so a listener must not take
  // "Finished" as success; the returned Outcome tells that.
  if (on_event) on_event({{"event", "Finished"}});
  if (auto verified = verify(settings_.public_key, *signature, *bytes); !verified) {
    return fail(verified.error());
  }
  return std::move(*bytes);
}

// Writes the package bytes as they are, without unpacking. The signature is checked in download()
// and not again here, so the argument must be what that method returned.
Outcome<Done> Updater::install(const std::string& package) const {
  if (executable_.empty()) return fail("the program's own path is not known");
  auto written = write_file_replacing(executable_, package);
  if (!written) return fail("the update could not be installed: " + written.error());
  return Done{};
}

}  // namespace zarvo::updater
