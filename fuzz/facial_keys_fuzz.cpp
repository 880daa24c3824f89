// Facial keys from arbitrary bytes: decoded in each of the three angle forms,
// then sampled at many frames and blended along every curve. Decoding gives
// whole keys or a std::runtime_error; sampling a non-empty list and blending
// never fail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "assets/angles.h"
#include "assets/facial_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool table_ready = (orvek::init_sine_table(), true);
  (void)table_ready;
  if (size < 3) return 0;
  const std::uint8_t mode = data[0];
  const std::uint32_t count = data[1] | std::uint32_t(data[2] & 0x3) << 8;
  const orvek::AssetView keys_bytes(data + 3, size - 3);
  std::vector<orvek::FacialKey> keys;
  try {
    keys = orvek::decode_facial_keys(keys_bytes, mode % 7, count, mode & 8, mode & 16);
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (keys.size() != count) std::abort();
  if (keys.empty()) return 0;  // sampling an empty list is refused by design
  orvek::FacialKey out;
  for (std::uint32_t frame : {0u, 1u, 7u, 30u, 255u, 1000u, 40000u, 0xFFFFFFFFu})
    orvek::sample_facial_keys(out, keys, frame);
  for (std::size_t k = 0; k + 1 < keys.size() && k < 16; ++k) {
    orvek::eval_facial_curve(out, keys[k], keys[k + 1], 0.25f * float(mode % 5), 0.5f, 0xA5A5A5A5u);
    orvek::FacialKey copy = keys[k];
    orvek::convert_facial_key_angles(out, copy);
  }
  return 0;
}
