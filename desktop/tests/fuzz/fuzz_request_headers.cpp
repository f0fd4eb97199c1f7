// Header lists of bridge requests: the file-name header and its refusals.
#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/file_name.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Fields separated by NUL bytes, taken as name, value, name, value, ...
  zarvo::HeaderList headers;
  std::string field, name;
  bool have_name = false;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0) {
      field += static_cast<char>(data[i]);
      continue;
    }
    if (have_name) headers.emplace_back(name, field);
    else name = field;
    have_name = !have_name;
    field.clear();
  }
  (void)zarvo::request_header_text(headers, "x-file-name");
  return 0;
}
