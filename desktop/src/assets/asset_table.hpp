// The front end compiled into the program: every file of the built page as a
// brotli stream, with a perfect-hash index over the paths and the script hash
// sources for the content security policy. Generated at build time by
// tools/asset_table_generator from the front end's output folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zarvo::assets {

struct AssetEntry {
  std::string_view key;                 // "/index.html", "/assets/index-abc.js", ...
  std::span<const std::uint8_t> data;   // one complete brotli stream
};

struct PageHashes {
  std::string_view key;                       // an HTML entry
  std::span<const std::string_view> sources;  // its inline scripts' hash sources
};

struct AssetTable {
  std::span<const AssetEntry> entries;
  // Index: bucket = hash(key, 0) % seeds.size(); slot = hash(key, seeds[bucket]) % entries.size().
  std::span<const std::uint32_t> seeds;
  std::span<const std::string_view> script_hashes;  // "'sha256-<base64>'" per .js/.mjs entry
  std::span<const PageHashes> page_hashes;

  // The entry with exactly this key, or nullptr.
  const AssetEntry* find(std::string_view key) const;
};

// 64-bit FNV-1a over the key, seeded; shared by the generator and the look-up.
std::uint64_t asset_key_hash(std::string_view key, std::uint32_t seed);

// The table compiled into this program.
const AssetTable& embedded_asset_table();

}  // namespace zarvo::assets
