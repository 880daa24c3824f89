// The menu canvas's fills and blits: clipping, the source rectangle's bounds,
// mirroring, a quarter turn and the blend of partly covering texels; every
// operation over random textures, colours and rectangles judged by numpy
// (canvas_check.py) against its rule; the edges of the darkening, the fade,
// the scaled blit, the quad and the four-float colour.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "menus/menu_canvas.h"

namespace {

using namespace orvek;

// Opaque black, the background for the blend tests: with black underneath, a result channel is
// simply the texel's share.
constexpr std::uint32_t kBack = 0xFF000000u;
// Even the ramp's texel (0, 0), opaque black and lost on kBack, stands out against this
// background, so changed() counts every pixel a blit wrote.
constexpr std::uint32_t kBlue = 0xFF0000FFu;  // no texel of a ramp has blue

// A w x h texture whose texel (x, y) is opaque with red x and green y.
SceneTexture ramp(std::uint32_t w, std::uint32_t h, std::uint32_t alpha = 0xFF) {
  SceneTexture t;
  t.width = w;
  t.height = h;
  TexturePixels px;
  // Rows follow one another from the top, as the canvas reads them. Steps of 16 keep a channel
  // within its byte up to 16 columns or rows; one more would spill into the next channel.
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) px.push_back(alpha << 24 | (x * 16) << 16 | (y * 16) << 8);
  t.pixels = make_texture_pixels(std::move(px));
  return t;
}

// The members build on each other in declaration order: px is filled from back, and the canvas
// takes a raw pointer into px. Reordering them, resizing px or copying a Picture would leave the
// canvas pointing at the wrong memory.
struct Picture {
  explicit Picture(std::uint32_t b = kBack) : back(b) {}
  std::uint32_t back;
  std::vector<std::uint32_t> px = std::vector<std::uint32_t>(8 * 8, back);
  MenuCanvas canvas{8, 8, px.data()};
  // There is no bounds check, so x and y must be within 0 to 7.
  std::uint32_t at(int x, int y) const { return px[std::size_t(y) * 8 + std::size_t(x)]; }
  // Compares with the background, so a pixel overwritten with the background's own colour does not
  // count.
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
  // This rectangle starts just past the right edge and the next ends at row -1, just above the
  // top. Neither may add to the four pixels.
  p.canvas.fill_rect(8, 0, 3, 3, 0xFFFFFFFFu);
  p.canvas.fill_rect(0, -5, 3, 5, 0xFFFFFFFFu);
  EXPECT_EQ(p.changed(), 4u);
}

