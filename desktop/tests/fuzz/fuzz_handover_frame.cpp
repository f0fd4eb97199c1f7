// Frames a later launch sends to the running instance.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "single_instance/handover_message.hpp"

using namespace zarvo::single_instance;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // decode_header takes a full header, so shorter inputs skip it. The payload decoder gets the
  // whole input at any length, and what it accepts must also encode.
  if (size >= kHeaderBytes) {
    std::uint8_t header[kHeaderBytes];
    std::memcpy(header, data, kHeaderBytes);
    (void)decode_header(header);
  }
  const auto handover = decode_payload(std::vector<std::uint8_t>(data, data + size));
  if (handover) (void)encode_handover(*handover);
  return 0;
}
