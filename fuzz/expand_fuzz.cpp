// Expand streams from arbitrary bytes: a whole output within the limit the
// first input byte chooses, or a std::runtime_error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "assets/expand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // Limits from 1 byte to 8 MiB, so that both the limit and the stream's own
  // end are reached.
  const std::uint64_t limit = std::uint64_t(1) << (data[0] % 24);
  try {
    const orvek::Bytes out = orvek::expand_decompress(std::span<const std::uint8_t>(data + 1, size - 1), limit);
    if (out.size() > limit) std::abort();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
