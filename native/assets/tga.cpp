/*
 * Converts TGA files into one uncompressed true-colour layout and from there into upright ARGB
 * textures, and writes textures back as 32-bit TGA. decode_tga does the format work: it validates
 * the header, expands packets or palette indices and rewrites the header to match, leaving the
 * pixel order alone; load_tga_texture then applies the orientation kept in the descriptor. Packet
 * streams are walked twice, once to check and once to write. Bad input is reported by exception,
 * while the directory check returns its finding as text.
 */
#include "assets/tga.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "assets/fs_error.h"

namespace orvek {
namespace {

[[noreturn]] void throw_unsupported(const std::filesystem::path& path) {
  throw std::runtime_error("texture must be RGB/RGBA or 8-bit colour-mapped TGA: " + path.string());
}

// Walks the packets that expand into output_size bytes, checking each as
// tga_rle_decode specifies, and copies them into out unless it is null. The
// walk only reads the input, so a stream can be checked whole before the
// output is allocated: a header may claim an 8192 x 8192 image that the
// bytes after it cannot hold.
void walk_rle_packets(AssetView view, std::uint64_t start, std::uint8_t* out, std::uint64_t output_size,
                      std::uint32_t value_size, const std::filesystem::path& path) {
  std::uint64_t written = 0;
  std::uint64_t p = start;
  // Every packet writes at least one value, so the loop ends after at most
  // output_size / value_size packets.
  while (written < output_size) {
    const std::uint8_t header = view.u8(p);
    // The low seven bits hold the count less one, so a packet covers 1 to 128 values. For example,
    // 0x82 with value_size 3 is a run of 3 values: 4 input bytes give 9 output bytes.
    const std::uint64_t count = (header & 0x7Fu) + 1;
    const std::uint64_t packet_bytes = count * value_size;
    // Comparing with the space left cannot wrap, since written never passes output_size. It also
    // means the last packet must end exactly where the image ends.
    if (packet_bytes > output_size - written)
      throw std::runtime_error("RLE TGA packet exceeds the image: " + path.string());
    if (header & 0x80u) {
      view.check(p + 1, value_size);
      if (out) {
        const std::uint8_t* value = view.data + p + 1;
        for (std::uint64_t i = 0; i < count; ++i) std::memcpy(out + written + i * value_size, value, value_size);
      }
      p += 1 + value_size;
    } else {
      view.check(p + 1, packet_bytes);
      if (out) std::memcpy(out + written, view.data + p + 1, packet_bytes);
      p += 1 + packet_bytes;
    }
    written += packet_bytes;
  }
}

}  // namespace

Bytes tga_rle_decode(AssetView view, std::uint64_t start, std::uint64_t output_size, std::uint32_t value_size,
                     const std::filesystem::path& path) {
  walk_rle_packets(view, start, nullptr, output_size, value_size, path);
  Bytes out(output_size, 0);
  walk_rle_packets(view, start, out.data(), output_size, value_size, path);
  return out;
}

DecodedTga decode_tga(const Bytes& bytes, const std::filesystem::path& path) {
  const AssetView view(bytes);
  view.check(0, kTgaHeaderSize);
  const std::uint32_t id_length = view.u8(0);
  const std::uint32_t map_type = view.u8(1);
  const std::uint32_t image_type = view.u8(2);
  const std::uint32_t map_first = view.u16(3);
  const std::uint32_t map_length = view.u16(5);
  const std::uint32_t map_entry_bits = view.u8(7);
  const std::uint32_t width = view.u16(12);
  const std::uint32_t height = view.u16(14);
  const std::uint32_t depth = view.u8(16);
  const std::uint32_t descriptor = view.u8(17);

  if (width == 0 || width > kTgaMaxDimension || height == 0 || height > kTgaMaxDimension)
    throw std::runtime_error("TGA dimensions outside 1..8192");
  // Bits 6 and 7 select interleaving, so 64 and above are refused. Bits 4 and 5 give the
  // orientation and pass through untouched.
  if (descriptor > 63) throw std::runtime_error("interleaved TGA is unsupported");

  const std::uint64_t pixel_count = std::uint64_t(width) * height;
  const std::uint64_t data_offset = kTgaHeaderSize + id_length;

  DecodedTga out;
  out.width = width;
  out.height = height;
  out.descriptor = descriptor;
  out.pixel_offset = data_offset;

  if (image_type == 2 || image_type == 10) {
    if (map_type != 0 || (depth != 24 && depth != 32)) throw_unsupported(path);
    const std::uint32_t bpp = depth / 8;
    const std::uint64_t pixel_bytes = pixel_count * bpp;
    out.bytes_per_pixel = bpp;
    if (image_type == 2) {
      view.check(data_offset, pixel_bytes);
      // Copying stops at the last pixel, so bytes after the image are dropped. compress_tga
      // detects trailing data by this difference in size.
      out.bytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(data_offset + pixel_bytes));
    } else {
      // The packets are checked before the output is allocated, then expand
      // straight into place; once they are read, the header and ID before
      // them are known to be inside the input.
      walk_rle_packets(view, data_offset, nullptr, pixel_bytes, bpp, path);
      out.bytes.resize(data_offset + pixel_bytes);
      walk_rle_packets(view, data_offset, out.bytes.data() + data_offset, pixel_bytes, bpp, path);
      std::memcpy(out.bytes.data(), bytes.data(), data_offset);
    }
  } else if (image_type == 1 || image_type == 9) {
    // Indices are single bytes, so the palette must end by entry 256: map_first 16 with 240
    // entries is accepted, with 241 it is refused.
    if (map_type != 1 || depth != 8 || (map_entry_bits != 24 && map_entry_bits != 32) || map_length < 1 ||
        map_first + map_length > 256)
      throw_unsupported(path);
    const std::uint32_t bpp = map_entry_bits / 8;
    out.bytes_per_pixel = bpp;
    const std::uint64_t map_bytes = std::uint64_t(map_length) * bpp;
    view.check(data_offset, map_bytes);
    const std::uint8_t* map = view.data + data_offset;
    const std::uint64_t index_offset = data_offset + map_bytes;

    // Declared outside the branch because indices may point into it until the expansion loop is
    // done.
    Bytes rle_indices;
    const std::uint8_t* indices;
    if (image_type == 1) {
      view.check(index_offset, pixel_count);
      indices = view.data + index_offset;
    } else {
      rle_indices = tga_rle_decode(view, index_offset, pixel_count, 1, path);
      indices = rle_indices.data();
    }

    // The colour map is not carried over: pixels start right after the image ID, where the input
    // had its map.
    out.bytes.resize(data_offset + pixel_count * bpp);
    std::memcpy(out.bytes.data(), bytes.data(), data_offset);
    std::uint8_t* dst = out.bytes.data() + data_offset;
    for (std::uint64_t i = 0; i < pixel_count; ++i) {
      const std::uint32_t index = indices[i];
      // Stored indices count from map_first. With map_first 16 and a 24-bit map, index 18 takes
      // entry 2, at byte 6 of the map; index 15 would lie before the map and throws.
      if (index < map_first || index >= map_first + map_length)
        throw std::runtime_error("colour-mapped TGA index outside its palette: " + path.string());
      const std::uint8_t* entry = map + std::uint64_t(index - map_first) * bpp;
      for (std::uint32_t b = 0; b < bpp; ++b) *dst++ = entry[b];
    }
  } else {
    throw_unsupported(path);
  }

