#include "assets/tga_compress.h"

#include <cstring>
#include <map>
#include <stdexcept>

#include "assets/tga.h"

namespace orvek {
namespace {

constexpr std::uint64_t kMaxPacketPixels = 128;
constexpr std::size_t kMaxPaletteColours = 256;

}  // namespace

void append_tga_rle(Bytes& out, const std::uint8_t* pixels, std::uint64_t count, std::uint32_t pixel_size) {
  auto pixel = [&](std::uint64_t i) { return pixels + i * pixel_size; };
  auto equal = [&](std::uint64_t i, std::uint64_t j) { return std::memcmp(pixel(i), pixel(j), pixel_size) == 0; };

  std::uint64_t a = 0;
  while (a < count) {
    std::uint64_t run = 1;
    while (run < kMaxPacketPixels && a + run < count && equal(a + run, a)) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
      out.insert(out.end(), pixel(a), pixel(a) + pixel_size);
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
    out.insert(out.end(), pixel(a), pixel(a) + k * pixel_size);
    a += k;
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
  std::map<std::uint32_t, std::uint8_t> palette;
  Bytes palette_bytes;
  Bytes indices(count);
  bool mapped = true;
  std::uint32_t last_colour = 0;
  std::uint8_t last_index = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint8_t* p = pixels + i * bpp;
    std::uint32_t colour = 0;
    for (std::uint32_t b = 0; b < bpp; ++b) colour |= std::uint32_t(p[b]) << (8 * b);
    if (i != 0 && colour == last_colour) {  // runs are common; skip the map lookup
      indices[i] = last_index;
      continue;
    }
    auto found = palette.find(colour);
    if (found == palette.end()) {
      if (palette.size() == kMaxPaletteColours) {
        mapped = false;
        break;
      }
      found = palette.emplace(colour, static_cast<std::uint8_t>(palette.size())).first;
      palette_bytes.insert(palette_bytes.end(), p, p + bpp);
    }
    indices[i] = found->second;
    last_colour = colour;
    last_index = found->second;
  }

  Bytes out(source.bytes.begin(), source.bytes.begin() + static_cast<std::ptrdiff_t>(source.pixel_offset));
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
