// The screen rasterisers' workers: how many a bounding box gets, that they
// draw the same picture as the calling thread alone, and that a worker which
// cannot start leaves its bands to the others before its error leaves; the
// eight-pixel walk against the pixel-at-a-time walk on random triangles; and
// a batch of triangles against the same triangles drawn one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "render/scene_raster.h"
#include "render/screen_raster.h"

namespace orvek {
namespace {

// A texture of w x h random texels, drawn from `random` in row order.
SceneTexture random_texture(std::mt19937& random, std::uint32_t w, std::uint32_t h, bool clamp = false) {
  SceneTexture t;
  t.width = w, t.height = h;
  t.clamp_u = t.clamp_v = std::uint8_t(clamp);
  TexturePixels texels(std::size_t(w) * h);
  for (std::uint32_t& texel : texels) texel = static_cast<std::uint32_t>(random());
  t.pixels = make_texture_pixels(texels);
  return t;
}

// A random triangle of the walk tests: its rasteriser, corners, texture and
// that rasteriser's switch.
struct Shape {
  int kind;
  CanvasVertex v[3];
  std::size_t texture;
  bool option;
};

struct CoverageCountCase {
  const char* name;
  std::int32_t setting;
  std::uint32_t hardware;
  std::int64_t columns, rows;
  std::int32_t workers;
};

TEST(ScreenRaster, CoverageWorkerCount) {
  const CoverageCountCase cases[] = {
      {"100 x 200 on 8 hardware threads", 0, 8, 100, 200, 6},
      {"below 16384 pixels", 0, 8, 127, 128, 1},
      {"16384 pixels in 15 rows", 0, 8, 1093, 15, 1},
      {"two hardware threads: at least four", 0, 2, 640, 480, 4},
      {"setting wins", 3, 64, 640, 480, 3},
      {"one worker per band of eight rows", 16, 64, 1000, 40, 5},
      {"many hardware threads", 0, 64, 640, 480, 60},
  };
  for (const CoverageCountCase& c : cases)
    EXPECT_EQ(coverage_worker_count(c.setting, c.hardware, c.columns, c.rows), c.workers) << c.name;
  // A batch counts the pixels of all its triangles' boxes.
  const CoverageCountCase batches[] = {
      {"boxes below 16384 pixels in all", 0, 8, 16383, 480, 1},
      {"64 sprites over 432 rows on 4 threads", 4, 15, 64 * 2 * 49 * 41, 432, 4},
      {"one band of rows", 0, 8, 640 * 7, 7, 1},
  };
  for (const CoverageCountCase& c : batches)
    EXPECT_EQ(batch_worker_count(c.setting, c.hardware, c.columns, c.rows), c.workers) << c.name;
}

// A 640 x 480 frame with a textured sprite over the whole screen.
struct CoverageFrame {
  SceneRaster raster{640, 480};
  SceneTexture texture;
  CoverageTarget target;

  CoverageFrame() {
    texture.width = 4, texture.height = 4;
    TexturePixels texels(16);
    for (std::uint32_t i = 0; i < 16; ++i) texels[i] = 0x80000000u | (i * 0x0F1E2Du & 0xFFFFFFu);
    texture.pixels = make_texture_pixels(texels);
    static_cast<ScreenTarget&>(target) = screen_target(raster);
    target.texture = &texture;
    target.raster = &raster;
    target.hardware_threads = 8;
  }