  // Done for every accepted kind, so that the header agrees with the pixels now behind it and the
  // result can itself be decoded as type 2. Size and descriptor bytes stay as the input had them.
  out.bytes[1] = 0;
  out.bytes[2] = 2;
  for (int i = 3; i <= 7; ++i) out.bytes[i] = 0;
  out.bytes[16] = static_cast<std::uint8_t>(out.bytes_per_pixel * 8);
  return out;
}

Bytes read_tga_uncompressed(const std::filesystem::path& path) {
  Bytes bytes = read_asset(path, kMaxTgaFileBytes);
  const AssetView view(bytes);
  view.check(0, kTgaHeaderSize);
  // Returned byte for byte, including anything after the pixels, whereas the other kinds end at
  // their last pixel.
  if (view.u8(2) == 2) return bytes;
  return decode_tga(bytes, path).bytes;
}

SceneTexture load_tga_texture(const std::filesystem::path& path) {
  const DecodedTga tga = decode_tga(read_asset(path, kMaxTgaFileBytes), path);
  const std::uint32_t width = tga.width;
  const std::uint32_t height = tga.height;
  const std::uint32_t bpp = tga.bytes_per_pixel;
  // A set bit 5 means the first stored row is the top one; a clear bit means the bottom one. Bit 4
  // does the same for columns, set meaning right to left.
  const bool top_down = tga.descriptor & 0x20;
  const bool right_to_left = tga.descriptor & 0x10;

  SceneTexture texture;
  texture.width = width;
  texture.height = height;
  texture_pixels_mut(texture).resize(std::uint64_t(width) * height);
  const std::uint8_t* src = tga.bytes.data() + tga.pixel_offset;
  for (std::uint32_t i = 0; i < height; ++i) {
    // The source is read strictly in order and only the destination moves: in a bottom-up image of
    // 4 rows, stored row 0 lands in row 3.
    const std::uint64_t row = top_down ? i : height - 1 - i;
    for (std::uint32_t j = 0; j < width; ++j, src += bpp) {
      const std::uint64_t column = right_to_left ? width - 1 - j : j;
      const std::uint32_t alpha = bpp == 4 ? src[3] : 0xFFu;
      // Pixels are stored blue first, so the bytes 10 20 30 (hex) of a 24-bit pixel become
      // 0xFF302010, opaque for want of an alpha byte.
      const std::uint32_t argb = alpha << 24 | std::uint32_t(src[2]) << 16 | std::uint32_t(src[1]) << 8 | src[0];
      // Every pixel goes through the one writer, so the revision counts each write.
      texture_pixels_mut(texture)[row * width + column] = argb;
    }
  }
  return texture;
}

