/*
 * Checks TGA run-length compression at two levels: the packets written for plain pixel bytes, and
 * whole files turned into colour-mapped or true-colour RLE images. Small inputs are compared byte
 * for byte with a hand-built file, larger ones by header bytes and by decoding the result back to
 * the exact input. The last test pins down the error text for input the compressor refuses.
 */
#include "assets/tga_compress.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "assets/tga.h"
#include "fixtures/expect.h"
#include "fixtures/bytes.h"
#include "fixtures/tga.h"

namespace {

using fixtures::Bytes;
using fixtures::TgaHeader;
using fixtures::tga_file;

using fixtures::error_of;

// The byte count must be a multiple of pixel_size, since the division would drop a partial pixel.
Bytes packets(const Bytes& pixels, std::uint32_t pixel_size) {
  Bytes out;
  orvek::append_tga_rle(out, pixels.data(), pixels.size() / pixel_size, pixel_size);
  return out;
}

// A packet header holds the count minus one in its low seven bits, and the high bit marks a run,
// so 0x81 is a run of two and 0x02 is three literal pixels. A packet covers at most 128 pixels.
TEST(AppendTgaRle, PacketShapes) {
  const std::uint8_t A = 0xA0, B = 0xB0, C = 0xC0;
  Bytes ascending130;
  for (int i = 0; i < 130; ++i) ascending130.push_back(static_cast<std::uint8_t>(i));
  Bytes raw128_then_2 = {0x7F};
  raw128_then_2.insert(raw128_then_2.end(), ascending130.begin(), ascending130.begin() + 128);
  raw128_then_2.insert(raw128_then_2.end(), {0x01, 128, 129});

  struct Case { const char* what; Bytes pixels; Bytes expected; };
  // 300 equal pixels split into 128 + 128 + 44, and 44 gives 0x80 | 43 = 0xAB. With 129 equal
  // pixels the one left over is no longer a run, so it joins the following B in a raw packet.
  const Case cases[] = {
      {"one pixel", {A}, {0x00, A}},
      {"A B B", {A, B, B}, {0x00, A, 0x81, B}},
      {"A B C", {A, B, C}, {0x02, A, B, C}},
      {"A A B", {A, A, B}, {0x81, A, 0x00, B}},
      {"300 equal", Bytes(300, A), {0xFF, A, 0xFF, A, 0xAB, A}},
      {"129 equal then one", [&] { Bytes b(129, A); b.push_back(B); return b; }(), {0xFF, A, 0x01, A, B}},
      {"130 distinct", ascending130, raw128_then_2},
      {"nothing", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(packets(c.pixels, 1), c.expected) << c.what;

  // Pixels of several bytes compare as a whole.
  EXPECT_EQ(packets({1, 2, 3, 1, 2, 3, 1, 2, 4}, 3), (Bytes{0x81, 1, 2, 3, 0x00, 1, 2, 4}));
}

TEST(CompressTga, OnePixelBecomesColourMapped) {
  const Bytes in = fixtures::tga_exported(1, 1, {0x80112233});
  TgaHeader hd;
  hd.map_type = 1;
  hd.image_type = 9;
  hd.map_length = 1;
  hd.map_entry_bits = 32;
  hd.depth = 8;
  hd.descriptor = 0x28;
  // The palette entry is stored as blue, green, red, alpha; then one raw packet carries index 0.
  // Four pixel bytes become six, so the colour-mapped form is chosen even where it does not save
  // space.
  EXPECT_EQ(orvek::compress_tga(in, "t.tga"), tga_file(hd, {}, {0x33, 0x22, 0x11, 0x80}, {0x00, 0x00}));
}

TEST(CompressTga, PaletteLimitIs256Colours) {
  for (std::uint32_t colours : {256u, 257u}) {
    std::vector<std::uint32_t> argb;
    // Values 0 to 255 give distinct greys. For i = 256 the product carries into the alpha byte,
    // already 0xFF, and leaves 0xFF010100, which is not a grey and so is the 257th colour.
    for (std::uint32_t i = 0; i < colours; ++i) argb.push_back(0xFF000000 | i * 0x010101);
    argb.push_back(0xFF000000);  // a repeat adds no colour
    const Bytes in = fixtures::tga_exported(static_cast<std::uint16_t>(argb.size()), 1, argb);
    const Bytes out = orvek::compress_tga(in, "t.tga");
    if (colours == 256) {
      EXPECT_EQ(out[1], 1);
      EXPECT_EQ(out[2], 9);
      // Bytes 5 and 6 are the little-endian palette length, 0x0100 = 256; the highest index, 255,
      // still fits the 8-bit depth in byte 16.
      EXPECT_EQ(out[5], 0x00);
      EXPECT_EQ(out[6], 0x01);
      EXPECT_EQ(out[7], 32);
      EXPECT_EQ(out[16], 8);
    } else {
      EXPECT_EQ(out[1], 0);
      EXPECT_EQ(out[2], 10);
      EXPECT_EQ(out[16], 32);
    }
    // The decoder hands back the uncompressed file form, so header and pixels are both compared
    // with the input.
    EXPECT_EQ(orvek::decode_tga(out, "t.tga").bytes, in) << colours;
  }
}

TEST(CompressTga, PaletteIndicesFollowFirstAppearance) {
  // 24-bit: colours C, A, C, B get indices 0, 1, 0, 2.
  TgaHeader in_hd;
  in_hd.width = 4;
  in_hd.depth = 24;
  const Bytes in = tga_file(in_hd, {}, {}, {3, 3, 3, 1, 1, 1, 3, 3, 3, 2, 2, 2});
  TgaHeader hd = in_hd;
  hd.map_type = 1;
  hd.image_type = 9;
  hd.map_length = 3;
  hd.map_entry_bits = 24;
  hd.depth = 8;
  // The palette keeps the order 3, 1, 2 and is not sorted. No neighbouring indices are equal, so
  // all four go into one raw packet with header 0x03.
  EXPECT_EQ(orvek::compress_tga(in, "t.tga"), tga_file(hd, {}, {3, 3, 3, 1, 1, 1, 2, 2, 2}, {0x03, 0, 1, 0, 2}));
}

TEST(CompressTga, ImageIdAndDescriptorPassThrough) {
  TgaHeader in_hd;
  in_hd.id_length = 4;
  in_hd.width = 2;
  in_hd.height = 1;
  in_hd.x_origin = 5;
  in_hd.depth = 32;
  in_hd.descriptor = 0x18;  // right-to-left, 8 alpha bits, bottom-up
  // Both pixels have the same bytes, so they share one palette entry.
  const Bytes in = tga_file(in_hd, {'n', 'a', 'm', 'e'}, {}, {1, 2, 3, 4, 1, 2, 3, 4});
  const Bytes out = orvek::compress_tga(in, "t.tga");
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[16], 8);  // two colours: colour-mapped
  EXPECT_EQ(Bytes(out.begin() + 8, out.begin() + 16), Bytes(in.begin() + 8, in.begin() + 16));  // origin, size
  // Byte 16 is left out of both ranges because the depth changes from 32 to 8. The ID follows the
  // 18-byte header directly, ahead of the palette.
  EXPECT_EQ(Bytes(out.begin() + 17, out.begin() + 22), Bytes(in.begin() + 17, in.begin() + 22));  // descriptor, ID
  EXPECT_EQ(orvek::decode_tga(out, "t.tga").bytes, in);
}

TEST(CompressTga, TrueColourRunsForManyColours) {
  std::vector<std::uint32_t> argb;
  // Each colour fills two neighbouring pixels. From i = 512 on the product wraps past the grey
  // range and half of the pairs give new colours, 278 in total, which is too many for a palette.
  for (std::uint32_t i = 0; i < 600; ++i) argb.push_back(0xFF000000 | (i / 2) * 0x010101 | (i / 512));
  const Bytes in = fixtures::tga_exported(30, 20, argb);
  const Bytes out = orvek::compress_tga(in, "t.tga");
  EXPECT_EQ(out[2], 10);
  // Without an ID or palette, byte 18 is the first packet header.
  EXPECT_EQ(out[18], 0x81);  // the first two pixels are equal
  EXPECT_EQ(orvek::decode_tga(out, "t.tga").bytes, in);
}

TEST(CompressTga, Refusals) {
  const std::string needs = "compress_tga needs an uncompressed TGA without trailing data: t.tga";
  TgaHeader rle;
  rle.image_type = 10;
  TgaHeader mapped;
  mapped.map_type = 1;
  mapped.image_type = 1;
  mapped.map_length = 1;
  mapped.map_entry_bits = 24;
  mapped.depth = 8;
  Bytes with_footer = fixtures::tga_exported(1, 1, {0xFFFFFFFF});
  const Bytes footer = fixtures::tga_footer();
  with_footer.insert(with_footer.end(), footer.begin(), footer.end());
  // Too wide and also without pixel data: the dimension message must come first, ahead of the
  // compressor's own refusal.
  TgaHeader wide;
  wide.width = 9000;

  struct Case { const char* what; Bytes file; std::string error; };
  const Case cases[] = {
      {"RLE input", tga_file(rle, {}, {}, {0x80, 1, 2, 3, 4}), needs},
      {"colour-mapped input", tga_file(mapped, {}, {1, 2, 3}, {0}), needs},
      {"footer", with_footer, needs},
      {"one stray byte", [] { Bytes b = fixtures::tga_exported(1, 1, {1}); b.push_back(0); return b; }(), needs},
      {"decoder error first", tga_file(wide, {}, {}, {}), "TGA dimensions outside 1..8192"},
      {"short header", Bytes(2, 0), "binary field outside asset: offset 0, bytes 18, asset size 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of([&] { orvek::compress_tga(c.file, "t.tga"); }), c.error) << c.what;
}

}  // namespace
