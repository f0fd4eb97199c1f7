// The one message a later launch sends to the running instance:
//
//   u32 mark (0x606, little-endian) | u32 payload length (little-endian) |
//   payload = working directory NUL argument NUL argument NUL ...
//
// Every field ends with a NUL byte, so file names holding "|" (or any other
// byte but NUL, which no argument can hold) arrive intact.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::single_instance {

inline constexpr std::uint32_t kHandoverMark = 0x606;
// Far above any command line the system allows.
inline constexpr std::uint32_t kMaxPayloadBytes = 8u * 1024 * 1024;
inline constexpr std::size_t kHeaderBytes = 8;

struct Handover {
  std::string working_directory;
  std::vector<std::string> arguments;  // program path first
};

std::vector<std::uint8_t> encode_handover(const Handover& handover);

// The header's payload length, or none when the mark is wrong or the length
// exceeds the limit.
std::optional<std::uint32_t> decode_header(const std::uint8_t (&header)[kHeaderBytes]);

// Splits the payload into its fields; invalid UTF-8 becomes U+FFFD. None when
// the payload does not end with a NUL or holds no field.
std::optional<Handover> decode_payload(const std::vector<std::uint8_t>& payload);

}  // namespace zarvo::single_instance
