// The flat frame raster: projection, coverage, depth, texture means, hidden
// objects, the near plane, the frame-skip flag, and the BMP screenshot that
// PIL reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/run_program.h"
#include "render/scene_raster.h"

namespace {

using namespace orvek;

// Corners given as screen x, y at depth z under the view used below.
SceneTriangle triangle(std::array<std::array<float, 3>, 3> corners, std::uint32_t color) {
  SceneTriangle t;
  for (int k = 0; k < 3; ++k) {
    t.v[k].x = corners[k][0] * corners[k][2];
    t.v[k].y = corners[k][1] * corners[k][2];
    t.v[k].z = corners[k][2];
  }
  t.color = color;
  t.room = 0;
  return t;
}

// Two triangles covering the screen rectangle [x0, x1) x [y0, y1) at depth z.
void add_rectangle(Scene& scene, float x0, float y0, float x1, float y1, float z, std::uint32_t color) {
  scene.triangles.push_back(triangle({{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}}}, color));
  scene.triangles.push_back(triangle({{{x0, y0, z}, {x1, y1, z}, {x0, y1, z}}}, color));
}

// The identity view with unit scales and the screen centre at the origin:
// a corner (x, y, z) lands on screen x / z, y / z.
void draw(SceneRaster& raster, const Scene& scene, std::array<std::uint32_t, 16> hide = {}) {
  raster.render_view(scene, kIdentityMatrix16, 1.0f, 1.0f, false, hide, 0.05f, 0.0f, 0.0f, 0.0f);
}

std::uint64_t count_color(const SceneRaster& raster, std::uint32_t color) {
  return static_cast<std::uint64_t>(std::count(raster.color.begin(), raster.color.end(), color));
}

TEST(SceneRaster, FillsWhatTheTrianglesCoverNearestFirst) {
  SceneRaster raster(64, 48);
  Scene scene;
  scene.clear_color = 0xFF101010u;
  add_rectangle(scene, 10, 5, 30, 25, 4.0f, 0xFF0000FFu);   // far
  add_rectangle(scene, 20, 15, 40, 35, 2.0f, 0xFFFF0000u);  // near, overlapping its lower right quarter
  draw(raster, scene);
  EXPECT_EQ(raster.visible_pixel_count(), 400u + 400u - 100u);
  EXPECT_EQ(count_color(raster, 0xFFFF0000u), 400u);
  EXPECT_EQ(count_color(raster, 0xFF0000FFu), 300u);
  EXPECT_EQ(raster.color[5 * 64 + 10], 0xFF0000FFu);
  EXPECT_EQ(raster.color[4 * 64 + 10], 0xFF101010u);
  EXPECT_EQ(raster.color[25 * 64 + 25], 0xFFFF0000u);
  EXPECT_FLOAT_EQ(raster.depth[20 * 64 + 25], 0.5f);
  // The other order gives the same picture: depth decides, not order.
  const std::vector<std::uint32_t> first = raster.color;
  std::swap(scene.triangles[0], scene.triangles[2]);
  std::swap(scene.triangles[1], scene.triangles[3]);
  draw(raster, scene);
  EXPECT_EQ(raster.color, first);
  EXPECT_EQ(raster.scene_color, raster.color);
  EXPECT_EQ(raster.frames, 2);
}

TEST(SceneRaster, TexturedTrianglesTakeTheirTexturesMean) {
  SceneRaster raster(16, 16);
  Scene scene;
  SceneTexture texture;
  texture.width = 2;
  texture.height = 1;
  texture.pixels = make_texture_pixels({0xFF0000FFu, 0x8000FF00u});
  scene.textures.push_back(texture);
  add_rectangle(scene, 0, 0, 4, 4, 1.0f, 0xFFFFFFFFu);
  for (SceneTriangle& t : scene.triangles) t.textured = 1;
  draw(raster, scene);
  EXPECT_EQ(raster.color[0], 0xFF007F7Fu);
  EXPECT_EQ(raster.gaps.size(), 1u);
  EXPECT_TRUE(raster.gaps.begin()->ends_with("not built yet"));
}

