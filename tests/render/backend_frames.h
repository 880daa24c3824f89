#pragma once
// Small frames for the GPU backends' own tests: a frame record over a list of
// setups, and opaque axis-aligned rectangles of two setups each.
#include <array>
#include <cstdint>
#include <vector>

#include "render/gpu_raster.h"
#include "render/triangle_setup.h"

namespace orvek {

inline GpuFrame backend_test_frame(const std::vector<TriangleSetup>& setups, std::int32_t w, std::int32_t h,
                                   std::int32_t scale = 1) {
  GpuFrame f;
  f.width = w;
  f.height = h;
  f.scale = scale;
  f.triangles = &setups;
  f.background = 0x80336699u;
  f.fog_pixel = 0xFF000000u;
  f.split0 = f.split1 = setups.size();
  return f;
}

// An opaque untextured rectangle of two setups over render pixels [x0, x1) x [y0, y1).
inline void backend_test_rect(std::vector<TriangleSetup>& out, float x0, float y0, float x1, float y1,
                              std::uint32_t color, const SceneTexture* texture = nullptr) {
  const SetupVertex a{x0, y0, 0.5f, 0, 0, 0}, b{x1, y0, 0.5f, 0.5f, 0, 0}, c{x1, y1, 0.5f, 0.5f, 0.5f, 0},
      d{x0, y1, 0.5f, 0, 0.5f, 0};
  for (const auto& corners : {std::array<SetupVertex, 3>{a, b, c}, std::array<SetupVertex, 3>{a, c, d}}) {
    TriangleSetup t;
    for (int k = 0; k < 3; ++k) t.p[k] = corners[k];
    t.area = (x1 - x0) * (y1 - y0);
    t.min_x = static_cast<std::int32_t>(x0);
    t.min_y = static_cast<std::int32_t>(y0);
    t.max_x = static_cast<std::int32_t>(x1) - 1;
    t.max_y = static_cast<std::int32_t>(y1) - 1;
    t.color = color;
    t.texture = texture;
    out.push_back(t);
  }
}

}  // namespace orvek
