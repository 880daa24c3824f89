/*
 * Finds the hidden room objects that lie wholly to one side of the narrower view and can clear
 * their bits from a hide mask. Each triangle corner yields a side, and the sides are ANDed per
 * object, so one corner inside or on the other side rules the object out.
 */
#include "assets/widescreen_release.h"

#include <cmath>

#include "assets/matrix.h"
#include "assets/scene_camera.h"

namespace orvek {

namespace {

// Id 0 is the top bit of word 0; id 33 is 0x40000000 in word 1.
bool mask_has(const std::uint32_t (&mask)[16], std::uint32_t id) {
  return (mask[id >> 5] & (0x80000000u >> (id & 31))) != 0;
}

// Which side of the view a corner lies on: 2 wholly left, 1 wholly right,
// 0 inside the view or not in front of the camera.
std::uint8_t corner_side(const float* view, const SceneVertex& corner, float half_width) {
  NJS_VECTOR p;
  njCalcPoint(view, {corner.x, corner.y, corner.z}, p);
  // Written as a negation so that a NaN depth also counts as not in front.
  if (!(p.z > 0.0f)) return 0;
  const float slope = p.x / p.z;
  if (slope < -half_width) return 2;
  if (slope > half_width) return 1;
  return 0;
}

}  // namespace

std::vector<std::uint32_t> cull_scene_objects(const Scene& scene, const SceneCamera& camera) {
  std::vector<std::uint32_t> ids;
  if (!(projection_aspect < 1.0f)) return ids;

  float view[16];
  scene_camera_view_matrix(camera, view);
  float mirror_view[16];
  matrix_copy(mirror_view, view);
  if (scene.mirror) matrix_multiply(mirror_view, scene.mirror_matrix.data());
  const float half_width = std::tan(static_cast<float>(camera.fov / 2) * kAngleUnitRadians) / 1.174f;

  // Per object id: -1 not seen yet, else the sides all its corners share so far.
  std::array<std::int8_t, 512> state;
  state.fill(-1);
  for (const SceneTriangle& tri : scene.triangles) {
    if (!tri.room) continue;
    // Keeps the id below 512, the size of both the mask and `state`.
    if ((tri.object >> 5) + tri.object_bank >= 16) continue;
    const std::uint32_t id = tri.object + 32u * tri.object_bank;
    if (!mask_has(camera.object_mask, id)) continue;
    // 3 means both sides are still possible: 3 & 2 leaves 2 (left), and a later right corner gives
    // 2 & 1 = 0, which is final.
    if (state[id] < 0) state[id] = 3;
    if (state[id] == 0) continue;
    // Without a mirror matrix the corners cannot be placed, so the object stays hidden.
    if (tri.view != 0 && !scene.mirror) {
      state[id] = 0;
      continue;
    }
    const float* m = tri.view != 0 ? mirror_view : view;
    for (const SceneVertex& corner : tri.v) state[id] = static_cast<std::int8_t>(state[id] & corner_side(m, corner, half_width));
  }
  for (std::uint32_t id = 0; id < state.size(); ++id) {
    // Ids still at -1 had no triangle to judge and are left out.
    if (state[id] > 0) ids.push_back(id);
  }
  return ids;
}

std::array<std::uint32_t, 16> clear_mask_bits(const std::uint32_t (&mask)[16], const std::vector<std::uint32_t>& ids) {
  std::array<std::uint32_t, 16> out;
  for (int i = 0; i < 16; ++i) out[i] = mask[i];
  for (std::uint32_t id : ids) {
    if (id < 512) out[id >> 5] &= ~(0x80000000u >> (id & 31));
  }
  return out;
}

}  // namespace orvek