TEST(MenuCanvas, BlitBoundsMirrorAndTurn) {
  const SceneTexture tex = ramp(4, 2);
  // A source rectangle that reaches past the texture or runs backwards draws nothing at all; it is
  // not cut to fit, unlike the destination, which is clipped. Stretched 4 x 2 to 8 x 4, pixel (7,
  // 3) reads column 7 * 4 / 8 = 3 and row 3 * 2 / 4 = 1.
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
    // In the quarter turn the texture's columns run down the canvas and its rows run to the left:
    // texel (3, 0) lands at (4, 3) and texel (0, 1) at (3, 0).
    for (const auto& [x, y, texel] : r.expect) {
      // Unpacks the expected texel into the ramp's colour: 3 | 1 << 8 is column 3, row 1, and
      // gives 0xFF301000.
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

// The four-at-a-time blend against the one-pixel rule: alphas at the edges,
// white and tinting colours, canvas alphas kept where nothing covers, and a
// length that leaves a tail.
TEST(MenuCanvas, SpanBlendMatchesThePixelBlend) {
  std::mt19937 rng(7);
  const std::uint32_t alphas[] = {0, 1, 127, 128, 254, 255};
  for (const std::uint32_t colour : {0xFFFFFFFFu, 0x80FFFFFFu, 0xFF4080C0u, 0x01FFFFFFu, 0x00FFFFFFu}) {
    // 37 is nine groups of four and one pixel over, so both the grouped path and the tail run.
    std::vector<std::uint32_t> row(37), texels(37);
    for (std::size_t i = 0; i < row.size(); ++i) {
      row[i] = std::uint32_t(rng());
      // Six alphas against groups of four: each alpha falls on two different places within a group
      // as the row goes on.
      texels[i] = alphas[i % 6] << 24 | (std::uint32_t(rng()) & 0xFFFFFFu);
    }
    // Copied before the span blend, which writes into row in place; the expected values must start
    // from the same canvas pixels.
    std::vector<std::uint32_t> want = row;
    for (std::size_t i = 0; i < want.size(); ++i) want[i] = menu_blend(want[i], texels[i], colour);
    menu_blend_span(row.data(), texels.data(), row.size(), colour);
    EXPECT_EQ(row, want) << std::hex << colour;
  }
}

// One random case of every operation after another, written for the judge:
// operation, canvas and texture sizes, the texel count, 24 parameter words,
// the texels, the canvas before and after.
class CanvasCases {
 public:
  explicit CanvasCases(std::uint32_t seed) : rng_(seed) {}

  // Draws the inputs for one operation, runs it on a small canvas and writes inputs and result to
  // the record. The judge works from the record alone, so whatever affects the drawing has to be
  // in it.
  void add(std::uint32_t op) {
    const int cw = 12, ch = 10;
    const std::uint32_t tw = range(1, 6), th = range(1, 6);
    std::vector<std::uint32_t> texels(tw * th);
    for (std::uint32_t& t : texels) t = alpha() << 24 | (word() & 0xFFFFFFu);
    // Now and then a texture whose pixel array is shorter than its size.
    if ((op == 3 || op == 6) && range(0, 19) == 0) texels.resize(range(0, tw * th - 1));
    SceneTexture texture;
    texture.width = tw;
    texture.height = th;
    // The texture gets its own copy, since texels is written to the record after the drawing.
    texture.pixels = make_texture_pixels(TexturePixels(texels.begin(), texels.end()));
    std::vector<std::uint32_t> px(std::size_t(cw) * ch);
    for (std::uint32_t& p : px) p = word();
    const std::vector<std::uint32_t> before = px;
    MenuCanvas canvas(cw, ch, px.data());
    // Words an operation does not use stay zero. Signed values are stored as their 32-bit pattern
    // and s() turns them back, so the canvas and the judge get the same numbers.
    std::array<std::uint32_t, 24> p{};
    const std::uint32_t colour = alpha() << 24 | (word() & 0xFFFFFFu);
    // The ranges go past the 12 x 10 canvas on every side and include zero and negative sizes, so
    // clipping and empty rectangles both come up.
    auto rect = [&] {
      p[0] = std::uint32_t(srange(-8, 14));
      p[1] = std::uint32_t(srange(-8, 12));
      p[2] = std::uint32_t(srange(-2, 16));
      p[3] = std::uint32_t(srange(-2, 14));
    };
    auto s = [&](int k) { return std::int32_t(p[std::size_t(k)]); };
    switch (op) {
      case 0:
        rect();
        p[4] = colour;
        canvas.fill_rect(s(0), s(1), s(2), s(3), colour);
        break;
      case 1:
        rect();
        canvas.darken_rect(s(0), s(1), s(2), s(3));
        break;
      case 2:
        p[0] = colour;
        // One time in four the strength is 0 or 1, the low edge; otherwise it runs up to 300 and
        // so beyond 255, where the fade is capped.
        p[1] = range(0, 3) == 0 ? range(0, 1) : range(0, 300);
        canvas.fade_toward(colour, p[1]);
        break;
      case 3:
        rect();
        for (int k = 4; k < 8; ++k) p[std::size_t(k)] = std::uint32_t(srange(-3, 9));
        p[8] = colour;
        canvas.blit_scaled(texture, s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), colour);
        break;
      case 4:
      case 5: {
        rect();
        // Corners are in texels for operation 4 and in 1/256 of the texture for operation 5. Each
        // limit lies a little above the largest valid value, 6 and 256, so some rectangles fall
        // outside.
        const std::int32_t limit = op == 4 ? 7 : 300;
        for (int k = 4; k < 8; ++k) p[std::size_t(k)] = std::uint32_t(srange(-1, limit));
        p[8] = colour;
        p[9] = range(0, 1);
        // Index 0 to 7 picks mostly quarter turns; the last entry is a fresh random angle,
        // including ones beyond a full turn.
        const std::int32_t angles[] = {0, 0, 90, 180, 270, -90, 45, srange(-400, 400)};
        p[10] = std::uint32_t(angles[range(0, 7)]);
        if (op == 4)
          canvas.blit_rotated(texture, s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), colour, p[9] != 0, s(10));
        else
          canvas.blit_rotated_256(texture, s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), colour, p[9] != 0, s(10));
        break;
      }
      default: {
        QuadVertex quad[4];
        // With every corner at the same height the quad has no area; one quad in 16 on average is
        // of this kind.
        const bool flat = range(0, 15) == 0;  // a box thinner than half a pixel
        for (int k = 0; k < 4; ++k) {
          QuadVertex& v = quad[k];
          v.x = real(-4, 15);
          v.y = flat ? 3.25f : real(-4, 13);
          v.u = real(-0.25f, 1.25f);
          v.v = real(-0.25f, 1.25f);
          v.colour = alpha() << 24 | (word() & 0xFFFFFFu);
          v.offset = range(0, 2) == 0 ? 0 : word();
          // The float's bits are copied as they are, so no rounding comes between canvas and
          // judge. Six words for each of four corners fill all 24 parameter words.
          std::memcpy(&p[std::size_t(6 * k)], &v.x, 4);
          std::memcpy(&p[std::size_t(6 * k + 1)], &v.y, 4);
          std::memcpy(&p[std::size_t(6 * k + 2)], &v.u, 4);
          std::memcpy(&p[std::size_t(6 * k + 3)], &v.v, 4);
          p[std::size_t(6 * k + 4)] = v.colour;
          p[std::size_t(6 * k + 5)] = v.offset;
        }
        canvas.draw_quad(texture, quad);
      }
    }
    // The texel count tells the judge where the next record begins: a record is 6 + 24 + count + 2
    // * 120 words, and the count can be smaller than tw * th.
    for (std::uint32_t w : {op, std::uint32_t(cw), std::uint32_t(ch), tw, th, std::uint32_t(texels.size())}) out_.u32(w);
    for (std::uint32_t w : p) out_.u32(w);
    for (std::uint32_t t : texels) out_.u32(t);
    for (std::uint32_t b : before) out_.u32(b);
    for (std::uint32_t a : px) out_.u32(a);
  }
  fixtures::Bytes take() { return out_.take(); }

 private:
  std::uint32_t word() { return std::uint32_t(rng_()); }
  // Both ends are included, and lo must not exceed hi. The full 32-bit range would make the
  // divisor wrap to 0.
  std::uint32_t range(std::uint32_t lo, std::uint32_t hi) { return lo + word() % (hi - lo + 1); }
  std::int32_t srange(std::int32_t lo, std::int32_t hi) { return lo + std::int32_t(word() % std::uint32_t(hi - lo + 1)); }
  // Steps of 1/4096 of the range; lo can come up, hi cannot.
  float real(float lo, float hi) { return lo + (hi - lo) * float(word() % 4096) / 4096.0f; }
  // Alphas at the blend's edges as often as in between.
  std::uint32_t alpha() {
    const std::uint32_t edges[] = {0, 1, 127, 128, 254, 255};
    return range(0, 1) ? edges[range(0, 5)] : range(0, 255);
  }
  std::mt19937 rng_;
  fixtures::ByteWriter out_;
};

