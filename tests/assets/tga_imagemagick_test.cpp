// Cross-checks of the TGA reader, writer and RLE compressor against ImageMagick:
// files ImageMagick writes must load to the pixels it reports for them, and
// every file we write must read back in ImageMagick to our pixels.
//
// ImageMagick keeps the rows of a bottom-left (or right-to-left) TGA in file
// order and only records the origin as the image orientation; -auto-orient
// applies it, giving the upright picture that load_tga_texture returns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/tga.h"
#include "assets/tga_compress.h"
#include "fixtures/bytes.h"
#include "fixtures/tga.h"

namespace {

using fixtures::Bytes;
namespace fs = std::filesystem;

const char* const kConvert = "/usr/bin/convert";

// One thread per convert: the tests run many small conversions side by side.
bool have_convert() { return setenv("MAGICK_THREAD_LIMIT", "1", 1) == 0 && fs::exists(kConvert); }

void run(const std::string& command) {
  ASSERT_EQ(std::system((command + " 2>&1").c_str()), 0) << command;
}

// A picture with runs, noise and varied alpha; with `colours` > 0 it uses at
// most that many distinct colours.
std::vector<std::uint32_t> test_picture(std::uint32_t w, std::uint32_t h, std::uint32_t colours, std::uint32_t seed) {
  std::uint32_t state = seed;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < colours; ++i) palette.push_back(next() | (next() & 0xFF) << 24);
  std::vector<std::uint32_t> out;
  std::uint32_t current = 0;
  for (std::uint32_t i = 0; i < w * h; ++i) {
    if (i == 0 || next() % 4 == 0) current = colours ? palette[next() % colours] : next() ^ next() << 8;
    out.push_back(current);
  }
  return out;
}

// ARGB words as the RGBA byte stream ImageMagick's rgba: format uses.
Bytes rgba_bytes(const std::vector<std::uint32_t>& argb) {
  Bytes out;
  for (std::uint32_t p : argb) {
    out.push_back(static_cast<std::uint8_t>(p >> 16));
    out.push_back(static_cast<std::uint8_t>(p >> 8));
    out.push_back(static_cast<std::uint8_t>(p));
    out.push_back(static_cast<std::uint8_t>(p >> 24));
  }
  return out;
}

Bytes imagemagick_rgba(const fs::path& tga, const fs::path& out) {
  run(std::string(kConvert) + " '" + tga.string() + "' -auto-orient -depth 8 'rgba:" + out.string() + "'");
  return orvek::read_asset(out, 1 << 24);
}

// Writes a 37x23 picture (of at most `colours` colours, 0 for no limit) with
// ImageMagick in every TGA variant and compares our loader with ImageMagick's reading.
void check_imagemagick_variants(std::uint32_t colours) {
  fixtures::TempDir dir;
  const std::uint32_t w = 37, h = 23;
  const char* const variants[] = {
      "-type TrueColor",
      "-type TrueColorAlpha",
      "-type TrueColor -compress RLE",
      "-type TrueColorAlpha -compress RLE",
      "-type TrueColor -orient TopLeft",
      "-type TrueColorAlpha -orient TopLeft",
      "-type TrueColorAlpha -compress RLE -orient TopLeft",
      "-type Palette",
      "-type Palette -compress RLE -orient TopLeft",
  };
  const fs::path raw = dir / "source.rgba";
  fixtures::write_file(raw, rgba_bytes(test_picture(w, h, colours, 7)));
  int index = 0;
  for (const char* variant : variants) {
    const fs::path tga = dir / ("im" + std::to_string(index++) + ".tga");
    run(std::string(kConvert) + " -size 37x23 -depth 8 'rgba:" + raw.string() + "' " + variant + " '" +
        tga.string() + "'");
    const Bytes expected = imagemagick_rgba(tga, dir / "expected.rgba");
    const auto texture = orvek::load_tga_texture(tga);
    ASSERT_EQ(texture.width, w);
    ASSERT_EQ(texture.height, h);
    EXPECT_EQ(rgba_bytes(orvek::texture_pixels(texture)), expected) << colours << " colours, " << variant;
  }
}

