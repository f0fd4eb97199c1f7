// Percent-decoding of request paths and header values, and the file-name
// checks of the save command.
#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/file_name.hpp"
#include "percent_decoding.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)zarvo::percent_decode_bytes(text);
  const std::string decoded = zarvo::percent_decode(text);
  (void)zarvo::utf8_error_text(decoded);
  (void)zarvo::bare_name_error(decoded);
  (void)zarvo::save_file_type(decoded);
  return 0;
}
