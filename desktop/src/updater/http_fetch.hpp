// Fetching one address over HTTPS into memory, with a size cap and progress.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/outcome.hpp"

namespace zarvo::updater {

struct FetchOptions {
  std::size_t max_bytes = 0;
  // Test builds only: plain HTTP to the loopback interface.
  bool allow_loopback_http = false;
  // Called once the response headers are in, with the announced size if any.
  std::function<void(std::optional<std::uint64_t>)> on_started;
  // Called for every piece received, with its length.
  std::function<void(std::size_t)> on_chunk;
};

// Whether the address may be fetched: https, or with `allow_loopback_http`
// http to 127.0.0.0/8, ::1 or localhost.
bool fetch_allowed(const std::string& url, bool allow_loopback_http);

// GETs the address, following at most five redirects, each of them checked
// with fetch_allowed and kept to the address's own origin (scheme, host and
// port): a redirect to another site is refused. Fails on a non-2xx status,
// on more bytes than max_bytes (announced or received), on fewer bytes than
// announced, and on any network error, each with a text that names the
// address.
Outcome<std::string> fetch(const std::string& url, const FetchOptions& options);

}  // namespace zarvo::updater
