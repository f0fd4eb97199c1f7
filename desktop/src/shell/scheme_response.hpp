// Answers a request of one of the shell's URL schemes. UI thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/ipc.hpp"

namespace zarvo::shell {

// Finishes `request` with the status, the media type (none when empty), the
// headers and the body, whose bytes the response takes over.
void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                           const std::vector<std::pair<std::string, std::string>>& headers, Bytes&& body);

}  // namespace zarvo::shell
