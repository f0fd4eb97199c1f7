/*
 * Turns a launch's working directory and arguments into one length-prefixed byte message and back;
 * the receiver checks the header first, then passes the payload alone to be split.
 */
#include "single_instance/handover_message.hpp"

#include <glib.h>

#include "platform/glib_ptr.hpp"

namespace zarvo::single_instance {
namespace {

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Shifting makes the byte order independent of the machine: 0x606 goes out as 06 06 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t get_u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::string valid_utf8(const char* data, std::size_t length) {
  return platform::take_string(g_utf8_make_valid(data, static_cast<gssize>(length)));
}

}  // namespace

std::vector<std::uint8_t> encode_handover(const Handover& handover) {
  std::vector<std::uint8_t> payload;
  auto field = [&payload](const std::string& text) {
    payload.insert(payload.end(), text.begin(), text.end());
    payload.push_back(0);
  };
  // An empty text still adds its NUL, so the payload is never empty; "/a" with the one argument
  // "x" takes 5 bytes.
  field(handover.working_directory);
  for (const auto& argument : handover.arguments) field(argument);

  std::vector<std::uint8_t> message;
  message.reserve(kHeaderBytes + payload.size());
  put_u32(message, kHandoverMark);
  put_u32(message, static_cast<std::uint32_t>(payload.size()));
  message.insert(message.end(), payload.begin(), payload.end());
  return message;
}

std::optional<std::uint32_t> decode_header(const std::uint8_t (&header)[kHeaderBytes]) {
  if (get_u32(header) != kHandoverMark) return std::nullopt;
  const std::uint32_t length = get_u32(header + 4);
  // The server sizes its read buffer from this number, so the limit has to be applied first.
  if (length == 0 || length > kMaxPayloadBytes) return std::nullopt;
  return length;
}

std::optional<Handover> decode_payload(const std::vector<std::uint8_t>& payload) {
  // The closing NUL guarantees at least one field, which front() and begin() + 1 below rely on.
  if (payload.empty() || payload.back() != 0) return std::nullopt;
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t i = 0; i < payload.size(); ++i) {
    if (payload[i] != 0) continue;
    // A field may hold a NUL only as its end, so this split is exact.
    fields.push_back(valid_utf8(reinterpret_cast<const char*>(payload.data() + start), i - start));
    // Two NULs in a row give an empty argument, which keeps the later ones in place.
    start = i + 1;
  }
  Handover handover;
  handover.working_directory = fields.front();
  handover.arguments.assign(fields.begin() + 1, fields.end());
  return handover;
}

}  // namespace zarvo::single_instance