TEST(SceneRaster, HiddenRoomObjectsAndTheNearPlane) {
  SceneRaster raster(64, 48);
  Scene scene;
  add_rectangle(scene, 0, 0, 10, 10, 1.0f, 0xFF00FF00u);
  for (SceneTriangle& t : scene.triangles) t.room = 1;
  scene.triangles[0].object = 35;  // object id 35: word 1, bit 0x80000000 >> 3
  scene.triangles[1].object = 36;
  std::array<std::uint32_t, 16> hide{};
  hide[1] = 0x10000000u;
  draw(raster, scene, hide);
  const std::uint64_t half = raster.visible_pixel_count();
  EXPECT_GT(half, 40u);
  EXPECT_LT(half, 60u);
  EXPECT_EQ(raster.frame_records[0], (std::vector<std::uint32_t>{36}));
  scene.triangles[0].room = 0;  // only room geometry follows the mask
  draw(raster, scene, hide);
  EXPECT_EQ(raster.visible_pixel_count(), 100u);

  // A triangle reaching behind the near plane keeps its part in front of it.
  Scene crossing;
  SceneTriangle t;
  t.room = 0;
  t.color = 0xFFFFFFFFu;
  t.v[0] = {.x = -2, .y = -2, .z = 1};
  t.v[1] = {.x = 2, .y = -2, .z = 1};
  t.v[2] = {.x = 0, .y = 2, .z = 0};
  crossing.triangles.push_back(t);
  SceneRaster small(64, 48);
  // Centred on the 64 x 48 raster (the centre is given on the 640 x 480
  // screen) and cut at depth 0.5, the triangle keeps the quad of screen x
  // 24..40, y 16..24 (about 128 pixels); the part behind the plane is gone.
  small.render_view(crossing, kIdentityMatrix16, 4.0f, 4.0f, false, {}, 0.5f, 0.0f, 320.0f, 240.0f);
  EXPECT_GT(small.visible_pixel_count(), 100u);
  EXPECT_LE(small.visible_pixel_count(), 160u);
  for (float d : small.depth) EXPECT_TRUE(d == 0.0f || (d >= 0.99f && d <= 2.0f)) << d;
}

TEST(SceneRaster, TheSkipFlagKeepsThePicture) {
  SceneRaster raster(8, 8);
  Scene scene;
  add_rectangle(scene, 0, 0, 8, 8, 1.0f, 0xFF123456u);
  draw(raster, scene);
  ASSERT_EQ(raster.frame_records[0].size(), 2u);
  raster.set_frame_skip(true);
  Scene other;
  other.clear_color = 0xFF000000u;
  draw(raster, other);
  EXPECT_EQ(raster.frames, 2);
  EXPECT_EQ(raster.color[0], 0xFF123456u);
  raster.set_frame_skip(false);
  EXPECT_EQ(raster.frame_records[0], (std::vector<std::uint32_t>{0, 0}));
  EXPECT_EQ(raster.frame_records[1], (std::vector<std::uint32_t>{0, 0}));
  draw(raster, other);
  EXPECT_EQ(raster.color[0], 0xFF000000u);
  EXPECT_EQ(fixtures::error_of([] { SceneRaster(0, 1); }), "invalid render dimensions");
}

TEST(Screenshot, ABottomUpBmpThatPilReads) {
  fixtures::TempDir dir;
  SceneRaster raster(37, 5);  // rows of 111 bytes, padded to 112
  for (int y = 0; y < raster.height; ++y)
    for (int x = 0; x < raster.width; ++x)
      raster.color[static_cast<std::size_t>(y * raster.width + x)] =
          0xFF000000u | static_cast<std::uint32_t>((x * 5) & 255) << 16 | static_cast<std::uint32_t>((y * 40) & 255) << 8 |
          static_cast<std::uint32_t>((x + y) & 255);
  const std::filesystem::path path = dir / "shot.bmp";
  write_screenshot(raster, path);
  const fixtures::ProgramResult check = fixtures::run_program(
      "/usr/bin/python3",
      {"-c",
       "import sys\n"
       "from PIL import Image\n"
       "im = Image.open(sys.argv[1])\n"
       "assert im.format == 'BMP' and im.mode == 'RGB' and im.size == (37, 5), (im.format, im.mode, im.size)\n"
       "bad = [(x, y) for y in range(5) for x in range(37)\n"
       "       if im.getpixel((x, y)) != ((x * 5) & 255, (y * 40) & 255, (x + y) & 255)]\n"
       "print(len(bad), open(sys.argv[1], 'rb').read()[28])\n",
       path.string()});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "0 24\n");
  EXPECT_EQ(std::filesystem::file_size(path), 54u + 112u * 5u);

  EXPECT_EQ(fixtures::error_of([&] { write_screenshot(raster, path); }), "screenshot already exists");
  EXPECT_EQ(fixtures::error_of([&] { write_screenshot(raster, dir / "missing" / "shot.bmp"); }),
            "cannot write screenshot");
}

}  // namespace