  void draw() {
    coverage_raster_triangle(target, {0, 0, 0, 0, 0xFFFFFFFFu}, {640, 0, 3, 0, 0xFF8080FFu},
                             {0, 480, 0, 2, 0xC0FFFFFFu});
    coverage_raster_triangle(target, {640, 0, 3, 0, 0xFF8080FFu}, {640, 480, 3, 2, 0xFFFFFFFFu},
                             {0, 480, 0, 2, 0xC0FFFFFFu});
  }
};

TEST(ScreenRaster, CoverageWorkersDrawTheCallingThreadsPicture) {
  CoverageFrame alone;
  alone.raster.render_threads = 1;
  alone.draw();

  CoverageFrame shared;
  std::atomic<int> started{0};
  shared.raster.start_thread = [&](std::function<void()> work) {
    ++started;
    return std::thread(std::move(work));
  };
  shared.draw();
  EXPECT_EQ(started.load(), 2 * 5);  // six workers per triangle, the calling thread among them
  EXPECT_EQ(shared.raster.color, alone.raster.color);
}

// The canvas and screen-polygon rasterisers share out large triangles the
// same way: a bilinear canvas triangle and a Gouraud polygon over the whole
// frame, alone and with workers, give the same bytes.
TEST(ScreenRaster, CanvasAndPolygonWorkersDrawTheCallingThreadsPicture) {
  auto draw = [](SceneRaster& raster, const SceneTexture& texture) {
    const OverlayCanvas canvas = overlay_canvas(raster, &texture, true);
    draw_canvas_triangle(canvas, {-10, 0, 0, 0, 0xFFFFFFFFu}, {650, 10, 4, 0, 0xC080FF40u}, {0, 490, 0, 4, 0x80FFFFFFu},
                         true);
    fill_screen_triangle(screen_target(raster), {0, 0, 0x80FF0000u}, {640, 480, 0x4000FF00u}, {640, 0, 0xFF0000FFu});
  };
  CoverageFrame alone;
  alone.raster.render_threads = 1;
  draw(alone.raster, alone.texture);

  CoverageFrame shared;
  std::atomic<int> started{0};
  shared.raster.render_threads = 4;
  shared.raster.start_thread = [&](std::function<void()> work) {
    ++started;
    return std::thread(std::move(work));
  };
  draw(shared.raster, shared.texture);
  EXPECT_EQ(started.load(), 2 * 3);
  EXPECT_EQ(shared.raster.color, alone.raster.color);

  CoverageFrame pooled;  // the kept render threads
  pooled.raster.render_threads = 8;
  draw(pooled.raster, pooled.texture);
  EXPECT_EQ(pooled.raster.color, alone.raster.color);
}

TEST(ScreenRaster, AWorkerThatCannotStartLeavesItsBandsToTheOthers) {
  CoverageFrame alone;
  alone.raster.render_threads = 1;
  alone.draw();

  CoverageFrame failing;
  int calls = 0;
  failing.raster.start_thread = [&](std::function<void()> work) {
    if (++calls == 3) throw std::runtime_error("no thread");
    return std::thread(std::move(work));
  };
  EXPECT_THROW(coverage_raster_triangle(failing.target, {0, 0, 0, 0, 0xFFFFFFFFu}, {640, 0, 3, 0, 0xFF8080FFu},
                                        {0, 480, 0, 2, 0xC0FFFFFFu}),
               std::runtime_error);
  EXPECT_EQ(calls, 3);
  failing.raster.start_thread = nullptr;
  coverage_raster_triangle(failing.target, {640, 0, 3, 0, 0xFF8080FFu}, {640, 480, 3, 2, 0xFFFFFFFFu},
                           {0, 480, 0, 2, 0xC0FFFFFFu});
  EXPECT_EQ(failing.raster.color, alone.raster.color);
}

// Random triangles through all four rasterisers, once walked eight pixels at
// a time and once a pixel at a time: the frames are the same, byte for byte.
// Corners run from well inside the frame to far outside it, with now and then
// a huge, infinite or NaN coordinate; textures of power-of-two and other
// sizes, clamped and wrapped; colours and texels of every alpha, and
// triangles of one colour (slivers among them).
TEST(ScreenRaster, TheWideWalkDrawsThePixelWalksPicture) {
  std::mt19937 random(79);
  auto number = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  auto word = [&] { return static_cast<std::uint32_t>(random()); };
  auto coordinate = [&](float extent) {
    switch (random() % 40) {
      case 0: return 1e30f;
      case 1: return -std::numeric_limits<float>::infinity();
      case 2: return std::numeric_limits<float>::quiet_NaN();
      default: return number(-0.25f * extent, 1.25f * extent);
    }
  };
  std::vector<SceneTexture> textures;
  for (const auto& [w, h, clamp] : {std::tuple{8u, 8u, 0}, std::tuple{16u, 4u, 1}, std::tuple{5u, 3u, 0},
                                   std::tuple{6u, 4u, 1}, std::tuple{1u, 1u, 0}, std::tuple{64u, 32u, 0}}) {
    textures.push_back(random_texture(random, w, h, clamp != 0));
  }
  std::vector<Shape> shapes;
  for (int n = 0; n < 400; ++n) {
    Shape s{int(random() % 5), {}, random() % textures.size(), (random() & 1) != 0};
    for (CanvasVertex& v : s.v)
      v = {coordinate(640), coordinate(480), number(-3, 40), number(-3, 40), word()};
    if (s.kind == 4)  // normalised coordinates for the coverage raster
      for (CanvasVertex& v : s.v) v.u = number(-1.5f, 2.5f), v.v = number(-1.5f, 2.5f);
    if (n % 3 == 0) {  // one colour, of channels 0, odd, even and 0xFF
      const std::uint32_t channels[4] = {0u, 0xFFu, word() & 0xFEu, word() | 1u};
      std::uint32_t colour = 0;
      for (int k = 0; k < 4; ++k) colour |= channels[random() % 4] << (8 * k);
      for (CanvasVertex& v : s.v) v.colour = colour;
      if (n % 6 == 0)  // a sliver: the third corner a hair off the line of the others
        s.v[2].x = s.v[0].x + (s.v[1].x - s.v[0].x) * 0.37f + 1e-3f, s.v[2].y = s.v[0].y + (s.v[1].y - s.v[0].y) * 0.37f;
    }
    shapes.push_back(s);
  }
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{333, 207}}) {
    std::vector<std::uint32_t> frames[2];
    for (int wide = 0; wide < 2; ++wide) {
      set_screen_wide_walk(wide == 1);
      SceneRaster raster(w, h);
      raster.render_threads = 3;
      for (std::size_t i = 0; i < raster.color.size(); ++i) raster.color[i] = 0xFF000000u | std::uint32_t(i * 2654435761u);
      for (const Shape& s : shapes) {
        const SceneTexture& texture = textures[s.texture];
        switch (s.kind) {
          case 0: fill_screen_triangle(screen_target(raster), {s.v[0].x, s.v[0].y, s.v[0].colour},
                                       {s.v[1].x, s.v[1].y, s.v[1].colour}, {s.v[2].x, s.v[2].y, s.v[2].colour});
            break;
          case 1: draw_canvas_triangle(overlay_canvas(raster, nullptr, false), s.v[0], s.v[1], s.v[2], false); break;
          case 2: draw_canvas_triangle(overlay_canvas(raster, &texture, false), s.v[0], s.v[1], s.v[2], true); break;
          case 3: draw_canvas_triangle(overlay_canvas(raster, &texture, true), s.v[0], s.v[1], s.v[2], true); break;
          default: {
            CoverageTarget target;
            static_cast<ScreenTarget&>(target) = screen_target(raster);
            target.texture = &texture;
            target.point_sampling = s.option;
            target.raster = &raster;
            coverage_raster_triangle(target, s.v[0], s.v[1], s.v[2]);
          }
        }
      }
      frames[wide] = raster.color;
    }
    set_screen_wide_walk(true);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < frames[0].size(); ++i) differ += frames[0][i] != frames[1][i];
    EXPECT_EQ(differ, 0u) << w << " x " << h;
  }
}

