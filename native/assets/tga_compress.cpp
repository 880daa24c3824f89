#include "assets/tga_compress.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "assets/tga.h"

namespace orvek {
namespace {

constexpr std::uint64_t kMaxPacketPixels = 128;
constexpr std::size_t kMaxPaletteColours = 256;

// Colour -> palette index for at most 256 colours: open addressing in a fixed
// table four times that size, so a lookup is a probe or two and nothing is allocated.
class ColourIndex {
 public:
  ColourIndex() { std::fill(std::begin(index_), std::end(index_), std::int16_t(-1)); }

  int find(std::uint32_t colour) const {
    for (std::uint32_t slot = start(colour);; slot = (slot + 1) & kMask) {
      if (index_[slot] < 0) return -1;
      if (colour_[slot] == colour) return index_[slot];
    }
  }
  // Adds a colour that find() did not know; returns its index.
  int add(std::uint32_t colour) {
    std::uint32_t slot = start(colour);
    while (index_[slot] >= 0) slot = (slot + 1) & kMask;
    colour_[slot] = colour;
    index_[slot] = static_cast<std::int16_t>(size_);
    return static_cast<int>(size_++);
  }
  std::size_t size() const { return size_; }

 private:
  static constexpr std::uint32_t kSlots = 1024;
  static constexpr std::uint32_t kMask = kSlots - 1;
  static std::uint32_t start(std::uint32_t colour) { return (colour * 0x9E3779B1u) >> 22; }

  std::uint32_t colour_[kSlots] = {};
  std::int16_t index_[kSlots];  // -1: free slot
  std::size_t size_ = 0;
};

// The packet walk for pixels of Size bytes (0: any size, compared with memcmp).
template <std::uint32_t Size>
void append_packets(Bytes& out, const std::uint8_t* pixels, std::uint64_t count, std::uint32_t pixel_size) {
  const std::uint32_t size = Size ? Size : pixel_size;
  auto pixel = [&](std::uint64_t i) { return pixels + i * size; };
  auto equal = [&](std::uint64_t i, std::uint64_t j) {
    if constexpr (Size == 1) return pixels[i] == pixels[j];
    return std::memcmp(pixel(i), pixel(j), size) == 0;  // inlined for a constant size
  };

  std::uint64_t a = 0;
  while (a < count) {
    std::uint64_t run = 1;
    while (run < kMaxPacketPixels && a + run < count && equal(a + run, a)) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
      out.insert(out.end(), pixel(a), pixel(a) + size);
      a += run;
      continue;
    }
    // A raw packet stops before a pixel that equals its successor: those two
    // open the next run packet.
    std::uint64_t k = 1;
    while (k < kMaxPacketPixels && a + k < count) {
      if (a + k + 1 < count && equal(a + k, a + k + 1)) break;
      ++k;
    }
    out.push_back(static_cast<std::uint8_t>(k - 1));
    out.insert(out.end(), pixel(a), pixel(a) + k * size);
    a += k;
  }
}

}  // namespace

void append_tga_rle(Bytes& out, const std::uint8_t* pixels, std::uint64_t count, std::uint32_t pixel_size) {
  switch (pixel_size) {
    case 1: return append_packets<1>(out, pixels, count, pixel_size);
    case 3: return append_packets<3>(out, pixels, count, pixel_size);
    case 4: return append_packets<4>(out, pixels, count, pixel_size);
    default: return append_packets<0>(out, pixels, count, pixel_size);
  }
}

Bytes compress_tga(const Bytes& bytes, const std::filesystem::path& path) {
  const DecodedTga source = decode_tga(bytes, path);
  if (bytes.size() < 3 || bytes[2] != 2 || bytes.size() != source.bytes.size())
    throw std::runtime_error("compress_tga needs an uncompressed TGA without trailing data: " + path.string());

  const std::uint32_t bpp = source.bytes_per_pixel;
  const std::uint64_t count = std::uint64_t(source.width) * source.height;
  const std::uint8_t* pixels = source.bytes.data() + source.pixel_offset;

  // Palette in order of first appearance; abandoned at the 257th colour.
  ColourIndex palette;
  Bytes palette_bytes;
  Bytes indices(count);
  bool mapped = true;
  std::uint32_t last_colour = 0;
  std::uint8_t last_index = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint8_t* p = pixels + i * bpp;
    std::uint32_t colour = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    if (bpp == 4) colour |= std::uint32_t(p[3]) << 24;
    if (i != 0 && colour == last_colour) {  // runs are common; skip the lookup
      indices[i] = last_index;
      continue;
    }
    int index = palette.find(colour);
    if (index < 0) {
      if (palette.size() == kMaxPaletteColours) {
        mapped = false;
        break;
      }
      index = palette.add(colour);
      palette_bytes.insert(palette_bytes.end(), p, p + bpp);
    }
    indices[i] = static_cast<std::uint8_t>(index);
    last_colour = colour;
    last_index = static_cast<std::uint8_t>(index);
  }

  // Room for the worst case (every pixel in a one-pixel packet), so the output
  // never moves while the packets are appended.
  Bytes out;
  out.reserve(source.pixel_offset + palette_bytes.size() + count * (std::uint64_t(mapped ? 1 : bpp) + 1));
  out.assign(source.bytes.begin(), source.bytes.begin() + static_cast<std::ptrdiff_t>(source.pixel_offset));
  if (mapped) {
    const std::size_t colours = palette.size();
    out[1] = 1;
    out[2] = 9;
    out[3] = 0;
    out[4] = 0;
    out[5] = static_cast<std::uint8_t>(colours);
    out[6] = static_cast<std::uint8_t>(colours >> 8);
    out[7] = static_cast<std::uint8_t>(8 * bpp);
    out[16] = 8;
    out.insert(out.end(), palette_bytes.begin(), palette_bytes.end());
    append_tga_rle(out, indices.data(), count, 1);
  } else {
    out[2] = 10;
    append_tga_rle(out, pixels, count, bpp);
  }

  const DecodedTga check = decode_tga(out, path);
  if (check.bytes != source.bytes)
    throw std::runtime_error("compressed TGA does not reproduce its source: " + path.string());
  return out;
}

}  // namespace orvek
