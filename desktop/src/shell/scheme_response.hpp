// Answers a request of one of the shell's URL schemes. UI thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/ipc.hpp"

namespace zarvo::shell {

// Finishes `request` with the status, the media type (none when empty), the
// headers and the body, whose bytes the response takes over.
void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                           const std::vector<std::pair<std::string, std::string>>& headers, Bytes&& body);

// The same with the body read from `stream` (`length` bytes), as WebKit asks
// for it; the response takes a reference to the stream.
void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                           const std::vector<std::pair<std::string, std::string>>& headers, GInputStream* stream,
                           std::uint64_t length);

}  // namespace zarvo::shell
