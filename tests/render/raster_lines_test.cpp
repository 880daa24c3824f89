// The scene's lines as the map screen draws them: long lines through a
// 640 x 480 picture, clipped at its edges, whose steps land on pixel edges.
// Every pixel along such a line is drawn, none beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "assets/matrix.h"
#include "render/scene_raster.h"

namespace {

using namespace orvek;

constexpr float kLinesScaleX = 1.174f * 500.0f, kLinesScaleY = 500.0f;

// A screen point placed back at view depth z, as the map's items are.
void lines_place(float x, float y, float z, float& vx, float& vy, float& vz) {
  vx = (x - 320.0f) * z / kLinesScaleX;
  vy = (y - 240.0f) * z / kLinesScaleY;
  vz = z;
}

TEST(SceneLines, ClippedLongLinesDrawEveryPixelOfTheirRowOrColumn) {
  struct Case {
    float x0, y0, x1, y1, z;
    bool row;       // a horizontal line: `at` is its row, else its column
    std::int32_t at;
    std::int32_t first, last;  // the pixels it covers along the row or column
  };
  // Pixel-centred lines of the map's grid and frame, at its depths, clipped
  // far and near to the picture's edge; one runs the other way.
  const Case cases[] = {
      {-15.5f, 32.5f, 639.5f, 32.5f, 1580.0f, true, 32, 0, 639},
      {-15.5f, 448.5f, 639.5f, 448.5f, 1580.0f, true, 448, 0, 639},
      {-1000.5f, 0.5f, 2000.5f, 0.5f, 1580.0f, true, 0, 0, 639},
      {639.5f, 240.5f, -15.5f, 240.5f, 7.0f, true, 240, 0, 639},
      {584.5f, 240.5f, 639.5f, 240.5f, 7.0f, true, 240, 584, 639},
      {16.5f, 0.5f, 16.5f, 479.5f, 1580.0f, false, 16, 0, 479},
      {624.5f, -40.5f, 624.5f, 900.5f, 1580.0f, false, 624, 0, 479},
      {320.5f, 416.5f, 320.5f, 479.5f, 7.0f, false, 320, 416, 479},
  };
  SceneRaster raster(640, 480);
  raster.supersampling = 1;
  for (const Case& c : cases) {
    Scene scene;
    scene.clear_color = 0xFF000800u;
    SceneLine line;
    lines_place(c.x0, c.y0, c.z, line.x0, line.y0, line.z0);
    lines_place(c.x1, c.y1, c.z, line.x1, line.y1, line.z1);
    line.start_color = line.end_color = 0xFF003000u;
    scene.lines.push_back(line);
    raster.render_view(scene, kIdentityMatrix16, kLinesScaleX, kLinesScaleY, false, {}, 2.0f, 20000.0f, 320.0f,
                       240.0f);
    std::int32_t missing = 0, stray = 0;
    for (std::int32_t y = 0; y < 480; ++y) {
      for (std::int32_t x = 0; x < 640; ++x) {
        const std::int32_t along = c.row ? x : y, across = c.row ? y : x;
        const bool on = across == c.at && along >= c.first && along <= c.last;
        const bool drawn = raster.color[std::size_t(y) * 640 + std::size_t(x)] == 0xFF003000u;
        missing += on && !drawn;
        stray += !on && drawn;
      }
    }
    EXPECT_EQ(missing, 0) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1 << " at " << c.z;
    EXPECT_EQ(stray, 0) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1 << " at " << c.z;
  }
}

}  // namespace
