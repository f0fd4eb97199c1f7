// Self-update: the release description, the signed download and the
// replacement of the installed executable.
//
// The release description is JSON:
//   {"version": "0.3.15", "notes": "...", "pub_date": "2026-01-02T03:04:05Z",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "..."}}}
// where `signature` is a minisign signature file (its text, or its Base64
// form) of the package at `url`. The package is the new executable itself.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/outcome.hpp"
#include "updater/minisign.hpp"
#include "updater/semver.hpp"

namespace zarvo::updater {

inline constexpr std::size_t kMaxDescriptionBytes = 1024 * 1024;
inline constexpr std::size_t kMaxPackageBytes = 512u * 1024 * 1024;

// The configuration's section "updater".
struct UpdaterSettings {
  std::vector<std::string> endpoints;
  PublicKey public_key;
  std::string install_mode;  // "basicUi", "quiet" or "passive"

  // Rejects a section without endpoints, with an endpoint that is not an
  // allowed address, with a key that does not parse or an unknown install mode.
  static Outcome<UpdaterSettings> from_json(const nlohmann::json& section, bool allow_loopback_http);
};

// The platform key of this build in release descriptions, e.g. "linux-x86_64".
std::string current_target();

struct Release {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::string url;
  std::string signature;
  nlohmann::json raw;
};

// Reads a release description for `target`. Failure texts name what is wrong.
Outcome<Release> parse_release(const std::string& text, const std::string& target);

// Progress of a download as the page's channel expects it:
// {"event":"Started","data":{"contentLength":N|null}},
// {"event":"Progress","data":{"chunkLength":N}}, {"event":"Finished"}.
using DownloadEvent = std::function<void(const nlohmann::json&)>;

class Updater {
 public:
  Updater(UpdaterSettings settings, Version current, std::string target, std::string executable,
          bool allow_loopback_http);

  // The newer release, none when the newest is not newer than this version.
  Outcome<std::optional<Release>> check() const;

  // Downloads the release's package and verifies its signature; answers the
  // verified bytes. Nothing is written anywhere.
  Outcome<std::string> download(const Release& release, const DownloadEvent& on_event) const;

  // Replaces the executable captured at start with the verified package
  // (temporary file beside it, then a rename; the old mode is kept).
  Outcome<Done> install(const std::string& package) const;

  const Version& current_version() const { return current_; }
  const std::string& executable() const { return executable_; }

 private:
  UpdaterSettings settings_;
  Version current_;
  std::string target_;
  std::string executable_;
  bool allow_loopback_http_;
};

}  // namespace zarvo::updater
