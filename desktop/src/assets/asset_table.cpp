/*
 * Finds an embedded file with two hashes of its path: the first picks a seed, the second the only
 * candidate slot.
 */
#include "assets/asset_table.hpp"

namespace zarvo::assets {

std::uint64_t asset_key_hash(std::string_view key, std::uint32_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ull ^ (static_cast<std::uint64_t>(seed) * 0x9e3779b97f4a7c15ull);
  for (unsigned char c : key) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  // Final mix so that nearby seeds spread well.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

const AssetEntry* AssetTable::find(std::string_view key) const {
  if (entries.empty() || seeds.empty()) return nullptr;
  const std::uint32_t seed = seeds[asset_key_hash(key, 0) % seeds.size()];
  const AssetEntry& e = entries[asset_key_hash(key, seed) % entries.size()];
  // An unknown key also lands on some slot, so this full comparison is what rejects it.
  return e.key == key ? &e : nullptr;
}

}  // namespace zarvo::assets
