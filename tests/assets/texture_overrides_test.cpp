/*
 * Runs the texture override lookup on temporary directory trees and checks which source each scene
 * texture ends up with: mod file, HD file, data file or decoded pixels. The tests write tiny TGA
 * files with telling pixel values, call the lookup, then compare pixels and counter differences.
 * HD files are found by the MD5 of a picture's uncompressed TGA bytes, the other files by set and
 * index. The mods switch and the answer to whether a root has an HD directory outlive one call, so
 * a test restores the switch and writes its HD files before the first lookup.
 */
#include "assets/texture_overrides.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/md5.h"
#include "fixtures/expect.h"
#include "fixtures/bytes.h"
#include "fixtures/tga.h"

namespace {

using fixtures::Bytes;
namespace fs = std::filesystem;

using fixtures::error_of;

// The size is not checked against the pixel count. An empty list leaves the pixel member as
// constructed, which is how the tests for empty textures get a texture without pixels.
orvek::SceneTexture texture_of(std::uint32_t w, std::uint32_t h, std::vector<std::uint32_t> pixels) {
  orvek::SceneTexture t;
  t.width = w;
  t.height = h;
  if (!pixels.empty()) t.pixels = orvek::make_texture_pixels(std::move(pixels));
  return t;
}

std::vector<std::uint32_t> overrides_pixels_of(const orvek::SceneTexture& t) { return orvek::texture_pixels(t); }

// The counters are process-wide; tests look at what one call added.
orvek::TextureModStats added_by(auto&& fn) {
  // Taking the difference keeps the expected numbers independent of which tests ran earlier in the
  // process. Nothing else may load textures while fn runs.
  const auto before = orvek::texture_mod_stats();
  fn();
  const auto after = orvek::texture_mod_stats();
  // Positional initialisation: the order mod, HD, data, decoded must match the member order of
  // TextureModStats.
  return {after.mod_files - before.mod_files, after.hd_files - before.hd_files, after.data_files - before.data_files,
          after.decoded - before.decoded};
}

void expect_stats(const orvek::TextureModStats& s, std::uint64_t mod, std::uint64_t hd, std::uint64_t data,
                  std::uint64_t decoded, const char* what) {
  EXPECT_EQ(s.mod_files, mod) << what;
  EXPECT_EQ(s.hd_files, hd) << what;
  EXPECT_EQ(s.data_files, data) << what;
  EXPECT_EQ(s.decoded, decoded) << what;
}

// One distinct opaque colour per source, so a single pixel shows where a texture came from.
const std::uint32_t kDecoded = 0xFF000001, kData = 0xFF000002, kMod = 0xFF000003, kHd = 0xFF000004;

// A data tree and a mods directory for the set rooms/RM_1000.
struct Trees {
  fixtures::TempDir data, mods;
  const fs::path set = "rooms/RM_1000";
  // Index 7 maps to textures/rooms/RM_1000/0007.tga under the data root; mod_file mirrors the same
  // layout under the mods root.
  fs::path data_file(int i) const { return data / "textures" / set / (orvek::archive_entry_name(i) + ".tga"); }
  fs::path mod_file(int i) const { return mods / "textures" / set / (orvek::archive_entry_name(i) + ".tga"); }
  // The name depends on the content alone, so neither the set nor the index appears in the path.
  // The digest covers the complete file bytes, header included.
  fs::path hd_file(const Bytes& uncompressed) const {
    return mods / "textures" / "hd" / (orvek::md5_hex(uncompressed) + ".tga");
  }
};

// Four digits is a minimum width, not a limit: 10000 keeps all five digits, so large indices are
// not cut down to the name of a smaller one.
TEST(ArchiveEntryName, PadsToFourDigits) {
  EXPECT_EQ(orvek::archive_entry_name(0), "0000");
  EXPECT_EQ(orvek::archive_entry_name(7), "0007");
  EXPECT_EQ(orvek::archive_entry_name(145), "0145");
  EXPECT_EQ(orvek::archive_entry_name(10000), "10000");
  EXPECT_EQ(orvek::archive_entry_name(12345), "12345");
}

TEST(TextureOverrides, Precedence) {
  // Texture 0: mod, HD and data files -> mod. 1: HD and data -> HD. 2: data only.
  // 3: nothing -> decoded. 4: no data file, HD file of its encoded form -> HD.
  Trees t;
  const Bytes data0 = fixtures::tga_exported(1, 1, {kData});
  // The height of 2 makes these bytes, and so the digest, differ from data0; with equal bytes both
  // textures would share one HD file.
  const Bytes data1 = fixtures::tga_exported(1, 2, {kData, kData});
  fixtures::write_file(t.data_file(0), data0);
  fixtures::write_file(t.data_file(1), data1);
  // The added 0x100 matters: a plain 1x1 kData picture would equal data0 byte for byte, and its HD
  // file would then win over this data file.
  fixtures::write_file(t.data_file(2), fixtures::tga_exported(1, 1, {kData + 0x100}));
  fixtures::write_file(t.mod_file(0), fixtures::tga_exported(1, 1, {kMod}));
  fixtures::write_file(t.hd_file(data0), fixtures::tga_exported(2, 2, {kHd, kHd, kHd, kHd}));
  fixtures::write_file(t.hd_file(data1), fixtures::tga_exported(2, 2, {kHd, kHd, kHd, kHd}));
  const std::vector<std::uint32_t> decoded4 = {0x80102030, 0x01020304};
  // Texture 4 has no file to hash, so its decoded pixels must be encoded to exactly these bytes
  // for the name to match. The alpha values 0x80 and 0x01 have to survive that step.
  fixtures::write_file(t.hd_file(fixtures::tga_exported(2, 1, decoded4)), fixtures::tga_exported(1, 1, {kHd}));

  orvek::Scene scene;
  for (int i = 0; i < 4; ++i) scene.textures.push_back(texture_of(1, 1, {kDecoded}));
  scene.textures.push_back(texture_of(2, 1, decoded4));
  const auto added = added_by([&] { orvek::apply_texture_overrides(scene, t.data.path(), t.mods.path(), t.set); });
  // One mod (texture 0), two HD (1 and 4), one data (2) and one decoded (3). Each texture counts
  // once, under the source that won, so the data files behind textures 0 and 1 add nothing.
  expect_stats(added, 1, 2, 1, 1, "all sources");
  EXPECT_EQ(overrides_pixels_of(scene.textures[0]), (std::vector<std::uint32_t>{kMod}));
  EXPECT_EQ(overrides_pixels_of(scene.textures[1]), (std::vector<std::uint32_t>(4, kHd)));
  EXPECT_EQ(scene.textures[1].width, 2u);
  EXPECT_EQ(overrides_pixels_of(scene.textures[2]), (std::vector<std::uint32_t>{kData + 0x100}));
  EXPECT_EQ(overrides_pixels_of(scene.textures[3]), (std::vector<std::uint32_t>{kDecoded}));
  EXPECT_EQ(overrides_pixels_of(scene.textures[4]), (std::vector<std::uint32_t>{kHd}));
}

TEST(TextureOverrides, WithoutModsOnlyTheDataTreeCounts) {
  Trees t;
  fixtures::write_file(t.data_file(0), fixtures::tga_exported(1, 1, {kData}));
  fixtures::write_file(t.mod_file(0), fixtures::tga_exported(1, 1, {kMod}));
  fixtures::write_file(t.mod_file(1), fixtures::tga_exported(1, 1, {kMod}));
  // Names the HD file after the decoded pixels of texture 1, so that texture has both a mod and an
  // HD candidate and must still stay decoded.
  fixtures::write_file(t.hd_file(fixtures::tga_exported(1, 1, {kDecoded})), fixtures::tga_exported(1, 1, {kHd}));

  // Pass 0 gives a real mods root with the switch off; pass 1 gives an empty root with the switch
  // on. Each condition alone must hide the mod and HD files.
  for (int mode = 0; mode < 2; ++mode) {
    const bool switch_off = mode == 0;
    orvek::Scene scene;
    scene.textures = {texture_of(1, 1, {kDecoded}), texture_of(1, 1, {kDecoded})};
    if (switch_off) orvek::set_texture_mods_enabled(0);
    const auto added = added_by([&] {
      orvek::apply_texture_overrides(scene, t.data.path(), switch_off ? t.mods.path() : fs::path(), t.set);
    });
    // The switch is process-wide. It has to be on again before pass 1, or that pass would not test
    // the empty root by itself, and before later tests that expect mods.
    orvek::set_texture_mods_enabled(1);
    expect_stats(added, 0, 0, 1, 1, switch_off ? "switch off" : "no mods root");
    EXPECT_EQ(overrides_pixels_of(scene.textures[0]), (std::vector<std::uint32_t>{kData}));
    EXPECT_EQ(overrides_pixels_of(scene.textures[1]), (std::vector<std::uint32_t>{kDecoded}));
  }
  EXPECT_EQ(orvek::texture_mods_enabled(), 1);
}

TEST(TextureOverrides, HdDigestIgnoresRleCompression) {
  // The same 2x1 picture stored uncompressed and as a type-10 file of one raw
  // packet: both are found by the digest of the exported form.
  Trees t;
  const std::uint32_t P = 0x80FF0000, Q = 0x7F00FF00;
  const Bytes exported = fixtures::tga_exported(2, 1, {P, Q});
  fixtures::TgaHeader rle;
  rle.image_type = 10;
  rle.width = 2;
  // 0x20 puts the origin at the top left and 0x08 declares eight alpha bits.
  rle.descriptor = 0x28;
  // A raw packet header holds the pixel count minus one with the high bit clear, so 0x01 announces
  // two literal pixels.
  Bytes packets = {0x01};
  for (std::uint32_t p : {P, Q}) {
    const Bytes px = fixtures::tga_pixel(p, 4);
    packets.insert(packets.end(), px.begin(), px.end());
  }
  fixtures::write_file(t.data_file(0), exported);
  fixtures::write_file(t.data_file(1), fixtures::tga_file(rle, {}, {}, packets));
  fixtures::write_file(t.hd_file(exported), fixtures::tga_exported(1, 1, {kHd}));

  orvek::Scene scene;
  scene.textures = {texture_of(1, 1, {kDecoded}), texture_of(1, 1, {kDecoded})};
  const auto added = added_by([&] { orvek::apply_texture_overrides(scene, t.data.path(), t.mods.path(), t.set); });
  expect_stats(added, 0, 2, 0, 0, "HD for both forms");
  EXPECT_EQ(overrides_pixels_of(scene.textures[0]), (std::vector<std::uint32_t>{kHd}));
  EXPECT_EQ(overrides_pixels_of(scene.textures[1]), (std::vector<std::uint32_t>{kHd}));
}

TEST(TextureOverrides, EmptyTextureStaysDecodedEvenWithHdFiles) {
  Trees t;
  // Having a file here makes textures/hd exist, so the result does not come merely from a missing
  // directory.
  fixtures::write_file(t.mods / "textures/hd/00000000000000000000000000000000.tga", fixtures::tga_exported(1, 1, {kHd}));
  orvek::Scene scene;
  // The second texture has height 4 but width 0: one zero side is enough to make it empty.
  scene.textures = {texture_of(0, 0, {}), texture_of(0, 4, {})};
  const auto added = added_by([&] { orvek::apply_texture_overrides(scene, t.data.path(), t.mods.path(), t.set); });
  expect_stats(added, 0, 0, 0, 2, "empty textures");
}

TEST(TextureOverrides, ReplacementKeepsOnlyTheWrapModes) {
  Trees t;
  fixtures::write_file(t.data_file(0), fixtures::tga_exported(1, 1, {kData}));
  orvek::Scene scene;
  // The scene receives a copy; this object stays behind so its filter cache can be compared with
  // the replacement's.
  orvek::SceneTexture old = texture_of(1, 1, {kDecoded});
  // Different values for the two axes would reveal a swap as well as a loss.
  old.clamp_u = 1;
  old.clamp_v = 0;
  old.revision = 40;
  old.palette_banks[3] = orvek::TexturePaletteBank{orvek::make_texture_pixels({1}), 7};
  old.filter_cache->builds = 9;
  scene.textures.push_back(old);
  orvek::apply_texture_overrides(scene, t.data.path(), fs::path(), t.set);
  const auto& now = scene.textures[0];
  EXPECT_EQ(now.clamp_u, 1);
  EXPECT_EQ(now.clamp_v, 0);
  EXPECT_EQ(now.revision, 2u);  // the loaded texture's own count
  EXPECT_TRUE(now.palette_banks.empty());
  EXPECT_EQ(now.filter_cache->builds, 0u);
  EXPECT_NE(now.filter_cache, old.filter_cache);
}

// Whether textures/hd exists is remembered per mods root, so the first call settles it. Any test
// that wants HD files must create them before its first lookup on that root.
TEST(TextureOverrides, HdDirectoryIsAskedOncePerModsRoot) {
  Trees t;
  const Bytes exported = fixtures::tga_exported(1, 1, {kDecoded});
  orvek::Scene scene;
  scene.textures = {texture_of(1, 1, {kDecoded})};
  expect_stats(added_by([&] { orvek::apply_texture_overrides(scene, t.data.path(), t.mods.path(), t.set); }), 0, 0, 0,
               1, "before textures/hd exists");
  // Created afterwards: not seen by this process for this mods root.
  fixtures::write_file(t.hd_file(exported), fixtures::tga_exported(1, 1, {kHd}));
  expect_stats(added_by([&] { orvek::apply_texture_overrides(scene, t.data.path(), t.mods.path(), t.set); }), 0, 0, 0,
               1, "after textures/hd was created");
  EXPECT_EQ(overrides_pixels_of(scene.textures[0]), (std::vector<std::uint32_t>{kDecoded}));
}

TEST(TextureOverrides, BrokenFileEndsTheCallAndKeepsEarlierReplacements) {
  Trees t;
  fixtures::write_file(t.data_file(0), fixtures::tga_exported(1, 1, {kData}));
  // Type 3 is uncompressed greyscale, a valid TGA kind that textures do not accept. One data byte
  // is supplied so that the refusal comes from the type and not from missing pixels.
  fixtures::TgaHeader grey;
  grey.image_type = 3;
  grey.depth = 8;
  fixtures::write_file(t.data_file(1), fixtures::tga_file(grey, {}, {}, {0}));
  orvek::Scene scene;
  scene.textures = {texture_of(1, 1, {kDecoded}), texture_of(1, 1, {kDecoded}), texture_of(1, 1, {kDecoded})};
  std::string error;
  const auto added = added_by([&] {
    error = error_of([&] { orvek::apply_texture_overrides(scene, t.data.path(), fs::path(), t.set); });
  });
  EXPECT_EQ(error, "texture must be RGB/RGBA or 8-bit colour-mapped TGA: " + t.data_file(1).string());
  // Texture 2 has no file and would have counted as decoded, so the zero shows that the loop never
  // reached it.
  expect_stats(added, 0, 0, 1, 0, "stopped at the broken file");
  EXPECT_EQ(overrides_pixels_of(scene.textures[0]), (std::vector<std::uint32_t>{kData}));
}

TEST(TextureOverrides, PaletteBanks) {
  Trees t;
  orvek::SceneTexture base = texture_of(1, 1, {kDecoded});
  base.clamp_v = 1;
  base.palette_banks[1] = orvek::TexturePaletteBank{orvek::make_texture_pixels({0xFF000011}), 5};
  base.palette_banks[3] = orvek::TexturePaletteBank{orvek::make_texture_pixels({0xFF000033}), 6};
  // The 0001 directory selects bank 1. Bank 3 gets no file and must fall back to its own pixels.
  fixtures::write_file(t.mods / "textures/palettes/menu/0000/0001/0000.tga", fixtures::tga_exported(1, 1, {kMod}));
  const auto banks = orvek::load_palette_textures(base, t.data.path(), t.mods.path(), "menu", 0);
  // Only banks present in the base texture, 1 and 3, produce an entry; the map is keyed by bank
  // number.
  ASSERT_EQ(banks.size(), 2u);
  EXPECT_EQ(overrides_pixels_of(banks.at(1)), (std::vector<std::uint32_t>{kMod}));
  EXPECT_EQ(banks.at(1).clamp_v, 1);
  EXPECT_EQ(overrides_pixels_of(banks.at(3)), (std::vector<std::uint32_t>{0xFF000033}));
  // The fallback takes its revision from the bank, while the wrap modes of a replaced bank come
  // from the base texture.
  EXPECT_EQ(banks.at(3).revision, 6u);
  EXPECT_TRUE(banks.at(3).palette_banks.empty());
}

TEST(ScanTextures, HdAndDds) {
  fixtures::TempDir mods;
  EXPECT_EQ(orvek::scan_hd_textures(fs::path()), 0u);
  // The root exists but textures/hd does not yet. The same root gives 2 further down, so this scan
  // looks at the disk again each time.
  EXPECT_EQ(orvek::scan_hd_textures(mods.path()), 0u);
  for (const char* name : {"textures/hd/a.tga", "textures/hd/b.tga", "textures/hd/c.TGA", "textures/hd/sub/d.tga",
                           "textures/hd/e.dds", "textures/f.DDS", "textures/deep/er/g.dds", "textures/h.ddsx"})
    fixtures::write_file(mods / name, {0});
  std::filesystem::create_directory(mods / "textures/hd/dir.tga");
  // Counts a.tga and b.tga. The upper-case extension, the subdirectory, the DDS file and the
  // directory named dir.tga are left out.
  EXPECT_EQ(orvek::scan_hd_textures(mods.path()), 2u);
  // This scan takes the directory itself rather than the mods root, descends into subdirectories
  // and ignores case: e.dds, f.DDS and g.dds count, h.ddsx does not.
  EXPECT_EQ(orvek::scan_dds_textures(mods / "textures"), 3u);
  EXPECT_EQ(orvek::scan_dds_textures(fs::path()), 0u);
  EXPECT_EQ(orvek::scan_dds_textures(mods / "missing"), 0u);
  EXPECT_EQ(orvek::scan_dds_textures(mods / "textures/f.DDS"), 0u);
}

}  // namespace
