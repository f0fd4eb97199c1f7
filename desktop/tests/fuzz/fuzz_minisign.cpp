// minisign public keys and signatures, and verification against them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "updater/minisign.hpp"

using namespace zarvo::updater;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A "|" splits the input into a key and a signature file.
  const auto split = text.find('|');
  const auto key_text = split == std::string_view::npos ? text : text.substr(0, split);
  const auto signature_text = split == std::string_view::npos ? text : text.substr(split + 1);
  auto key = parse_public_key(key_text);
  auto signature = parse_signature(signature_text);
  if (key && signature) (void)verify(*key, *signature, text);
  return 0;
}
