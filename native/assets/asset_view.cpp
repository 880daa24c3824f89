/*
 * Holds the throwing halves of the AssetView checks, the whole-file loader and a walk over
 * length-prefixed chunks. The loader and the checks report failure by exception, while the walk
 * returns -1.
 */
#include "assets/asset_view.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "assets/fs_error.h"

namespace orvek {

void throw_field_outside(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  throw std::runtime_error("binary field outside asset: offset " + std::to_string(offset) + ", bytes " +
                           std::to_string(length) + ", asset size " + std::to_string(size));
}

void throw_relative_outside(std::uint64_t base, std::uint32_t relative, std::uint64_t size) {
  throw std::runtime_error("binary relative offset outside asset: base " + std::to_string(base) + ", offset " +
                           std::to_string(relative) + ", asset size " + std::to_string(size));
}

void throw_nonfinite_coordinate() { throw std::runtime_error("nonfinite asset coordinate"); }

Bytes read_asset(const std::filesystem::path& path, std::uint64_t max_bytes) {
  const std::uint64_t size = fs_file_size(path);
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > max_bytes) throw std::runtime_error("asset exceeds size limit: " + path.string());
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read asset: " + path.string());
  Bytes bytes(size);
  if (size != 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    throw std::runtime_error("truncated asset: " + path.string());
  return bytes;
}

// Each step skips a 4-byte length and its payload. With a length of 4 at 0 and the marker at 8,
// the result is (8 + 4 + 31) rounded down to 32, provided the input is longer than 32 bytes.
std::int64_t first_chunk_offset(const Bytes& bytes) {
  const std::uint64_t size = bytes.size();
  std::uint64_t pos = 0;
  for (int chunks = 0; pos + 4 <= size; ++chunks) {
    // At most 256 length words are examined, the marker included.
    if (chunks == 256) return -1;
    const std::uint32_t length = std::uint32_t(bytes[pos]) | std::uint32_t(bytes[pos + 1]) << 8 |
                                 std::uint32_t(bytes[pos + 2]) << 16 | std::uint32_t(bytes[pos + 3]) << 24;
    // Any length with the top bit set ends the chain, not just 0xFFFFFFFF.
    if (length & 0x80000000u) {
      const std::uint64_t r = (pos + 4 + 31) & ~std::uint64_t(31);
      return r < size ? static_cast<std::int64_t>(r) : -1;
    }
    if (length > size) return -1;
    pos += 4 + std::uint64_t(length);
    if (pos > size) return -1;
  }
  // Fewer than 4 bytes were left before a marker appeared, as with empty input.
  return -1;
}

}  // namespace orvek
