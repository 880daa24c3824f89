// The scene's debug lines, drawn over the finished picture at output size:
// clipped to the depth range and the screen, stepped pixel by pixel, tested
// against the depth buffer without writing it, blended through their ALPHA
// value.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/matrix.h"
#include "render/chunk_blend.h"
#include "render/raster_math.h"
#include "render/scene_raster.h"

namespace orvek {

namespace {

constexpr float kLineFlat = 1e-8f;  // deltas below this count as none
constexpr double kLineMaxSteps = 1 << 20;

// Limits [lo, hi] of a parameter so that start + delta * s stays within
// [low, high]; a flat delta keeps or drops the whole range by its start.
bool line_limit(float start, float delta, float low, float high, float& lo, float& hi) {
  if (std::fabs(delta) < kLineFlat) return start >= low && start <= high;
  float a = (low - start) / delta, b = (high - start) / delta;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
  return lo <= hi;
}

// The pixel coordinate of a step. Steps of a clipped line often fall on
// pixel edges (a pixel-centred line clipped at the screen's edge lands on
// whole numbers): in single precision those round either way from step to
// step and a pixel in a few is skipped while its neighbour is drawn twice.
// The position is taken in double precision and lifted by a small margin
// above the rounding of the clip, so that a step on an edge counts for the
// pixel after it, every time.
constexpr double kLineEdgeMargin = 1.0 / 4096.0;

double line_pixel(float start, float delta, double s) {
  return std::floor(double(start) + double(delta) * s + kLineEdgeMargin);
}

std::uint32_t line_color(std::uint32_t from, std::uint32_t to, float t) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    const float a = static_cast<float>((from >> shift) & 0xFFu), b = static_cast<float>((to >> shift) & 0xFFu);
    out |= raster_byte(a + (b - a) * t) << shift;
  }
  return out;
}

void draw_line(SceneRaster& r, const SceneLine& line, const float* view, float sx, float sy) {
  NJS_VECTOR a, b;
  njCalcPoint(view, {line.x0, line.y0, line.z0}, a);
  njCalcPoint(view, {line.x1, line.y1, line.z1}, b);
  // The depth range, as a parameter range of the segment.
  float t0 = 0.0f, t1 = 1.0f;
  const float dz = b.z - a.z;
  const float far_plane = r.near < r.far ? r.far : HUGE_VALF;
  if (!line_limit(a.z, dz, r.near, far_plane, t0, t1)) return;
  const NJS_VECTOR p{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0, a.z + dz * t0};
  const NJS_VECTOR q{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1, a.z + dz * t1};
  const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
  const float px = w * 0.5f + sx * p.x / p.z, py = h * 0.5f + sy * p.y / p.z;
  const float qx = w * 0.5f + sx * q.x / q.z, qy = h * 0.5f + sy * q.y / q.z;
  const float dx = qx - px, dy = qy - py;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  // The screen, as a parameter range of the projected segment.
  float s0 = 0.0f, s1 = 1.0f;
  if (!line_limit(px, dx, 0.0f, w - 1.0f, s0, s1) || !line_limit(py, dy, 0.0f, h - 1.0f, s0, s1)) return;
  const float range = s1 - s0;
  const double length = std::ceil(double(range) * std::max(std::fabs(dx), std::fabs(dy)));
  const auto steps = static_cast<std::int32_t>(std::clamp(length, 1.0, kLineMaxSteps));
  const float iz0 = 1.0f / p.z, iz1 = 1.0f / q.z;
  for (std::int32_t i = 0; i <= steps; ++i) {
    const float s = s0 + range * static_cast<float>(i) / static_cast<float>(steps);
    const double at_s = double(s0) + double(range) * double(i) / double(steps);
    const double x = line_pixel(px, dx, at_s), y = line_pixel(py, dy, at_s);
    if (!(x >= 0.0 && x < w && y >= 0.0 && y < h)) continue;
    const std::size_t at = std::size_t(y) * std::size_t(r.width) + std::size_t(x);
    const float iz = iz0 + s * (iz1 - iz0);
    if (!(iz >= r.depth[at])) continue;
    const std::uint32_t c = line_color(line.start_color, line.end_color, t0 + (t1 - t0) * s);
    const float alpha = std::min(1.0f, static_cast<float>(c >> 24) / 255.0f);
    r.color[at] = blend_gs(line.gs_alpha, c, r.color[at], alpha);
  }
}

}  // namespace

void draw_scene_lines(SceneRaster& raster, const Scene& scene, const float* view, const float* mirror_view,
                      float scale_x, float scale_y) {
  for (const SceneLine& line : scene.lines) {
    if (line.mirror && !mirror_view) throw std::runtime_error("mirror pass line without njMirror matrix");
    draw_line(raster, line, line.mirror ? mirror_view : view, scale_x, scale_y);
  }
}

}  // namespace orvek
