/*
 * Builds small TGA files byte by byte and checks what the decoder, the texture loader, the writer
 * and the directory check make of them. true_colour and colour_mapped fill in a header, and
 * tga_file joins it with image ID, colour map and pixel data. The result goes to decode_tga from
 * memory, or through a temporary directory to the functions that take a path. Decoded images are
 * compared as TGA bytes, loaded ones as upright ARGB words. Refusals are compared by their full
 * message, so wording, offsets and sizes in those messages are held fixed too.
 */
#include "assets/tga.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fixtures/expect.h"
#include "fixtures/bytes.h"
#include "fixtures/tga.h"

namespace {

using fixtures::Bytes;
using fixtures::TgaHeader;
using fixtures::tga_file;

using fixtures::error_of;

// Ends in the name handed to decode_tga, so a test that expects this message must pass "t.tga" as
// the second argument.
const std::string kUnsupported = "texture must be RGB/RGBA or 8-bit colour-mapped TGA: t.tga";

// Leaves the image type at the fixture's default; tests for other types set image_type on the
// returned header.
TgaHeader true_colour(std::uint16_t w, std::uint16_t h, std::uint8_t depth, std::uint8_t descriptor = 0) {
  TgaHeader hd;
  hd.width = w;
  hd.height = h;
  hd.depth = depth;
  hd.descriptor = descriptor;
  return hd;
}

// Leaves width and height at the fixture's defaults, which have to stay 1x1:
// IndexOutsideThePalette supplies a single index and expects 18 + 3 = 21 bytes back.
TgaHeader colour_mapped(std::uint8_t type, std::uint16_t first, std::uint16_t length, std::uint8_t entry_bits) {
  TgaHeader hd;
  hd.map_type = 1;
  hd.image_type = type;
  hd.map_first = first;
  hd.map_length = length;
  hd.map_entry_bits = entry_bits;
  hd.depth = 8;
  return hd;
}

// With no image ID and no colour map the pixels start right behind the 18-byte header, and an
// uncompressed file has to come out byte for byte as it went in.
TEST(DecodeTga, OnePixelTrueColourKeepsTheFile) {
  const Bytes file = tga_file(true_colour(1, 1, 24), {}, {}, {0x01, 0x02, 0x03});
  const auto d = orvek::decode_tga(file, "t.tga");
  EXPECT_EQ(d.bytes, file);
  EXPECT_EQ(d.width, 1u);
  EXPECT_EQ(d.height, 1u);
  EXPECT_EQ(d.bytes_per_pixel, 3u);
  EXPECT_EQ(d.descriptor, 0u);
  EXPECT_EQ(d.pixel_offset, 18u);
}

// The headers below each depart from an accepted one in a single respect, so that a refusal can be
// traced to that field.
TEST(DecodeTga, Refusals) {
  struct Case { const char* what; Bytes file; std::string error; };
  auto cm = colour_mapped(1, 0, 1, 24);
  // Entries 250 to 256 would be needed, one more than an 8-bit index can reach (250 + 7 = 257 >
  // 256). The case supplies all 7 * 3 = 21 map bytes, so the range is at fault and not the file's
  // length.
  auto cm_first250 = colour_mapped(1, 250, 7, 24);
  auto cm_length0 = colour_mapped(1, 0, 0, 24);
  auto cm_entry16 = colour_mapped(1, 0, 1, 16);
  auto cm_depth16 = cm;
  cm_depth16.depth = 16;
  auto cm_no_map_type = cm;
  cm_no_map_type.map_type = 0;
  // Image type and map type must agree both ways: here a true-colour image claims a map, while
  // cm_no_map_type is a mapped image that denies having one.
  auto tc_with_map = true_colour(1, 1, 24);
  tc_with_map.map_type = 1;
  auto grey = true_colour(1, 1, 8);
  grey.image_type = 3;
  auto rle_grey = grey;
  rle_grey.image_type = 11;
  // The truncated cases pin where reading stops. Two 24-bit pixels need 6 bytes at offset 18, but
  // the file ends at 21; two 32-bit map entries need 8 bytes, but 7 follow the header; a 3-byte
  // map moves the indices to offset 21, which is already the end.
  const Case cases[] = {
      {"short header", Bytes(17, 0), "binary field outside asset: offset 0, bytes 18, asset size 17"},
      {"width 0", tga_file(true_colour(0, 1, 24), {}, {}, {}), "TGA dimensions outside 1..8192"},
      {"width 8193", tga_file(true_colour(8193, 1, 24), {}, {}, {}), "TGA dimensions outside 1..8192"},
      {"height 0", tga_file(true_colour(1, 0, 24), {}, {}, {}), "TGA dimensions outside 1..8192"},
      {"height 8193", tga_file(true_colour(1, 8193, 24), {}, {}, {}), "TGA dimensions outside 1..8192"},
      {"interleaved", tga_file(true_colour(1, 1, 24, 0x40), {}, {}, {1, 2, 3}), "interleaved TGA is unsupported"},
      {"16-bit", tga_file(true_colour(1, 1, 16), {}, {}, {1, 2}), kUnsupported},
      {"grey", tga_file(grey, {}, {}, {1}), kUnsupported},
      {"grey RLE", tga_file(rle_grey, {}, {}, {0, 1}), kUnsupported},
      {"true colour with a map type", tga_file(tc_with_map, {}, {}, {1, 2, 3}), kUnsupported},
      {"map past 256", tga_file(cm_first250, {}, Bytes(21, 0), {250}), kUnsupported},
      {"map length 0", tga_file(cm_length0, {}, {}, {0}), kUnsupported},
      {"map entries of 16 bits", tga_file(cm_entry16, {}, {0, 0}, {0}), kUnsupported},
      {"indices of 16 bits", tga_file(cm_depth16, {}, {1, 2, 3}, {0, 0}), kUnsupported},
      {"mapped type without map", tga_file(cm_no_map_type, {}, {1, 2, 3}, {0}), kUnsupported},
      {"truncated pixels", tga_file(true_colour(2, 1, 24), {}, {}, {1, 2, 3}),
       "binary field outside asset: offset 18, bytes 6, asset size 21"},
      {"truncated map", tga_file(colour_mapped(1, 0, 2, 32), {}, Bytes(7, 0), {}),
       "binary field outside asset: offset 18, bytes 8, asset size 25"},
      {"truncated indices", tga_file(colour_mapped(1, 0, 1, 24), {}, {1, 2, 3}, {}),
       "binary field outside asset: offset 21, bytes 1, asset size 21"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of([&] { orvek::decode_tga(c.file, "t.tga"); }), c.error) << c.what;
}

// 0x3F sets both origin bits and all four alpha-count bits. The interleave bit 0x40, refused
// above, is the next one up, so this is the largest descriptor without it.
TEST(DecodeTga, DescriptorWithAllLowBitsIsAccepted) {
  const Bytes file = tga_file(true_colour(1, 1, 32, 0x3F), {}, {}, {1, 2, 3, 4});
  EXPECT_EQ(orvek::decode_tga(file, "t.tga").descriptor, 0x3Fu);
}

// A packet byte holds the pixel count minus one in its low seven bits; the top bit marks a run of
// one repeated value, otherwise that many raw values follow.
TEST(DecodeTga, RunLengthPackets) {
  auto rle = [](std::uint16_t w, std::uint16_t h, std::uint8_t depth) {
    auto hd = true_colour(w, h, depth, 0x20);
    hd.image_type = 10;
    return hd;
  };
  // 0x81: one pixel repeated twice.
  const auto two = orvek::decode_tga(tga_file(rle(2, 1, 32), {}, {}, {0x81, 1, 2, 3, 4}), "t.tga");
  EXPECT_EQ(Bytes(two.bytes.begin() + 18, two.bytes.end()), (Bytes{1, 2, 3, 4, 1, 2, 3, 4}));
  // The image type changes from 10 to 2 along with the data, otherwise the result would be read as
  // packets again.
  EXPECT_EQ(two.bytes[2], 2);

  // Packets cross rows: a raw packet of three pixels over a 2x2 image, then a run of one.
  const auto cross = orvek::decode_tga(
      tga_file(rle(2, 2, 24), {}, {}, {0x02, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0x80, 4, 4, 4, 0xEE, 0xEE}), "t.tga");
  // The raw packet fills the first row and one pixel of the second. The two 0xEE bytes stay out of
  // the result because unpacking ends once all four pixels are there.
  EXPECT_EQ(Bytes(cross.bytes.begin() + 18, cross.bytes.end()), (Bytes{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));

  struct Case { const char* what; Bytes data; std::string error; };
  // The image holds two 32-bit pixels. Raw packet 0x02 asks for three and also lacks data, yet the
  // expected error is the packet size: the count has to be checked before the values are read. A
  // packet byte at offset 18 puts its values at 19, and a complete one-pixel packet puts the next
  // one at 18 + 1 + 4 = 23.
  const Case cases[] = {
      {"run past the end", {0x82, 1, 2, 3, 4}, "RLE TGA packet exceeds the image: t.tga"},
      {"raw past the end", {0x02, 1, 2, 3, 4}, "RLE TGA packet exceeds the image: t.tga"},
      {"no packet", {}, "binary field outside asset: offset 18, bytes 1, asset size 18"},
      {"short run value", {0x81, 1, 2}, "binary field outside asset: offset 19, bytes 4, asset size 21"},
      {"short raw values", {0x01, 1, 2, 3, 4, 5}, "binary field outside asset: offset 19, bytes 8, asset size 24"},
      {"second packet missing", {0x80, 1, 2, 3, 4}, "binary field outside asset: offset 23, bytes 1, asset size 23"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(error_of([&] { orvek::decode_tga(tga_file(rle(2, 1, 32), {}, {}, c.data), "t.tga"); }), c.error)
        << c.what;
}

// Stored indices count from map_first, so with a first index of 16 the indices 17, 16, 17 pick
// entries 1, 0, 1.
TEST(DecodeTga, ColourMappedBecomesTrueColour) {
  // Type 1 with an image ID, map entries 24 bits starting at index 16, origin fields set.
  auto hd = colour_mapped(1, 16, 2, 24);
  hd.id_length = 3;
  hd.x_origin = 7;
  hd.y_origin = 9;
  hd.width = 3;
  hd.height = 1;
  hd.descriptor = 0x20;
  const Bytes file = tga_file(hd, {'a', 'b', 'c'}, {10, 11, 12, 20, 21, 22}, {17, 16, 17});
  const auto d = orvek::decode_tga(file, "t.tga");
  EXPECT_EQ(d.bytes_per_pixel, 3u);
  // 18 header bytes plus the 3-byte ID: the map no longer lies between the ID and the pixels.
  EXPECT_EQ(d.pixel_offset, 21u);
  // The map fields are cleared and the depth becomes the entry size, while ID, origin, size and
  // descriptor carry over unchanged.
  auto expected_header = hd;
  expected_header.map_type = 0;
  expected_header.image_type = 2;
  expected_header.map_first = 0;
  expected_header.map_length = 0;
  expected_header.map_entry_bits = 0;
  expected_header.depth = 24;
  EXPECT_EQ(d.bytes, tga_file(expected_header, {'a', 'b', 'c'}, {}, {20, 21, 22, 10, 11, 12, 20, 21, 22}));

  // Type 9: the same picture with its indices as run-length packets of 1-byte values, 32-bit entries.
  auto rle = colour_mapped(9, 0, 2, 32);
  rle.width = 3;
  // 0x81 repeats index 1 twice and 0x00 is a raw packet with the single index 0, which gives
  // entries 1, 1, 0. Packets count indices of one byte here, not 4-byte colours.
  const auto r = orvek::decode_tga(tga_file(rle, {}, {1, 2, 3, 4, 5, 6, 7, 8}, {0x81, 1, 0x00, 0}), "t.tga");
  EXPECT_EQ(r.bytes_per_pixel, 4u);
  EXPECT_EQ(Bytes(r.bytes.begin() + 18, r.bytes.end()), (Bytes{5, 6, 7, 8, 5, 6, 7, 8, 1, 2, 3, 4}));
  EXPECT_EQ(r.bytes[16], 32);
}

// A map of two entries starting at 16 admits just 16 and 17. Index 3 would fit a map starting at 0
// but still lies below this one, 18 is one past the end, and 15 arrives through a run packet so
// that type 9 is checked as well.
TEST(DecodeTga, IndexOutsideThePalette) {
  const std::string error = "colour-mapped TGA index outside its palette: t.tga";
  const Bytes map(6, 0);
  EXPECT_EQ(error_of([&] { orvek::decode_tga(tga_file(colour_mapped(1, 16, 2, 24), {}, map, {3}), "t.tga"); }), error);
  EXPECT_EQ(error_of([&] { orvek::decode_tga(tga_file(colour_mapped(1, 16, 2, 24), {}, map, {18}), "t.tga"); }), error);
  EXPECT_EQ(error_of([&] { orvek::decode_tga(tga_file(colour_mapped(9, 16, 2, 24), {}, map, {0x80, 15}), "t.tga"); }),
            error);
  EXPECT_EQ(orvek::decode_tga(tga_file(colour_mapped(1, 16, 2, 24), {}, map, {17}), "t.tga").bytes.size(), 21u);
}

std::vector<std::uint32_t> tga_pixels_of(const orvek::SceneTexture& t) { return orvek::texture_pixels(t); }

// The file stores blue, green, red, so 01 02 03 becomes 0x030201, and a pixel without alpha gets
// 0xFF on top.
TEST(LoadTgaTexture, OnePixelOfThreeBytes) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "t.tga", tga_file(true_colour(1, 1, 24), {}, {}, {0x01, 0x02, 0x03}));
  const auto t = orvek::load_tga_texture(dir / "t.tga");
  EXPECT_EQ(t.width, 1u);
  EXPECT_EQ(t.height, 1u);
  EXPECT_EQ(tga_pixels_of(t), (std::vector<std::uint32_t>{0xFF030201}));
  EXPECT_EQ(t.revision, 2u);  // one write to size the pixels, one per pixel
  EXPECT_TRUE(t.palette_banks.empty());
  EXPECT_EQ(t.clamp_u, 0);
  EXPECT_EQ(t.clamp_v, 0);
}

// Descriptor bit 0x20 means the first stored row is the top one, and 0x10 that the first stored
// column is the right one. Four distinct pixels make a row swap, a column mirror and both together
// give different results.
TEST(LoadTgaTexture, OriginBitsTurnTheImageUpright) {
  // File order of the four 32-bit pixels: A B (first row stored), C D.
  const std::uint32_t A = 0x11000001, B = 0x22000002, C = 0x33000003, D = 0x44000004;
  Bytes data;
  for (std::uint32_t p : {A, B, C, D}) {
    Bytes px = fixtures::tga_pixel(p, 4);
    data.insert(data.end(), px.begin(), px.end());
  }
  struct Case { std::uint8_t descriptor; std::vector<std::uint32_t> upright; };
  const Case cases[] = {
      {0x00, {C, D, A, B}},  // bottom-left origin: rows swap
      {0x08, {C, D, A, B}},  // alpha bits do not matter
      {0x20, {A, B, C, D}},  // top-left: as stored
      {0x30, {B, A, D, C}},  // top-right: columns mirror
      {0x10, {D, C, B, A}},  // bottom-right: both
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    fixtures::write_file(dir / "t.tga", tga_file(true_colour(2, 2, 32, c.descriptor), {}, {}, data));
    const auto t = orvek::load_tga_texture(dir / "t.tga");
    EXPECT_EQ(tga_pixels_of(t), c.upright) << int(c.descriptor);
    // One write for the size plus four pixels, whatever the origin.
    EXPECT_EQ(t.revision, 5u);
  }
}

// Index 1 twice, then index 0: entry 1 is the bytes 4, 5, 6 and loads as 0xFF060504.
TEST(LoadTgaTexture, ColourMappedAndRle) {
  auto hd = colour_mapped(9, 0, 2, 24);
  hd.width = 3;
  hd.descriptor = 0x20;
  fixtures::TempDir dir;
  fixtures::write_file(dir / "t.tga", tga_file(hd, {}, {1, 2, 3, 4, 5, 6}, {0x81, 1, 0x00, 0}));
  EXPECT_EQ(tga_pixels_of(orvek::load_tga_texture(dir / "t.tga")),
            (std::vector<std::uint32_t>{0xFF060504, 0xFF060504, 0xFF030201}));
}

TEST(EncodeTgaTexture, ExportedForm) {
  orvek::SceneTexture t;
  t.width = 2;
  t.height = 2;
  t.pixels = orvek::make_texture_pixels({0x80112233, 0xFF000000, 0x00FFFFFF, 0x01020304});
  const Bytes out = orvek::encode_tga_texture(t);
  ASSERT_EQ(out.size(), 34u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), (Bytes{0, 0, 2}));
  // Width and height are little-endian 16-bit values, 0x20 is 32 bits per pixel, and 0x28 combines
  // the top-left origin with 8 alpha bits. Rows can therefore be written in texture order.
  EXPECT_EQ(Bytes(out.begin() + 12, out.begin() + 18), (Bytes{2, 0, 2, 0, 0x20, 0x28}));
  EXPECT_EQ(out, fixtures::tga_exported(2, 2, orvek::texture_pixels(t)));

  // Decoding gives the encoded bytes unchanged, and loading gives the texture back.
  EXPECT_EQ(orvek::decode_tga(out, "t.tga").bytes, out);
  fixtures::TempDir dir;
  fixtures::write_file(dir / "t.tga", out);
  const auto back = orvek::load_tga_texture(dir / "t.tga");
  EXPECT_EQ(back.width, 2u);
  EXPECT_EQ(back.height, 2u);
  EXPECT_EQ(tga_pixels_of(back), tga_pixels_of(t));
}

// The pixel count must equal width times height: 3 and 5 both miss 2x2. In the other cases the
// count does match, so the refusal has to come from the size limits.
TEST(EncodeTgaTexture, InvalidTextures) {
  auto texture = [](std::uint32_t w, std::uint32_t h, std::size_t n) {
    orvek::SceneTexture t;
    t.width = w;
    t.height = h;
    if (n) t.pixels = orvek::make_texture_pixels(std::vector<std::uint32_t>(n, 0));
    return t;
  };
  const orvek::SceneTexture cases[] = {texture(2, 2, 3), texture(2, 2, 5), texture(0, 0, 0), texture(0, 1, 0),
                                       texture(8193, 1, 8193), texture(1, 8193, 8193)};
  for (const auto& t : cases)
    EXPECT_EQ(error_of([&] { orvek::encode_tga_texture(t); }), "invalid exported texture") << t.width << "x" << t.height;
}

TEST(ReadTgaUncompressed, PlainFilesComeBackUnchanged) {
  fixtures::TempDir dir;
  Bytes plain = tga_file(true_colour(1, 1, 24), {}, {}, {1, 2, 3});
  // A footer behind the pixels belongs to the file and must survive when nothing needs unpacking.
  const Bytes footer = fixtures::tga_footer();
  plain.insert(plain.end(), footer.begin(), footer.end());
  fixtures::write_file(dir / "plain.tga", plain);
  EXPECT_EQ(orvek::read_tga_uncompressed(dir / "plain.tga"), plain);

  // Only the header is looked at for type 2: even a truncated body comes back.
  const Bytes truncated = tga_file(true_colour(100, 100, 32), {}, {}, {});
  fixtures::write_file(dir / "truncated.tga", truncated);
  EXPECT_EQ(orvek::read_tga_uncompressed(dir / "truncated.tga"), truncated);

  auto rle = true_colour(3, 1, 32, 0x08);
  rle.image_type = 10;
  rle.id_length = 2;
  Bytes packed = tga_file(rle, {'i', 'd'}, {}, {0x82, 1, 2, 3, 4});
  packed.insert(packed.end(), footer.begin(), footer.end());
  fixtures::write_file(dir / "rle.tga", packed);
  const Bytes out = orvek::read_tga_uncompressed(dir / "rle.tga");
  // Header, 2 ID bytes and three 4-byte pixels from the run 0x82: an unpacked file comes back
  // without its footer.
  ASSERT_EQ(out.size(), 18u + 2 + 12);
  EXPECT_EQ(out[2], 2);

  fixtures::write_file(dir / "short.tga", Bytes(4, 0));
  EXPECT_EQ(error_of([&] { orvek::read_tga_uncompressed(dir / "short.tga"); }),
            "binary field outside asset: offset 0, bytes 18, asset size 4");
}

// The helper varies the type byte and keeps the same 3-byte body, which is no valid run-length or
// mapped image, so the report must rest on the header and not on a full decode.
TEST(CheckTextureDirectory, Reports) {
  auto tga_of_type = [](std::uint8_t type) {
    auto hd = true_colour(1, 1, 24);
    hd.image_type = type;
    return tga_file(hd, {}, {}, {1, 2, 3});
  };
  struct Case { const char* what; std::vector<std::pair<std::string, Bytes>> files; std::string report; };
  // Where types differ, the first file in path order decides: textures/a/0000.tga comes before
  // textures/rooms/b.tga although it is created second. The extension is matched in lower case, so
  // b.TGA does not count.
  const Case cases[] = {
      {"no textures/", {{"other/a.tga", tga_of_type(2)}}, "no textures/"},
      {"textures/ is a file", {{"textures", tga_of_type(2)}}, "no textures/"},
      {"only PNG files", {{"textures/a.png", Bytes(8, 0)}, {"textures/b.TGA", tga_of_type(2)}}, "no TGA files"},
      {"uncompressed", {{"textures/rooms/b.tga", tga_of_type(10)}, {"textures/a/0000.tga", tga_of_type(2)}},
       "uncompressed TGA"},
      {"RLE", {{"textures/x/0000.tga", tga_of_type(10)}}, "RLE TGA"},
      {"colour-mapped", {{"textures/0000.tga", tga_of_type(1)}}, "colour-mapped TGA"},
      {"colour-mapped RLE", {{"textures/0000.tga", tga_of_type(9)}}, "colour-mapped RLE TGA"},
      {"grey first", {{"textures/a.tga", tga_of_type(3)}, {"textures/b.tga", tga_of_type(2)}}, "TGA type 3"},
      {"too short", {{"textures/a.tga", Bytes{0, 0}}}, "unreadable TGA"},
  };
  for (const auto& c : cases) {
    // A new directory for each case keeps files of an earlier one out of the report.
    fixtures::TempDir dir;
    for (const auto& [name, bytes] : c.files) fixtures::write_file(dir / name, bytes);
    EXPECT_EQ(orvek::check_texture_directory(dir.path()), c.report) << c.what;
  }
}

}  // namespace
