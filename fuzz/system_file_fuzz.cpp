// System file images from arbitrary bytes: a record whose check word matches,
// or one of the two errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "session/system_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orvek::Bytes bytes(data, data + size);
  try {
    const orvek::CONFIGFILE record = orvek::parse_system_file(bytes);
    if (size != orvek::kSystemFileBytes) std::abort();
    const std::uint32_t check = static_cast<std::uint32_t>(data[48] | data[49] << 8 | data[50] << 16) |
                                static_cast<std::uint32_t>(data[51]) << 24;
    if (check != orvek::byte_sum(data, 48)) std::abort();
    if (record.option_bytes[0] != data[12]) std::abort();
  } catch (const std::runtime_error& e) {
    const std::string error = e.what();
    if (error != "system data: CONFIGFILE size" && error != "system data: Check_Sam mismatch") std::abort();
  }
  return 0;
}
