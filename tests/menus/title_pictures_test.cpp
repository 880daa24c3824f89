// The title pictures of archives/ADV/0002.bin: the three pictures decode to
// the fixture's texels, a block or an entry that reaches past the file fails
// with the bound errors and their numbers (a block the bundle decoder refuses
// with the decoder's text), title_texture loads them first and
// refuses a fourth, and textures/title/0000.tga of the tree takes the place
// of the title picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/menu_data.h"
#include "fixtures/sample_title.h"
#include "fixtures/tga.h"
#include "fixtures/tim2.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

class TitlePictures : public ::testing::Test {
 protected:
  fixtures::TempDir dir;
  MenuResources resources;
  void SetUp() override { resources.data_root = dir.path(); }
  void member(const fixtures::Bytes& bytes) { fixtures::write_file(dir / "archives/ADV/0002.bin", bytes); }
};

TEST_F(TitlePictures, TheThreePicturesDecodeToTheFixturesTexels) {
  const std::vector<fixtures::BundleImage> images = fixtures::sample_title_images();
  member(fixtures::title_member(images));
  const SceneTexture& sheet = resources.title_texture(2);  // loads all three
  ASSERT_EQ(resources.title_textures.size(), 3u);
  EXPECT_EQ(&sheet, &resources.title_textures[2]);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const SceneTexture& t = resources.title_textures[i];
    EXPECT_EQ(t.width, images[i].width);
    EXPECT_EQ(t.height, images[i].height);
    EXPECT_EQ(texture_pixels(t), images[i].argb);
  }
  // Loaded once: a removed file is not read again.
  fs::remove(dir / "archives/ADV/0002.bin");
  resources.load_title_textures();
  EXPECT_EQ(resources.title_texture(0).width, 64u);
  EXPECT_EQ(fixtures::error_of([&] { resources.title_texture(3); }),
            "title texture index outside the three title pictures");
}

TEST_F(TitlePictures, BlocksAndEntriesPastTheFileFailWithTheirNumbers) {
  const std::vector<fixtures::BundleImage> images = fixtures::sample_title_images();
  const fixtures::Bytes whole = fixtures::title_member(images);
  const AssetView view(whole);
  const std::uint32_t e2 = view.u32(8), p2 = e2 + 16;
  const std::uint32_t k2 = view.u32(p2 + 128);
  const std::uint64_t size = whole.size();
  const std::string n = std::to_string(size - 1);

  fixtures::Bytes short_block(whole.begin(), whole.end() - 1);
  fixtures::Bytes far_entry = whole;
  fixtures::ByteWriter w;
  w.raw(whole);
  w.put_u32(e2 + 4, static_cast<std::uint32_t>(size - e2 + 1));
  const fixtures::Bytes far_distance = w.take();
  fixtures::ByteWriter tiny;
  tiny.u32(16).u32(16).u32(16).u32(0).u32(0).u32(4).zeros(100);
  // A picture file header that counts no pictures: the decoder's refusal.
  fixtures::Tim2Picture none;
  none.picture_count = 0;
  const fixtures::Bytes record = fixtures::stage_tim2_record(none);
  fixtures::ByteWriter unreadable;
  unreadable.u32(16).u32(16).u32(16).u32(0).u32(0).u32(16).zeros(8).raw(fixtures::Bytes(record.begin() + 32, record.end()));
  const struct {
    const char* name;
    fixtures::Bytes bytes;
    std::string error;
  } rows[] = {
      {"the last block one byte short", short_block,
       "binary field outside asset: offset " + std::to_string(p2) + ", bytes " + std::to_string(k2 + 128) +
           ", asset size " + n},
      {"entry and distance past the file", far_distance,
       "binary relative offset outside asset: base " + std::to_string(e2) + ", offset " +
           std::to_string(size - e2 + 1) + ", asset size " + std::to_string(size)},
      {"fewer than 256 bytes at the block", tiny.take(), "binary field outside asset: offset 20, bytes 256, asset size 124"},
      {"a table of two bytes", fixtures::Bytes{1, 2}, "binary field outside asset: offset 0, bytes 4, asset size 2"},
      {"a block that holds no picture", unreadable.take(), "unsupported stage TIM2 header"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    member(r.bytes);
    EXPECT_EQ(fixtures::error_of([&] { resources.load_title_textures(); }), r.error);
    EXPECT_TRUE(resources.title_textures.empty());
  }
}

TEST_F(TitlePictures, ATreesTitleTextureTakesThePlaceOfTheTitlePicture) {
  member(fixtures::title_member(fixtures::sample_title_images()));
  const std::vector<std::uint32_t> red(4 * 2, 0xFFFF0000u);
  fixtures::write_file(dir / "textures/title/0000.tga", fixtures::tga_exported(4, 2, red));
  EXPECT_EQ(resources.title_texture(0).width, 4u);
  EXPECT_EQ(texture_pixels(resources.title_texture(0)), red);
  EXPECT_EQ(resources.title_texture(2).width, 512u);

  // The background stretches the picture's part (4 x 640 / 1024 = 2 texels
  // wide, 2 x 480 / 512 = 1 high) over the canvas, captions on top.
  std::vector<std::uint32_t> pixels(640 * 480, 0x12345678u);
  MenuCanvas canvas(640, 480, pixels.data());
  resources.draw_title_background(canvas);
  EXPECT_EQ(pixels[0], 0xFFFF0000u);
  EXPECT_EQ(pixels[639 + 479 * 640], 0xFFFF0000u);
  EXPECT_EQ(pixels[20 + 200 * 640], 0xFFFF0000u);
}

}  // namespace