TEST(TgaImageMagick, FilesImageMagickWritesLoadToItsPixels) {
  if (!have_convert()) GTEST_SKIP() << "ImageMagick convert not installed";
  check_imagemagick_variants(0);
}

TEST(TgaImageMagick, FewColourFilesImageMagickWritesLoadToItsPixels) {
  if (!have_convert()) GTEST_SKIP() << "ImageMagick convert not installed";
  check_imagemagick_variants(6);
}

TEST(TgaImageMagick, AllFourOriginsAgree) {
  if (!have_convert()) GTEST_SKIP() << "ImageMagick convert not installed";
  fixtures::TempDir dir;
  const std::vector<std::uint32_t> picture = test_picture(5, 3, 0, 5);
  Bytes data;
  for (std::uint32_t p : picture) {
    Bytes px = fixtures::tga_pixel(p, 4);
    data.insert(data.end(), px.begin(), px.end());
  }
  for (std::uint8_t descriptor : {0x08, 0x18, 0x28, 0x38}) {
    fixtures::TgaHeader hd;
    hd.width = 5;
    hd.height = 3;
    hd.descriptor = descriptor;
    const fs::path tga = dir / ("origin" + std::to_string(descriptor) + ".tga");
    fixtures::write_file(tga, fixtures::tga_file(hd, {}, {}, data));
    EXPECT_EQ(rgba_bytes(orvek::texture_pixels(orvek::load_tga_texture(tga))), imagemagick_rgba(tga, dir / "e.rgba"))
        << int(descriptor);
  }
}

TEST(TgaImageMagick, FilesWeWriteReadBackInImageMagick) {
  if (!have_convert()) GTEST_SKIP() << "ImageMagick convert not installed";
  fixtures::TempDir dir;
  struct Case { std::uint32_t w, h, colours; };
  const Case cases[] = {{37, 23, 0}, {37, 23, 6}, {1, 1, 0}, {200, 3, 256}, {16, 17, 257}};
  int index = 0;
  for (const auto& c : cases) {
    orvek::SceneTexture texture;
    texture.width = c.w;
    texture.height = c.h;
    texture.pixels = orvek::make_texture_pixels(test_picture(c.w, c.h, c.colours, 11 + index));
    const Bytes expected = rgba_bytes(orvek::texture_pixels(texture));

    const Bytes plain = orvek::encode_tga_texture(texture);
    const fs::path plain_path = dir / ("plain" + std::to_string(index) + ".tga");
    fixtures::write_file(plain_path, plain);
    EXPECT_EQ(imagemagick_rgba(plain_path, dir / "back.rgba"), expected) << "plain " << index;

    const Bytes packed = orvek::compress_tga(plain, plain_path);
    const fs::path packed_path = dir / ("packed" + std::to_string(index) + ".tga");
    fixtures::write_file(packed_path, packed);
    EXPECT_EQ(imagemagick_rgba(packed_path, dir / "back.rgba"), expected) << "RLE type " << int(packed[2]) << ' ' << index;
    ++index;
  }
}

TEST(TgaImageMagick, CompressedImageMagickFilesReadBackInImageMagick) {
  // 24-bit and bottom-left sources go through the compressor as they are stored.
  if (!have_convert()) GTEST_SKIP() << "ImageMagick convert not installed";
  fixtures::TempDir dir;
  const fs::path raw = dir / "src.rgba";
  fixtures::write_file(raw, rgba_bytes(test_picture(37, 23, 0, 3)));
  int index = 0;
  for (const char* variant : {"-type TrueColor", "-type TrueColorAlpha", "-type TrueColor -orient TopLeft"}) {
    const fs::path tga = dir / ("src" + std::to_string(index) + ".tga");
    run(std::string(kConvert) + " -size 37x23 -depth 8 'rgba:" + raw.string() + "' " + variant + " '" + tga.string() + "'");
    const Bytes expected = imagemagick_rgba(tga, dir / "expected.rgba");
    const fs::path packed = dir / ("packed" + std::to_string(index) + ".tga");
    fixtures::write_file(packed, orvek::compress_tga(orvek::read_asset(tga, 1 << 24), tga));
    EXPECT_EQ(imagemagick_rgba(packed, dir / "back.rgba"), expected) << variant;
    ++index;
  }
}

}  // namespace