TEST(MenuCanvas, EveryOperationFollowsItsRuleOverRandomCases) {
  CanvasCases cases(20240611);
  // 2000 rounds of seven operations give the 14000 cases that the last check looks for; the two
  // numbers must change together.
  for (int n = 0; n < 2000; ++n)
    for (std::uint32_t op = 0; op < 7; ++op) cases.add(op);
  fixtures::TempDir dir;
  fixtures::write_file(dir / "cases.bin", cases.take());
  const fixtures::ProgramResult judged = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/menus/canvas_check.py", (dir / "cases.bin").string()});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
  EXPECT_NE(judged.out.find("14000 cases, 0 differ"), std::string::npos) << judged.out;
}

// The table's drawing functions are plain function pointers and cannot capture anything, so the
// textures and quads they need reach them through this struct.
struct EdgeInputs {
  SceneTexture grey, empty, short_one;
  QuadVertex flat[4], white_offset[4];
};

TEST(MenuCanvas, EdgesOfTheOtherOperations) {
  EdgeInputs in;
  in.grey.width = in.grey.height = 1;
  in.grey.pixels = make_texture_pixels({0xFF808080u});
  in.empty.width = in.empty.height = 2;  // no texels at all
  in.short_one.width = in.short_one.height = 2;
  // Three texels for a 2 x 2 texture: the size promises one more than the array holds.
  in.short_one.pixels = make_texture_pixels({0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
  // Top and bottom lie a quarter of a pixel apart, too thin to cover any pixel.
  const float flat_y[4] = {2, 2, 2.25f, 2.25f};
  for (int k = 0; k < 4; ++k) {
    // Corners go top left, top right, bottom left, bottom right: k % 2 picks the side and k / 2,
    // an integer division, the row.
    in.flat[k] = {float(k % 2 * 6), flat_y[k], float(k % 2), float(k / 2), 0xFFFFFFFFu, 0, 0};
    in.white_offset[k] = {float(k % 2 * 8), float(k / 2 * 8), float(k % 2), float(k / 2), 0xFFFFFFFFu, 0xFFFFFFu, 0};
  }
  // back is the canvas before the drawing, changed the number of pixels that must differ from it,
  // and want the colour at (x, y). Darkening 0x00FF8040 gives 255 / 4 = 63, 128 / 4 = 32 and 64 /
  // 4 = 16, with the alpha set to full.
  const struct {
    const char* name;
    void (*draw)(MenuCanvas&, const EdgeInputs&);
    std::uint32_t back;
    std::size_t changed;
    int x, y;
    std::uint32_t want;
  } rows[] = {
      {"darken: a quarter of each channel", [](MenuCanvas& c, const EdgeInputs&) { c.darken_rect(2, 2, 3, 3); },
       0x00FF8040u, 9, 3, 3, 0xFF3F2010u},
      {"darken clips like the fill", [](MenuCanvas& c, const EdgeInputs&) { c.darken_rect(-4, 6, 40, 9); },
       0xFFFFFFFFu, 16, 0, 7, 0xFF3F3F3Fu},
      {"fade 255 to black", [](MenuCanvas& c, const EdgeInputs&) { c.fade_toward(0xFF000000u, 255); }, 0xFF8040C0u,
       64, 5, 5, 0xFF000000u},
      {"fade 300 counts as 255", [](MenuCanvas& c, const EdgeInputs&) { c.fade_toward(0xFF102030u, 300); },
       0xFF8040C0u, 64, 0, 0, 0xFF102030u},
      {"fade 0 leaves the canvas", [](MenuCanvas& c, const EdgeInputs&) { c.fade_toward(0xFFFFFFFFu, 0); },
       0x12345678u, 0, 0, 0, 0x12345678u},
      {"scaled with alpha 0 draws nothing",
       [](MenuCanvas& c, const EdgeInputs& i) { c.blit_scaled(i.grey, 0, 0, 8, 8, 0, 0, 1, 1, 0x00FFFFFFu); },
       0xFF000000u, 0, 0, 0, 0xFF000000u},
      {"scaled white copies the texel",
       [](MenuCanvas& c, const EdgeInputs& i) { c.blit_scaled(i.grey, -1, -1, 3, 3, 0, 0, 1, 1, 0xFFFFFFFFu); },
       0xFF000000u, 4, 1, 1, 0xFF808080u},
      {"scaled from a texture without texels draws nothing",
       [](MenuCanvas& c, const EdgeInputs& i) { c.blit_scaled(i.empty, 0, 0, 8, 8, 0, 0, 2, 2, 0xFFFFFFFFu); },
       0xFF000000u, 0, 0, 0, 0xFF000000u},
      {"scaled from a short pixel array draws nothing",
       [](MenuCanvas& c, const EdgeInputs& i) { c.blit_scaled(i.short_one, 0, 0, 8, 8, 0, 0, 2, 2, 0xFFFFFFFFu); },
       0xFF000000u, 0, 0, 0, 0xFF000000u},
      {"a zero-height quad draws nothing", [](MenuCanvas& c, const EdgeInputs& i) { c.draw_quad(i.grey, i.flat); },
       0xFF000000u, 0, 0, 0, 0xFF000000u},
      {"an offset of 255 makes opaque texels white",
       [](MenuCanvas& c, const EdgeInputs& i) { c.draw_quad(i.grey, i.white_offset); }, 0xFF000000u, 64, 7, 7,
       0xFFFFFFFFu},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Picture p(r.back);
    r.draw(p.canvas, in);
    // The count catches pixels drawn outside the expected area, which the single probed pixel
    // below would miss.
    EXPECT_EQ(p.changed(), r.changed);
    EXPECT_EQ(p.at(r.x, r.y), r.want) << std::hex << p.at(r.x, r.y);
  }
  // The four-float colour clamps each channel: 1.5, 0.5, -1, 1 and a NaN.
  EXPECT_EQ(argb_from_color4(1.5f, 0.5f, -1.0f, 1.0f), 0xFF7F00FFu);
  // The arguments run alpha, red, green, blue, and fractions are cut off, not rounded: 0.125 * 255
  // = 31.875 becomes 0x1F and 127.5 becomes 0x7F.
  EXPECT_EQ(argb_from_color4(1.0f, 0.125f, 0.5f, 1.0f), 0xFF1F7FFFu);
  // A NaN passes no ordinary comparison, so the clamp has to turn it into 0 before it is converted
  // to an integer.
  EXPECT_EQ(argb_from_color4(std::nanf(""), 0, 0, 0), 0u);
}

}  // namespace
