// Small helpers shared by the shell's tests.
#pragma once

#include <brotli/encode.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::testing_support {

inline std::vector<std::uint8_t> brotli(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  // The size goes in as the buffer's capacity and comes back as the stream's length, so the resize
  // below drops the unused tail.
  size_t size = out.size();
  BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, text.size(), reinterpret_cast<const uint8_t*>(text.data()), &size,
                        out.data());
  out.resize(size);
  return out;
}

// Copies byte for byte, so zero bytes are kept.
inline std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace zarvo::testing_support
