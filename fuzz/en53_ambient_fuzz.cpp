// Fuzzed polygon lists and lengths for the pulsing core's ambient patch:
// whatever the bytes, it answers 0 or 1, never touches a byte past the
// length it was given, and changes only bytes it sets to the value.
//
// Input: u8 value, u16 length cut (low byte first), then the list's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "enemies/en53.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t value = data[0];
  const std::uint32_t cut = data[1] | std::uint32_t{data[2]} << 8;
  std::vector<std::uint8_t> list(data + 3, data + size);
  const std::vector<std::uint8_t> before = list;
  const std::uint32_t length = std::min<std::uint32_t>(cut, static_cast<std::uint32_t>(list.size()));
  // A heap block of exactly `length` bytes, so the sanitizer sees any read past it.
  std::vector<std::uint8_t> exact(list.begin(), list.begin() + length);
  const std::int32_t answer = orvek_en53_patch_ambient(exact.data(), length, value);
  if (answer != 0 && answer != 1) std::abort();
  for (std::uint32_t i = 0; i < length; ++i)
    if (exact[i] != before[i] && exact[i] != value) std::abort();
  if (orvek_en53_patch_ambient(nullptr, length, value) != 0) std::abort();
  return 0;
}
