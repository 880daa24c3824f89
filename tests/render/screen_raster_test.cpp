// The coverage raster's workers: how many a bounding box gets, that they
// draw the same picture as the calling thread alone, and that a worker which
// cannot start leaves its bands to the others before its error leaves.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "render/scene_raster.h"
#include "render/screen_raster.h"

namespace orvek {
namespace {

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

}  // namespace
}  // namespace orvek
