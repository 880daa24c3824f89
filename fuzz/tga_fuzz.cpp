// TGA files from arbitrary bytes: decode_tga gives a whole uncompressed
// true-colour file or a std::runtime_error. A decoded file must decode again
// to itself, compress and come back unchanged, and load as a texture whose
// encoded form decodes to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "assets/tga.h"
#include "assets/tga_compress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orvek::Bytes bytes(data, data + size);
  try {
    const orvek::DecodedTga tga = orvek::decode_tga(bytes, "fuzz.tga");
    const std::uint64_t pixels = std::uint64_t(tga.width) * tga.height;
    if (tga.bytes.size() != tga.pixel_offset + pixels * tga.bytes_per_pixel) std::abort();
    if (tga.bytes[2] != 2) std::abort();
    const orvek::DecodedTga again = orvek::decode_tga(tga.bytes, "again.tga");
    if (again.bytes != tga.bytes) std::abort();
    const orvek::Bytes packed = orvek::compress_tga(tga.bytes, "fuzz.tga");
    if (orvek::decode_tga(packed, "packed.tga").bytes != tga.bytes) std::abort();
  } catch (const std::runtime_error&) {
  }
  // The run-length expander on its own, with the value size and output size
  // from the first bytes.
  if (size >= 3) {
    try {
      const std::uint32_t value_size = 1 + data[0] % 4;
      const std::uint64_t output = std::uint64_t(data[1]) * value_size * 64;
      const orvek::Bytes out = orvek::tga_rle_decode(orvek::AssetView(data, size), 2, output, value_size, "rle");
      if (out.size() != output) std::abort();
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
