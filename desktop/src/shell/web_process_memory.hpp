// How the web processes' C allocator gives memory back. glibc raises its
// threshold for serving a block from its own mapping each time such a block
// is freed, up to 32 MiB; after the first page pictures and layer textures
// are freed, blocks of that size come from its heaps, and once freed they
// stay there, counted against the program long after the document that
// needed them has closed. A fixed threshold keeps every large block (picture
// buffers, layer textures) in a mapping of its own that goes back to the
// system when it is freed. The setting reaches the web processes through
// their environment, which they inherit from this process.
#pragma once

#include <string>
#include <string_view>

namespace zarvo::shell {

inline constexpr std::string_view kMmapThresholdTunable = "glibc.malloc.mmap_threshold";

// glibc's own starting threshold, kept fixed instead of rising.
inline constexpr unsigned kWebProcessMmapThreshold = 128 * 1024;

// The GLIBC_TUNABLES value for the web processes, given the current value:
// the fixed threshold added, unless the user set a threshold of their own.
inline std::string web_process_tunables(std::string_view current) {
  std::string_view rest = current;
  while (!rest.empty()) {
    const auto end = rest.find(':');
    const std::string_view item = rest.substr(0, end);
    if (item.substr(0, item.find('=')) == kMmapThresholdTunable) return std::string(current);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  std::string value(current);
  if (!value.empty()) value += ':';
  value += std::string(kMmapThresholdTunable) + "=" + std::to_string(kWebProcessMmapThreshold);
  return value;
}

}  // namespace zarvo::shell
