/*
 * Decides which runs of scene triangles are dropped whole because no part of them can show on
 * screen. Corners are taken to camera space through each triangle's own view, given a bit for
 * every plane or window side they lie outside, and the bits are ANDed over the run. A bit that
 * survives means all corners are beyond that same side. The frustum and window passes walk the
 * triangles separately and fill separate marks.
 */
#include "render/setup_culls.h"

#include <cmath>
#include <stdexcept>

#include "assets/matrix.h"

namespace orvek {

namespace {

constexpr float kWindowHalf = 240.0f;  // half the window's height in GS units; x is scaled by 0.75

// The sides of the 640 x 480 window a camera-space point lies outside.
std::uint32_t window_sides(const SetupFrame& frame, const NJS_VECTOR& p) {
  // The 0.75 brings the half width of 320 to 240, so one limit serves both axes.
  const float sx = 0.75f * frame.gs_scale_x * p.x / p.z;
  const float sy = frame.gs_scale_y * p.y / p.z;
  return (sx > kWindowHalf ? 1u : 0u) | (sx < -kWindowHalf ? 2u : 0u) | (sy > kWindowHalf ? 4u : 0u) |
         (sy < -kWindowHalf ? 8u : 0u);
}

void cull_corners(const SetupFrame& frame, const SceneTriangle& t, NJS_VECTOR (&out)[3]) {
  const float* view = triangle_view(frame, t);
  for (int k = 0; k < 3; ++k) njCalcPoint(view, {t.v[k].x, t.v[k].y, t.v[k].z}, out[k]);
}

}  // namespace

ScreenClipRange screen_clip_range(const SetupFrame& frame) {
  ScreenClipRange r;
  r.near_clip = std::fmax(frame.near_clip, 1.0f);
  // A far clip of 100000 is cut to 65535, and a near clip of 0.5 is raised to 1 above.
  r.far_clip = frame.near_clip < frame.far_clip ? std::fmin(frame.far_clip, 65535.0f) : 65535.0f;
  return r;
}

std::uint32_t clip_code(const SetupFrame& frame, const ScreenClipRange& range, float x, float y, float z) {
  const float n = range.near_clip, f = range.far_clip;
  const float cx = frame.clip_scale * x / frame.clip_x;
  const float cy = frame.clip_scale * y / frame.clip_y;
  // Maps z = near to -near and z = far to far, so a point exactly on either plane gets no bit.
  // With near 1 and far 3, z = 2 gives 4 - 3 = 1, inside -2..2.
  const float cz = (f + n) * z / (f - n) - 2.0f * f * n / (f - n);
  const float w = std::fabs(z);
  return (cx < -w ? 1u : 0u) | (cx > w ? 2u : 0u) | (cy < -w ? 4u : 0u) | (cy > w ? 8u : 0u) |
         (cz < -w ? 16u : 0u) | (cz > w ? 32u : 0u);
}

const float* triangle_view(const SetupFrame& frame, const SceneTriangle& triangle) {
  if (triangle.view == 0) return frame.view;
  if (!frame.mirror_view) throw std::runtime_error("mirror pass triangle without njMirror matrix");
  return frame.mirror_view;
}

void mark_dropped_groups(const Scene& scene, const SetupFrame& frame, const ScreenClipRange& range,
                         std::vector<std::uint8_t>& frustum_dropped, std::vector<std::uint8_t>& window_dropped) {
  const std::vector<SceneTriangle>& tris = scene.triangles;
  const std::size_t count = tris.size();
  frustum_dropped.assign(count, 0);
  window_dropped.assign(count, 0);
  NJS_VECTOR corners[3];

  for (std::size_t i = 0; i < count;) {
    // The flag is tested only where a run starts; later triangles join by group number alone.
    if (tris[i].cull_group == 0 || !tris[i].screen_cull) {
      ++i;
      continue;
    }
    std::size_t end = i;
    // Starts with all six bits set. Corner codes 1 and 5 leave 1 and drop the run; codes 1 and 2
    // leave 0 and keep it, though both corners are outside.
    std::uint32_t common = 0x3F;
    for (; end < count && tris[end].cull_group == tris[i].cull_group; ++end) {
      cull_corners(frame, tris[end], corners);
      for (const NJS_VECTOR& p : corners) common &= clip_code(frame, range, p.x, p.y, p.z);
    }
    if (common != 0)
      for (std::size_t k = i; k < end; ++k) frustum_dropped[k] = 1;
    i = end;
  }

  for (std::size_t i = 0; i < count;) {
    if (tris[i].gs_cull_group == 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    bool behind = false;
    std::uint32_t common = 0xF;
    for (; end < count && tris[end].gs_cull_group == tris[i].gs_cull_group; ++end) {
      cull_corners(frame, tris[end], corners);
      for (const NJS_VECTOR& p : corners) {
        // One corner with negative z is enough to drop the run, and it is never divided by its z.
        if (p.z < 0.0f) behind = true;
        else common &= window_sides(frame, p);
      }
    }
    if (tris[i].gs_cull && (behind || common != 0))
      for (std::size_t k = i; k < end; ++k) window_dropped[k] = 1;
    i = end;
  }
}

}  // namespace orvek
