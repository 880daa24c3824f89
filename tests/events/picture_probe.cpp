// Applies the screen fade or the door's fade overlay to a BMP picture, for the
// Python picture check (picture_check.py). Usage:
//   picture-probe fade IN OUT A R G B      current fade colour, floats as hex bits
//   picture-probe overlay IN OUT COLOR T   overlay colour 0xAARRGGBB, rate as hex float bits
// Reads and writes uncompressed 24-bit BMPs (bottom-up rows of BGR, padded to 4 bytes).
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "events/door_overlay.h"
#include "events/screen_fade.h"

namespace {

struct Picture {
  std::int32_t width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, top row first
};

// Assembles a little-endian word: bytes 36 00 00 00 give 0x36 = 54. The top byte is widened to
// unsigned before its shift, since a byte of 0x80 or more moved up 24 places would not fit a
// signed int.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  if (at + 4 > b.size()) throw std::runtime_error("short BMP");
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

Picture read_bmp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that can't be opened leaves b empty and ends here too. The 54-byte minimum also covers
  // the unchecked reads of b[28] and b[29] below.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') throw std::runtime_error("not a BMP: " + path);
  const std::uint32_t data = le32(b, 10);
  Picture p;
  p.width = static_cast<std::int32_t>(le32(b, 18));
  p.height = static_cast<std::int32_t>(le32(b, 22));
  if ((b[28] | b[29] << 8) != 24 || le32(b, 30) != 0) throw std::runtime_error("only 24-bit BMPs");
  // Rounds the row's bytes up to a multiple of 4: width 5 has 15 bytes, and (15 + 3) & ~3 = 16.
  const std::size_t stride = (std::size_t(p.width) * 3 + 3) & ~std::size_t(3);
  p.pixels.resize(std::size_t(p.width) * p.height);
  for (std::int32_t y = 0; y < p.height; ++y) {
    // Row 0 of the picture is the last one stored: with height 3, y = 0 reads stored row 2 and y =
    // 2 reads stored row 0.
    const std::size_t row = data + stride * std::size_t(p.height - 1 - y);
    for (std::int32_t x = 0; x < p.width; ++x) {
      const std::size_t at = row + 3 * std::size_t(x);
      // The data offset and the size both come from the file, so each pixel is checked; missing
      // padding after the last row is accepted.
      if (at + 3 > b.size()) throw std::runtime_error("short BMP");
      p.pixels[std::size_t(y) * p.width + x] = 0xFF000000u | b[at + 2] << 16 | b[at + 1] << 8 | b[at];
    }
  }
  return p;
}

void write_bmp(const std::string& path, const Picture& p) {
  const std::size_t stride = (std::size_t(p.width) * 3 + 3) & ~std::size_t(3);
  const std::uint32_t image = static_cast<std::uint32_t>(stride * p.height);
  // The zero fill supplies the row padding and the header fields not set below, among them the
  // compression word at 30 that read_bmp requires to be 0.
  std::vector<std::uint8_t> b(54 + image, 0);
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  // Pixels start after the 14-byte file header and the 40-byte info header.
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(p.width));
  put32(22, static_cast<std::uint32_t>(p.height));
  b[26] = 1;
  b[28] = 24;
  put32(34, image);
  for (std::int32_t y = 0; y < p.height; ++y) {
    const std::size_t row = 54 + stride * std::size_t(p.height - 1 - y);
    for (std::int32_t x = 0; x < p.width; ++x) {
      const std::uint32_t px = p.pixels[std::size_t(y) * p.width + x];
      // Alpha is dropped here, so a change to it by the fade or overlay doesn't reach the output.
      b[row + 3 * x] = px & 0xFF;
      b[row + 3 * x + 1] = px >> 8 & 0xFF;
      b[row + 3 * x + 2] = px >> 16 & 0xFF;
    }
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Copies the bit pattern, so 3F800000 gives exactly 1.0 with no decimal rounding. Text that isn't
// hex makes stoul throw, which main turns into exit code 1.
float float_of(const char* hex) {
  const std::uint32_t bits = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string op = argc > 1 ? argv[1] : "";
    if (op == "fade" && argc == 8) {
      Picture p = read_bmp(argv[2]);
      orvek::ScreenFade fade;
      // Sets A, R, G, B directly as the current colour, without start() or step().
      for (int c = 0; c < 4; ++c) fade.current[c] = float_of(argv[4 + c]);
      fade.apply(p.pixels.data(), p.width, p.height);
      write_bmp(argv[3], p);
      return 0;
    }
    if (op == "overlay" && argc == 6) {
      Picture p = read_bmp(argv[2]);
      orvek::door_fade_overlay(p.pixels.data(), p.pixels.size(),
                               static_cast<std::uint32_t>(std::stoul(argv[4], nullptr, 16)), float_of(argv[5]));
      write_bmp(argv[3], p);
      return 0;
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  // Reached on an unknown operation or a wrong argument count; exit code 2 keeps this apart from a
  // failed run's 1.
  std::cerr << "usage: picture-probe fade IN OUT A R G B | overlay IN OUT COLOR T\n";
  return 2;
}
