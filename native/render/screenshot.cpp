/*
 * Turns a frame of 32-bit pixels into an uncompressed 24-bit BMP held in memory and writes it to a
 * path that must not exist yet. The path is checked before the image is built, so a name already
 * taken costs no conversion. Both ways of finding the file there end in the same error text.
 */
#include <stdexcept>

#include "platform/create_new_file.h"
#include "render/scene_raster.h"

namespace orvek {

namespace {

// Low byte first, as BMP stores its numbers; the 32-bit writer builds on this by putting its low
// half first.
void bmp_put_u16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void bmp_put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  bmp_put_u16(out, v & 0xFFFF);
  bmp_put_u16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> bmp_image(const std::vector<std::uint32_t>& pixels, std::int32_t width,
                                    std::int32_t height) {
  const std::uint32_t w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
  // BMP rows fill whole groups of four bytes: a width of 5 needs 15 bytes and takes 16.
  const std::uint32_t row = (w * 3 + 3) / 4 * 4;
  const std::uint32_t image = row * h;
  std::vector<std::uint8_t> out;
  out.reserve(54 + image);
  // File header, then the 40-byte information header: positive height means
  // the rows are stored bottom-up.
  out.push_back('B');
  out.push_back('M');
  bmp_put_u32(out, 54 + image);
  bmp_put_u32(out, 0);
  bmp_put_u32(out, 54);
  bmp_put_u32(out, 40);
  bmp_put_u32(out, w);
  bmp_put_u32(out, h);
  bmp_put_u16(out, 1);
  bmp_put_u16(out, 24);
  bmp_put_u32(out, 0);
  bmp_put_u32(out, image);
  bmp_put_u32(out, 2835);  // 72 dots per inch
  bmp_put_u32(out, 2835);
  bmp_put_u32(out, 0);
  bmp_put_u32(out, 0);
  // Starts at the last row to match the positive height in the header. The low byte goes out first
  // as blue, and the top byte, alpha, is dropped.
  for (std::uint32_t y = h; y-- > 0;) {
    const std::size_t start = out.size();
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t p = pixels[std::size_t(y) * w + x];
      out.push_back(static_cast<std::uint8_t>(p));
      out.push_back(static_cast<std::uint8_t>(p >> 8));
      out.push_back(static_cast<std::uint8_t>(p >> 16));
    }
    // Zeroes the padding up to the row size counted in the header.
    out.resize(start + row, 0);
  }
  return out;
}

void write_screenshot(const SceneRaster& raster, const std::filesystem::path& path) {
  // A failing status query throws the file system's own error for "exists".
  if (std::filesystem::exists(path)) throw std::runtime_error("screenshot already exists");
  const std::vector<std::uint8_t> image = bmp_image(raster.color, raster.width, raster.height);
  try {
    create_new_file(path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
  } catch (const FileWriteError& e) {
    // Covers a file that appeared after the check above.
    if (e.step() == FileWriteStep::exists) throw std::runtime_error("screenshot already exists");
    throw std::runtime_error("cannot write screenshot");
  }
}

}  // namespace orvek
