#pragma once
// The screen grid of the screen warp (effect 110): 16 x 16 points of the
// 640 x 480 screen, each kept in a 28-byte cell of World::render_cells as
// x, y, z, u, v (f32), colour (u32) and strength (i32); the render pass
// that warps the picture reads them.
#include <array>
#include <cstdint>
#include <cstring>

namespace orvek {

struct ScreenGridPoint {
  float x = 0, y = 0, z = 0, u = 0, v = 0;
  std::uint32_t colour = 0;
  std::int32_t strength = 0;
};
static_assert(sizeof(ScreenGridPoint) == 28);

inline constexpr std::size_t kScreenGridSide = 16;

inline ScreenGridPoint screen_grid_point(const std::array<std::uint8_t, 28>& cell) {
  ScreenGridPoint p;
  std::memcpy(&p, cell.data(), sizeof p);
  return p;
}

inline void set_screen_grid_point(std::array<std::uint8_t, 28>& cell, const ScreenGridPoint& p) {
  std::memcpy(cell.data(), &p, sizeof p);
}

}  // namespace orvek
