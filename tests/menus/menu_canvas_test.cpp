// The menu canvas's fills and blits: clipping, the source rectangle's bounds,
// mirroring, a quarter turn and the blend of partly covering texels.
#include <gtest/gtest.h>

#include <vector>

#include "menus/menu_canvas.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kBack = 0xFF000000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;  // no texel of a ramp has blue

// A w x h texture whose texel (x, y) is opaque with red x and green y.
SceneTexture ramp(std::uint32_t w, std::uint32_t h, std::uint32_t alpha = 0xFF) {
  SceneTexture t;
  t.width = w;
  t.height = h;
  TexturePixels px;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) px.push_back(alpha << 24 | (x * 16) << 16 | (y * 16) << 8);
  t.pixels = make_texture_pixels(std::move(px));
  return t;
}

struct Picture {
  explicit Picture(std::uint32_t b = kBack) : back(b) {}
  std::uint32_t back;
  std::vector<std::uint32_t> px = std::vector<std::uint32_t>(8 * 8, back);
  MenuCanvas canvas{8, 8, px.data()};
  std::uint32_t at(int x, int y) const { return px[std::size_t(y) * 8 + std::size_t(x)]; }
  std::size_t changed() const {
    std::size_t n = 0;
    for (std::uint32_t p : px) n += p != back;
    return n;
  }
};

TEST(MenuCanvas, FillClipsToTheCanvas) {
  Picture p;
  p.canvas.fill_rect(-2, -3, 4, 5, 0x12345678u);  // columns 0..1, rows 0..1
  EXPECT_EQ(p.changed(), 4u);
  EXPECT_EQ(p.at(1, 1), 0x12345678u);  // written unchanged, alpha included
  p.canvas.fill_rect(8, 0, 3, 3, 0xFFFFFFFFu);
  p.canvas.fill_rect(0, -5, 3, 5, 0xFFFFFFFFu);
  EXPECT_EQ(p.changed(), 4u);
}

TEST(MenuCanvas, BlitBoundsMirrorAndTurn) {
  const SceneTexture tex = ramp(4, 2);
  const struct {
    const char* name;
    int x, y, w, h, left, top, right, bottom;
    bool mirror;
    int angle;
    std::vector<std::array<std::uint32_t, 3>> expect;  // x, y, texel column (as red / 16) | row << 8
    std::size_t changed;
  } rows[] = {
      {"right at the width", 0, 0, 4, 2, 0, 0, 4, 2, false, 0, {{3, 1, 3 | 1 << 8}}, 8},
      {"right past the width", 0, 0, 4, 2, 0, 0, 5, 2, false, 0, {}, 0},
      {"right before left", 0, 0, 4, 2, 3, 0, 2, 2, false, 0, {}, 0},
      {"stretched", 0, 0, 8, 4, 0, 0, 4, 2, false, 0, {{7, 3, 3 | 1 << 8}, {1, 1, 0}}, 32},
      {"mirrored", 0, 0, 4, 1, 0, 0, 4, 1, true, 0, {{0, 0, 3}, {3, 0, 0}}, 4},
      {"quarter turn", 4, 0, 4, 2, 0, 0, 4, 2, false, 90, {{4, 3, 3}, {3, 0, 1 << 8}}, 8},
      {"clipped at the left", -2, 0, 4, 1, 0, 0, 4, 1, false, 0, {{0, 0, 2}}, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Picture p(kBlue);
    p.canvas.blit_rotated(tex, r.x, r.y, r.w, r.h, r.left, r.top, r.right, r.bottom, 0xFFFFFFFFu, r.mirror, r.angle);
    EXPECT_EQ(p.changed(), r.changed);
    for (const auto& [x, y, texel] : r.expect) {
      const std::uint32_t want = 0xFF000000u | ((texel & 0xFF) * 16) << 16 | ((texel >> 8) * 16) << 8;
      EXPECT_EQ(p.at(int(x), int(y)), want) << x << ", " << y;
    }
  }
}

TEST(MenuCanvas, BlendByTexelAndColourAlpha) {
  SceneTexture white;
  white.width = white.height = 1;
  white.pixels = make_texture_pixels({0x80FFFFFFu});
  const struct {
    std::uint32_t colour, want;
  } rows[] = {
      {0xFFFFFFFFu, 0xFF808080u},  // coverage 128: half and half
      {0x80FFFFFFu, 0xFF404040u},  // 128 x 128 / 255 = 64: a quarter
      {0x00FFFFFFu, kBack},        // no coverage: unchanged
      {0xFFFF0000u, 0xFF800000u},  // the colour tints the texel
  };
  for (const auto& r : rows) {
    Picture p;
    p.canvas.blit_rotated(white, 0, 0, 1, 1, 0, 0, 1, 1, r.colour, false, 0);
    EXPECT_EQ(p.at(0, 0), r.want) << std::hex << r.colour;
  }
  // Corners in 1/256 of the texture: 128..256 of a 4-wide texture is columns 2 and 3.
  Picture p;
  p.canvas.blit_rotated_256(ramp(4, 1), 0, 0, 2, 1, 128, 0, 256, 256, 0xFFFFFFFFu, false, 0);
  EXPECT_EQ(p.at(0, 0), 0xFF200000u);
  EXPECT_EQ(p.at(1, 0), 0xFF300000u);
}

}  // namespace