// Each triangle alone on a cleared frame, so that every pixel near its edges
// shows: corners on the sample points themselves (edges through the centres
// of whole rows of pixels, weights of exactly 0), near-horizontal and
// near-vertical slivers, tiny triangles and corners far outside the frame.
// The eight-pixel walk, which narrows each row to the columns its edges can
// reach, keeps exactly the pixels of the pixel-at-a-time walk.
TEST(ScreenRaster, TheWideWalkKeepsEveryPixelAlongTheEdges) {
  std::mt19937 random(138);
  auto number = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{333, 207}}) {
    const float sx = float(w) / 640.0f, sy = float(h) / 480.0f;
    auto centre_x = [&](int i) { return (float(i) + 0.5f) / sx; };
    auto centre_y = [&](int j) { return (float(j) + 0.5f) / sy; };
    std::vector<std::array<float, 6>> shapes;
    for (int n = 0; n < 120; ++n) {
      std::array<float, 6> c{};
      switch (n % 5) {
        case 0:  // corners on sample points
          for (int k = 0; k < 3; ++k) c[2 * k] = centre_x(int(random() % w)), c[2 * k + 1] = centre_y(int(random() % h));
          break;
        case 1: {  // a long sliver a fraction of a pixel high, slightly tilted
          const float y = number(0, 480), x = number(-100, 300);
          c = {x, y, x + number(300, 900), y + number(-0.5f, 0.5f), x + number(0, 300), y + number(-0.3f, 0.3f)};
          break;
        }
        case 2: {  // the same standing up
          const float x = number(0, 640), y = number(-100, 200);
          c = {x, y, x + number(-0.5f, 0.5f), y + number(300, 700), x + number(-0.3f, 0.3f), y + number(0, 300)};
          break;
        }
        case 3: {  // a tiny one
          const float x = number(0, 640), y = number(0, 480);
          c = {x, y, x + number(-2, 2), y + number(-2, 2), x + number(-2, 2), y + number(-2, 2)};
          break;
        }
        default:  // corners far outside
          for (float& v : c) v = number(-3e4f, 3e4f);
      }
      shapes.push_back(c);
    }
    std::size_t differ = 0, drawn = 0;
    SceneRaster raster(w, h);
    raster.render_threads = 1;
    for (const auto& c : shapes) {
      std::vector<std::uint32_t> frames[2];
      for (int wide = 0; wide < 2; ++wide) {
        set_screen_wide_walk(wide == 1);
        std::fill(raster.color.begin(), raster.color.end(), 0xFF000000u);
        fill_screen_triangle(screen_target(raster), {c[0], c[1], 0xFFFFFFFFu}, {c[2], c[3], 0xFFFFFFFFu},
                             {c[4], c[5], 0xFFFFFFFFu});
        frames[wide] = raster.color;
      }
      for (std::size_t i = 0; i < frames[0].size(); ++i) differ += frames[0][i] != frames[1][i], drawn += frames[0][i] != 0xFF000000u;
    }
    set_screen_wide_walk(true);
    EXPECT_EQ(differ, 0u) << w << " x " << h;
    EXPECT_GT(drawn, 0u);
  }
}

