/*
 * Assembles stage texture bundles in memory, decodes them and compares the resulting texels, wrap
 * flags, palette banks and error texts. A bundle is a run of records closed by an end record: a
 * TIM2 record yields one or more textures, and a PLI record lists the palette banks for the banked
 * picture that comes after it. Most tests describe a Tim2Picture, often through indexed, change a
 * few fields, turn it into a record and join the records with bundle. The last test instead loads
 * a bundle from disk, with an image file that replaces one of its textures.
 */
#include "assets/texture_bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/expect.h"
#include "fixtures/bytes.h"
#include "fixtures/tga.h"
#include "fixtures/tim2.h"

namespace {

using fixtures::Bytes;
using fixtures::Tim2Picture;
using fixtures::tim2_colour;

using fixtures::error_of;

// Records are joined in the given order with no padding and no end record added, so callers append
// stage_bundle_end themselves and put a palette list ahead of its picture.
Bytes bundle(std::initializer_list<Bytes> records) {
  Bytes out;
  for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

// Returns a copy, so the texels stay valid after the decoded textures are gone.
std::vector<std::uint32_t> pixels_of(const orvek::SceneTexture& t) { return orvek::texture_pixels(t); }

// An 8-bit picture of the given indices over a table whose entry k is the
// opaque colour (k, 0, 0).
Tim2Picture indexed(std::uint16_t w, std::uint16_t h, Bytes indices, std::uint32_t entries = 256) {
  // Red equals the entry number, so a decoded texel reveals which entry it came from; past 256
  // entries the cast would make reds repeat. Entry 0 is black, which matters for banked pictures,
  // where black decodes as transparent.
  Tim2Picture p;
  p.width = w;
  p.height = h;
  p.image = std::move(indices);
  std::vector<std::uint32_t> table;
  for (std::uint32_t k = 0; k < entries; ++k) table.push_back(tim2_colour(static_cast<std::uint8_t>(k), 0, 0, 128));
  p.clut = fixtures::tim2_clut(table);
  return p;
}

std::uint32_t red_of(std::uint32_t argb) { return argb >> 16 & 0xFF; }

// The table is stored with bits 3 and 4 of the index exchanged. Index 8 (01000) therefore reads
// entry 16 (10000) and 16 reads 8, while 7 (00111) has neither bit and 24 (11000) has both, so
// they stay put.
TEST(TextureBundle, IndexBitsThreeAndFourTradePlaces) {
  const auto eight = orvek::decode_texture_bundle(
      bundle({fixtures::stage_tim2_record(indexed(4, 1, {8, 16, 7, 24})), fixtures::stage_bundle_end()}), 0);
  ASSERT_EQ(eight.size(), 1u);
  const auto px = pixels_of(eight[0]);
  EXPECT_EQ(red_of(px[0]), 16u);
  EXPECT_EQ(red_of(px[1]), 8u);
  EXPECT_EQ(red_of(px[2]), 7u);
  EXPECT_EQ(red_of(px[3]), 24u);

  // 4-bit: low nibble first; index 8 reads entry 16.
  Tim2Picture four = indexed(3, 1, {0x81, 0x02}, 32);
  // Three texels fit in two bytes: 0x81 gives 1 and then 8, 0x02 gives 2, and its high nibble is
  // left over. The table needs more than 16 entries even for 4-bit indices, because index 8 lands
  // on entry 16 after the exchange.
  four.image_type = 4;
  const auto t = orvek::decode_texture_bundle(bundle({fixtures::stage_tim2_record(four), fixtures::stage_bundle_end()}), 0);
  const auto p4 = pixels_of(t[0]);
  EXPECT_EQ(red_of(p4[0]), 1u);
  EXPECT_EQ(red_of(p4[1]), 16u);
  EXPECT_EQ(red_of(p4[2]), 2u);
}

TEST(TextureBundle, ColourConversion) {
  struct Case { const char* what; std::uint8_t alpha_mode; std::uint16_t raw; std::uint32_t entry; std::uint32_t texel; };
  // Without raw colours the stored alpha is doubled and capped at 255: 127 becomes 254 (0xFE),
  // while 128 and 200 both become 255. Modes 2 and 6 first round the alpha as worked out beside
  // their rows, and raw colours take it as stored. The last row is the counterpart of the banked
  // case in PaletteBanks, where the same black entry turns transparent.
  const Case cases[] = {
      {"alpha 128", 0, 0, tim2_colour(0x11, 0x22, 0x33, 128), 0xFF112233},
      {"alpha 127", 0, 0, tim2_colour(0x11, 0x22, 0x33, 127), 0xFE112233},
      {"alpha 0", 0, 0, tim2_colour(0x11, 0x22, 0x33, 0), 0x00112233},
      {"alpha 200 saturates", 0, 0, tim2_colour(1, 2, 3, 200), 0xFF010203},
      {"mode 2", 2, 0, tim2_colour(1, 2, 3, 0x30), 0x34010203},   // ((0x30|3)+1)>>1 = 26, doubled 52
      {"mode 6", 6, 0, tim2_colour(1, 2, 3, 0x31), 0x32010203},   // (0x31+1)>>1 = 25, doubled 50
      {"raw colours keep alpha", 0, 1, tim2_colour(1, 2, 3, 0x40), 0x40010203},
      {"black unbanked keeps alpha", 0, 0, tim2_colour(0, 0, 0, 128), 0xFF000000},
  };
  for (const auto& c : cases) {
    Tim2Picture p;
    p.alpha_mode = c.alpha_mode;
    p.raw_colours = c.raw;
    p.wrap = 5;  // clamp both, read with raw colours
    p.image = {0};
    p.clut = fixtures::tim2_clut({c.entry});
    const auto t = orvek::decode_texture_bundle(bundle({fixtures::stage_tim2_record(p), fixtures::stage_bundle_end()}), 0);
    ASSERT_EQ(t.size(), 1u) << c.what;
    EXPECT_EQ(pixels_of(t[0]), (std::vector<std::uint32_t>{c.texel})) << c.what;
  }
}

TEST(TextureBundle, WrapModes) {
  struct Case { const char* what; std::uint32_t id; std::uint16_t raw; std::uint32_t wrap; int clamp_u, clamp_v; };
  // Without raw colours the picture id decides, after masking to its low 20 bits: 0x700000 | 15207
  // counts as 15207 and repeats. With raw colours the id is ignored and the wrap word is used,
  // bits 0 and 1 for u and bits 2 and 3 for v, so 0b0100 repeats in u and clamps in v even with id
  // 20500.
  const Case cases[] = {
      {"default clamps", 0, 0, 0, 1, 1},
      {"id 20500 repeats", 20500, 0, 0, 0, 0},
      {"id 15205 repeats", 15205, 0, 0, 0, 0},
      {"id 15209 repeats", 15209, 0, 0, 0, 0},
      {"id 15210 clamps", 15210, 0, 0, 1, 1},
      {"only the low 20 bits", 0x700000 | 15207, 0, 0, 0, 0},
      {"raw: wrap word", 20500, 1, 0b0100, 0, 1},
      {"raw: wrap word u", 0, 1, 0b0001, 1, 0},
  };
  for (const auto& c : cases) {
    Tim2Picture p = indexed(1, 1, {0}, 1);
    p.picture_id = c.id;
    p.raw_colours = c.raw;
    p.wrap = c.wrap;
    const auto t = orvek::decode_texture_bundle(bundle({fixtures::stage_tim2_record(p), fixtures::stage_bundle_end()}), 0);
    EXPECT_EQ(t[0].clamp_u, c.clamp_u) << c.what;
    EXPECT_EQ(t[0].clamp_v, c.clamp_v) << c.what;
  }
}

// A list entry carries its key above the low byte. A low byte of 0 opens a new texture, and 1 adds
// the bank to the texture before it, so 2 << 8 | 1 is key 2 attached to the texture of key 1. The
// position in the list, not the key, selects the block of the colour table.
TEST(TextureBundle, PaletteBanks) {
  // Picture format 5, two 8-bit banks: key 1 opens the texture, key 2 belongs to it.
  Tim2Picture p;
  p.picture_format = 5;
  p.image = {0};
  // An 8-bit bank spans 256 entries, so the second one begins at entry 256. The single texel has
  // index 0, which makes the first entry of each block the colour to expect.
  std::vector<std::uint32_t> table(512, 0);
  table[0] = tim2_colour(0x10, 0, 0, 128);
  table[256] = tim2_colour(0x20, 0, 0, 128);
  p.clut = fixtures::tim2_clut(table);
  const auto one = orvek::decode_texture_bundle(
      bundle({fixtures::stage_pli_record({1 << 8, 2 << 8 | 1}), fixtures::stage_tim2_record(p), fixtures::stage_bundle_end()}),
      0);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(pixels_of(one[0]), (std::vector<std::uint32_t>{0xFF100000}));
  ASSERT_EQ(one[0].palette_banks.size(), 2u);
  EXPECT_EQ(*one[0].palette_banks.at(1).pixels, (std::vector<std::uint32_t>{0xFF100000}));
  EXPECT_EQ(*one[0].palette_banks.at(2).pixels, (std::vector<std::uint32_t>{0xFF200000}));
  EXPECT_EQ(one[0].palette_banks.at(1).pixels, one[0].pixels);  // shared, not copied
  EXPECT_EQ(one[0].palette_banks.at(2).revision, 2u);

  // Two self-banks: two textures, the later one carrying both banks.
  const auto two = orvek::decode_texture_bundle(
      bundle({fixtures::stage_pli_record({1 << 8, 2 << 8}), fixtures::stage_tim2_record(p), fixtures::stage_bundle_end()}), 0);
  ASSERT_EQ(two.size(), 2u);
  // The first texture keeps just its own bank: a bank that opens a later texture is not added to
  // those before it.
  EXPECT_EQ(two[0].palette_banks.size(), 1u);
  EXPECT_EQ(two[1].palette_banks.size(), 2u);
  EXPECT_EQ(pixels_of(two[1]), (std::vector<std::uint32_t>{0xFF200000}));
  EXPECT_EQ(pixels_of(two[0]), (std::vector<std::uint32_t>{0xFF100000}));

  // In a bank, a colourless entry is transparent whatever its alpha.
  table[0] = tim2_colour(0, 0, 0, 128);
  p.clut = fixtures::tim2_clut(table);
  const auto black = orvek::decode_texture_bundle(
      bundle({fixtures::stage_pli_record({0}), fixtures::stage_tim2_record(p), fixtures::stage_bundle_end()}), 0);
  EXPECT_EQ(pixels_of(black[0]), (std::vector<std::uint32_t>{0x00000000}));

  // 4-bit banks are 128 bytes apart.
  Tim2Picture four = p;
  four.image_type = 4;
  // At four bytes an entry, 128 bytes are 32 entries, so the second bank begins at small[32].
  // Sixteen entries would not do: with bits 3 and 4 exchanged, indices 8 to 15 read entries 16 to
  // 23 of the bank.
  std::vector<std::uint32_t> small(64, 0);
  small[32] = tim2_colour(0x30, 0, 0, 128);
  four.clut = fixtures::tim2_clut(small);
  const auto nibble = orvek::decode_texture_bundle(
      bundle({fixtures::stage_pli_record({1 << 8, 2 << 8 | 1}), fixtures::stage_tim2_record(four), fixtures::stage_bundle_end()}),
      0);
  EXPECT_EQ(*nibble[0].palette_banks.at(2).pixels, (std::vector<std::uint32_t>{0xFF300000}));
}

// A bank that belongs to "the texture before it" belongs to the texture of
// its own picture, never to one of an earlier picture, whose size and texels
// are others: after a plain 4 x 2 picture, a banked 4 x 1 picture whose list
// opens with such a bank gets a texture of its own. The same holds after a
// texture decoded earlier into the same reader.
TEST(TextureBundle, ABankBelongsToItsOwnPicture) {
  Tim2Picture plain = indexed(4, 2, {0, 1, 2, 3, 4, 5, 6, 7}, 8);
  Tim2Picture banked = indexed(4, 1, {1, 2, 3, 0}, 4);
  banked.picture_format = 5;
  const auto t = orvek::decode_texture_bundle(
      bundle({fixtures::stage_tim2_record(plain), fixtures::stage_pli_record({1 << 8 | 1}),
              fixtures::stage_tim2_record(banked), fixtures::stage_bundle_end()}),
      0);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_TRUE(t[0].palette_banks.empty());
  EXPECT_EQ(pixels_of(t[0]).size(), 8u);
  ASSERT_EQ(t[1].width, 4u);
  ASSERT_EQ(t[1].height, 1u);
  ASSERT_EQ(t[1].palette_banks.size(), 1u);
  // The last texel has index 0, whose entry is opaque black. In a bank that decodes to fully
  // transparent, hence 0x00000000 after three opaque reds.
  const auto& bank = t[1].palette_banks.at(1);
  ASSERT_TRUE(bank.pixels);
  EXPECT_EQ(*bank.pixels, (std::vector<std::uint32_t>{0xFF010000, 0xFF020000, 0xFF030000, 0x00000000}));
  EXPECT_EQ(pixels_of(t[1]), *bank.pixels);

  Tim2Picture one = indexed(1, 1, {0}, 1);
  one.picture_format = 6;
  const Bytes bytes = bundle({fixtures::stage_pli_record({9 << 8 | 1}), fixtures::stage_tim2_record(one), fixtures::stage_bundle_end()});
  orvek::AssetReader reader(bytes);
  // An empty texture already in the scene plays the part of one decoded earlier. The new texture
  // is appended after it, and bank 9 must land there even though its list entry asks for the
  // texture before it.
  reader.scene.textures.emplace_back();
  orvek::decode_stage_texture_bundle(reader, 0);
  ASSERT_EQ(reader.scene.textures.size(), 2u);
  EXPECT_TRUE(reader.scene.textures[0].palette_banks.empty());
  EXPECT_EQ(reader.scene.textures[1].palette_banks.count(9), 1u);
}

TEST(TextureBundle, EndTagFirstAndOffset) {
  EXPECT_TRUE(orvek::decode_texture_bundle(fixtures::stage_bundle_end(), 0).empty());
  // The 40 filler bytes are not a valid record, so decoding succeeds only if it starts at the
  // given offset. 40 is not a multiple of 16, so the start of a bundle needs no such alignment.
  Bytes shifted(40, 0xEE);
  const Bytes b = bundle({fixtures::stage_tim2_record(indexed(1, 1, {3}, 4)), fixtures::stage_bundle_end()});
  shifted.insert(shifted.end(), b.begin(), b.end());
  const auto t = orvek::decode_texture_bundle(shifted, 40);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(red_of(pixels_of(t[0])[0]), 3u);
}

TEST(TextureBundle, Refusals) {
  // Starts from a picture that decodes and applies one edit, so the refusal comes from that edit.
  // The picture has 4 bytes of image and a table of 4 entries, 16 bytes, and its highest index is
  // 3, the last entry.
  auto picture = [](auto&& edit) {
    Tim2Picture p = indexed(2, 2, {0, 1, 2, 3}, 4);
    edit(p);
    return bundle({fixtures::stage_tim2_record(p), fixtures::stage_bundle_end()});
  };
  Bytes unterminated;
  // The end record must come within the first 4096 records. 4095 empty lists plus the end are
  // accepted, while one more list pushes the end to place 4097 and the bundle counts as
  // unterminated.
  for (int i = 0; i < 4095; ++i) {
    const Bytes r = fixtures::stage_pli_record({});
    unterminated.insert(unterminated.end(), r.begin(), r.end());
  }
  Bytes terminated = unterminated;
  const Bytes end = fixtures::stage_bundle_end();
  terminated.insert(terminated.end(), end.begin(), end.end());
  const Bytes pli = fixtures::stage_pli_record({});
  unterminated.insert(unterminated.end(), pli.begin(), pli.end());
  unterminated.insert(unterminated.end(), end.begin(), end.end());
  EXPECT_TRUE(orvek::decode_texture_bundle(terminated, 0).empty());

  fixtures::ByteWriter too_many;
  too_many.u32(65);
  fixtures::ByteWriter short_list;
  // The count and the zeros make 20 bytes, but the record below states a payload of 19, so the
  // list is one byte short of what was written.
  short_list.u32(2).zeros(16);

  // The offsets in the expected texts follow from a 32-byte record header. A payload stated as 8
  // bytes with 2 present ends the asset at 34, and the cut picture header gives 32 + 16 + 32 for
  // the end record, 80 in all. The texts are compared whole, so changing a message means changing
  // its row.
  struct Case { const char* what; Bytes bytes; std::string error; };
  // Several rows sit one step past a limit: the record size of 255 is one less than the 256 bytes
  // of headers. An image size of 0xFFFFFFFF plus the 16-byte table would wrap to 15 in 32 bits,
  // yet must still be refused. For the image that is too small, sizes 3 and 17 keep the true total
  // of 20, so the payload check passes and the missing texel is what gets reported.
  const Case cases[] = {
      {"unknown tag", bundle({fixtures::stage_record(0x12345678, 0, {}), end}), "unsupported PVP record"},
      {"no end tag", unterminated, "unterminated stage texture bundle"},
      {"65 palette entries", bundle({fixtures::stage_record(0x00494C50, 4, too_many.bytes()), end}), "invalid PLI palette list"},
      {"short palette list", bundle({fixtures::stage_record(0x00494C50, 19, short_list.bytes()), end}), "invalid PLI palette list"},
      {"record header cut", Bytes(20, 0xFF), "binary field outside asset: offset 0, bytes 32, asset size 20"},
      {"payload past the file", fixtures::stage_record(0xFFFFFFFF, 8, {1, 2}),
       "binary relative offset outside asset: base 32, offset 8, asset size 34"},
      {"picture header cut", bundle({fixtures::stage_record(0x324D4954, 16, Bytes(16, 0)), end}),
       "binary field outside asset: offset 32, bytes 256, asset size 80"},
      {"alignment format 0", picture([](Tim2Picture& p) { p.align_format = 0; }), "unsupported stage TIM2 header"},
      {"two pictures", picture([](Tim2Picture& p) { p.picture_count = 2; }), "unsupported stage TIM2 header"},
      {"record shorter than the headers",
       bundle({[] { Bytes r = fixtures::stage_tim2_record(indexed(1, 1, {0}, 1)); r[4] = 255; r[5] = 0; return r; }(),
               Bytes(64, 0)}),
       "unsupported stage TIM2 header"},
      {"width 1025", picture([](Tim2Picture& p) { p.width = 1025; }), "invalid TIM2 dimensions"},
      {"height 0", picture([](Tim2Picture& p) { p.height = 0; }), "invalid TIM2 dimensions"},
      {"image type 3", picture([](Tim2Picture& p) { p.image_type = 3; }), "unsupported stage texture encoding"},
      {"16-bit table", picture([](Tim2Picture& p) { p.clut_type = 2; }), "unsupported stage texture encoding"},
      {"header size 64", picture([](Tim2Picture& p) { p.header_size = 64; }), "unsupported stage texture encoding"},
      {"region clamp", picture([](Tim2Picture& p) { p.raw_colours = 1; p.wrap = 2; }),
       "GS REGION_CLAMP/REGION_REPEAT texture wrap is not ported"},
      {"region repeat in v", picture([](Tim2Picture& p) { p.raw_colours = 1; p.wrap = 3 << 2; }),
       "GS REGION_CLAMP/REGION_REPEAT texture wrap is not ported"},
      {"table past the record", picture([](Tim2Picture& p) { p.clut_size = 20; }), "TIM2 payload outside PVP record"},
      {"image past the record", picture([](Tim2Picture& p) { p.image_size = 0xFFFFFFFF; }), "TIM2 payload outside PVP record"},
      {"image too small", picture([](Tim2Picture& p) { p.image_size = 3; p.clut_size = 17; }), "truncated TIM2 image"},
      {"index past the table", picture([](Tim2Picture& p) { p.image = {0, 1, 2, 4}; }), "TIM2 palette index outside CLUT"},
      {"banks without a list", picture([](Tim2Picture& p) { p.picture_format = 8; }), "TIM2 palette list missing"},
      {"bank without texture",
       bundle({fixtures::stage_pli_record({1 << 8 | 1}), fixtures::stage_tim2_record([] {
                 // Refused because no texture at all comes before this bank. When an earlier
                 // picture has left one, the same kind of entry gets a new texture instead, as
                 // ABankBelongsToItsOwnPicture shows.
                 Tim2Picture p = indexed(1, 1, {0}, 1);
                 p.picture_format = 5;
                 return p;
               }()),
               end}),
       "palette bank without texture"},
      {"second bank past the table",
       bundle({fixtures::stage_pli_record({1 << 8, 2 << 8}), fixtures::stage_tim2_record([] {
                 // 256 entries cover exactly one 8-bit bank, so the second would start at entry
                 // 256, past the end. The error refuses the whole bundle, although the first bank
                 // could be decoded.
                 Tim2Picture p = indexed(1, 1, {0}, 256);
                 p.picture_format = 7;
                 return p;
               }()),
               end}),
       "TIM2 palette index outside CLUT"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of([&] { orvek::decode_texture_bundle(c.bytes, 0); }), c.error) << c.what;
}

TEST(TextureBundle, TexelBudgetCoversEveryBank) {
  // Each bank of a picture is a full copy of its texels: a 1024 x 1024
  // picture behind a list of 33 banks asks for 33 Mi texels, past the
  // bundle's budget of 32 Mi, and is refused before any bank is decoded.
  Tim2Picture big;
  // Two texels share a byte at this depth, so 1024 x 1024 texels need 512 KiB of image. The budget
  // counts texels and not bytes of input, which is how a small bundle can still ask for too much.
  big.image_type = 4;
  big.width = 1024;
  big.height = 1024;
  big.image = Bytes(512 * 1024, 0);
  big.clut = fixtures::tim2_clut(std::vector<std::uint32_t>(64, tim2_colour(1, 2, 3, 128)));  // two 4-bit banks
  Tim2Picture banked = big;
  banked.picture_format = 5;
  // Keys run from 1 to n with a low byte of 0, so each bank opens its own texture and two banks
  // give two textures below.
  auto banks = [](std::uint32_t n) {
    std::vector<std::uint32_t> list;
    for (std::uint32_t k = 0; k < n; ++k) list.push_back((k + 1) << 8);
    return list;
  };
  ASSERT_EQ(orvek::kMaxBundleTexels, 32u << 20);
  const Bytes end = fixtures::stage_bundle_end();
  struct Case { const char* what; Bytes bytes; };
  // In the second row the 32 banks come to exactly 32 Mi texels, and the plain picture before them
  // lifts the sum to 33 Mi. The table holds only two banks, so if the banks were decoded before
  // the budget check, the third would fail with a palette index error instead.
  const Case refused[] = {
      {"33 banks of one picture",
       bundle({fixtures::stage_pli_record(banks(33)), fixtures::stage_tim2_record(banked), end})},
      {"the pictures of a bundle count together",
       bundle({fixtures::stage_tim2_record(big), fixtures::stage_pli_record(banks(32)),
               fixtures::stage_tim2_record(banked), end})},
  };
  for (const Case& c : refused)
    EXPECT_EQ(error_of([&] { orvek::decode_texture_bundle(c.bytes, 0); }), "stage texture bundle exceeds texel limit")
        << c.what;

  // Banks well inside the budget decode as before.
  const auto kept =
      orvek::decode_texture_bundle(bundle({fixtures::stage_pli_record(banks(2)), fixtures::stage_tim2_record(banked), end}), 0);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[1].palette_banks.size(), 2u);
}

TEST(TextureBundle, FileWithOverrides) {
  fixtures::TempDir dir;
  const auto file = dir / "bundle.bin";
  fixtures::write_file(file, bundle({fixtures::stage_tim2_record(indexed(1, 1, {1}, 2)),
                                     fixtures::stage_tim2_record(indexed(1, 1, {0}, 2)), fixtures::stage_bundle_end()}));
  // The file name is the texture's position counted from 0, under the group given to the loader,
  // so 0001.tga replaces the second texture and the first keeps its decoded red. Without the
  // replacement the second would be opaque black, from entry 0.
  fixtures::write_file(dir / "data/textures/items/0003/0001.tga", fixtures::tga_exported(1, 1, {0xFF0000FF}));
  const auto t = orvek::load_texture_bundle_file(file, dir / "data", std::filesystem::path(), "items/0003");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(pixels_of(t[0]), (std::vector<std::uint32_t>{0xFF010000}));
  EXPECT_EQ(pixels_of(t[1]), (std::vector<std::uint32_t>{0xFF0000FF}));
  EXPECT_EQ(t[1].clamp_u, 1);  // wrap modes survive the replacement

  // Grows the file to one byte more than 8 MiB. The valid bundle at its start is unchanged, so the
  // refusal comes from the size alone.
  std::filesystem::resize_file(file, 0x800001);
  EXPECT_EQ(error_of([&] { orvek::load_texture_bundle_file(file, dir / "data", {}, "items/0003"); }),
            "asset exceeds size limit: " + file.string());
}

}  // namespace