Bytes encode_tga_texture(const SceneTexture& texture) {
  const std::uint32_t width = texture.width;
  const std::uint32_t height = texture.height;
  const TexturePixels& pixels = texture_pixels(texture);
  // The limits match those of decode_tga, so an exported file can be read back, and the pixel
  // count must fill the image exactly.
  if (width == 0 || width > kTgaMaxDimension || height == 0 || height > kTgaMaxDimension ||
      pixels.size() != std::uint64_t(width) * height)
    throw std::runtime_error("invalid exported texture");

  Bytes out(kTgaHeaderSize + 4 * pixels.size(), 0);
  out[2] = 2;
  // Sizes are little-endian: a width of 640 (0x0280) is written as 0x80, 0x02.
  out[12] = static_cast<std::uint8_t>(width);
  out[13] = static_cast<std::uint8_t>(width >> 8);
  out[14] = static_cast<std::uint8_t>(height);
  out[15] = static_cast<std::uint8_t>(height >> 8);
  out[16] = 32;
  out[17] = 0x28;  // top-to-bottom rows, 8 alpha bits
  std::uint8_t* dst = out.data() + kTgaHeaderSize;
  for (const std::uint32_t argb : pixels) {
    *dst++ = static_cast<std::uint8_t>(argb);
    *dst++ = static_cast<std::uint8_t>(argb >> 8);
    *dst++ = static_cast<std::uint8_t>(argb >> 16);
    *dst++ = static_cast<std::uint8_t>(argb >> 24);
  }
  return out;
}

std::string check_texture_directory(const std::filesystem::path& data_root) {
  const std::filesystem::path dir = data_root / "textures";
  if (!std::filesystem::is_directory(fs_status(dir))) return "no textures/";

  std::optional<std::filesystem::path> first;
  fs_for_each_entry_recursive(dir, [&](const std::filesystem::directory_entry& entry) {
    if (!std::filesystem::is_regular_file(fs_entry_status(entry))) return;
    const std::filesystem::path& p = entry.path();
    if (p.extension() != ".tga") return;
    // Keeps the smallest path, since directory traversal has no set order and the answer should
    // not depend on it. The extension test above is case-sensitive, so ".TGA" is passed over.
    if (!first || p < *first) first = p;
  });
  if (!first) return "no TGA files";

  std::ifstream in(*first, std::ios::binary);
  char head[3];
  if (!in || !in.read(head, 3)) return "unreadable TGA";
  // The third header byte is the image type, so three bytes are enough. The cast matters where
  // char is signed: type 200 would otherwise show as -56.
  switch (static_cast<std::uint8_t>(head[2])) {
    case 1: return "colour-mapped TGA";
    case 2: return "uncompressed TGA";
    case 9: return "colour-mapped RLE TGA";
    case 10: return "RLE TGA";
    default: return "TGA type " + std::to_string(static_cast<std::uint8_t>(head[2]));
  }
}

}  // namespace orvek