// Triangles of every kind, held by a batch and drawn together on 1, 2 and 8
// threads, give the frame of the same triangles each drawn on its own:
// more of them than a batch holds, small and large, overlapping, with one
// drawn in the middle through the batch onto another frame.
TEST(ScreenRaster, ABatchDrawsTheFrameOfItsTrianglesDrawnOneByOne) {
  std::mt19937 random(7);
  auto number = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  auto word = [&] { return static_cast<std::uint32_t>(random()); };
  std::vector<SceneTexture> textures;
  for (const auto& [w, h] : {std::pair{64u, 64u}, std::pair{5u, 3u}, std::pair{256u, 16u}}) {
    textures.push_back(random_texture(random, w, h));
  }
  std::vector<Shape> shapes;
  for (int n = 0; n < 300; ++n) {
    Shape s{int(random() % 4), {}, random() % textures.size(), (random() & 1) != 0};
    const float size = n % 10 == 0 ? 700.0f : 60.0f;  // now and then one over the whole frame
    const float x = number(-20, 660), y = number(-20, 500);
    for (CanvasVertex& v : s.v) v = {x + number(-size, size), y + number(-size, size), number(-3, 70), number(-3, 70), word()};
    if (s.kind == 3)
      for (CanvasVertex& v : s.v) v.u = number(-1.5f, 2.5f), v.v = number(-1.5f, 2.5f);
    shapes.push_back(s);
  }
  const std::size_t elsewhere = 150;  // drawn onto the second frame
  auto draw = [&](const ScreenTarget& target, const ScreenTarget& other, const Shape& s) {
    const SceneTexture& texture = textures[s.texture];
    auto canvas = [&](const ScreenTarget& on, const SceneTexture* t, bool bilinear) {
      OverlayCanvas c;
      static_cast<ScreenTarget&>(c) = on;
      c.texture = t, c.bilinear = bilinear;
      return c;
    };
    const ScreenTarget& on = &s == &shapes[elsewhere] ? other : target;
    switch (s.kind) {
      case 0: fill_screen_triangle(on, {s.v[0].x, s.v[0].y, s.v[0].colour}, {s.v[1].x, s.v[1].y, s.v[1].colour},
                                   {s.v[2].x, s.v[2].y, s.v[2].colour});
        break;
      case 1: draw_canvas_triangle(canvas(on, nullptr, false), s.v[0], s.v[1], s.v[2], false); break;
      case 2: draw_canvas_triangle(canvas(on, &texture, s.option), s.v[0], s.v[1], s.v[2], true); break;
      default: {
        CoverageTarget c;
        static_cast<ScreenTarget&>(c) = on;
        c.texture = &texture, c.point_sampling = s.option;
        coverage_raster_triangle(c, s.v[0], s.v[1], s.v[2]);
      }
    }
  };
  auto frame = [](SceneRaster& raster) {
    for (std::size_t i = 0; i < raster.color.size(); ++i) raster.color[i] = 0xFF000000u | std::uint32_t(i * 2654435761u);
  };
  SceneRaster alone(640, 480), alone_other(320, 240);
  alone.render_threads = alone_other.render_threads = 1;
  frame(alone), frame(alone_other);
  for (const Shape& s : shapes) draw(screen_target(alone), screen_target(alone_other), s);
  for (const std::int32_t threads : {1, 2, 8}) {
    SceneRaster raster(640, 480), other(320, 240);
    raster.render_threads = threads;
    frame(raster), frame(other);
    ScreenTarget frame_target = screen_target(raster);
    frame_target.hardware_threads = 8;
    ScreenBatch batch(frame_target);
    ScreenTarget other_target = screen_target(other);
    other_target.batch = &batch;
    for (const Shape& s : shapes) draw(batch.target(), other_target, s);
    batch.draw();
    EXPECT_EQ(raster.color, alone.color) << threads << " threads";
    EXPECT_EQ(other.color, alone_other.color) << threads << " threads";
  }
}

}  // namespace
}  // namespace orvek
