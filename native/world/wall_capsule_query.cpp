#include "world/wall_capsule_query.h"

#include <algorithm>
#include <cmath>

#include "world/box_capsule_tests.h"
#include "world/collision_bounds.h"
#include "world/segment_tests.h"

namespace orvek {
namespace {

constexpr float kProbeRadius = 0.1f;
constexpr int kProbeHit = -28;
// A triangle's top and a hanging box's top are lowered by this much.
constexpr float kTopInset = 0.1f;

NJS_VECTOR query_minus(const NJS_VECTOR& a, const NJS_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

bool skipped(const CollisionWall& wall, CapsuleTestMode mode, std::uint32_t flags) {
  if (!wall.active() || wall.shape > kWallSlab) return true;
  const bool pure_wall = wall.shape == kWallBoxWall || wall.shape == kWallCylinderWall ||
                         wall.shape == kWallTriangleWall;
  if (mode == CapsuleTestMode::probe) return (wall.attribute & kWallProbeInvisible) || pure_wall;
  if ((wall.attribute & kWallCameraTransparent) && (flags & kQuerySkipTransparent)) return true;
  return pure_wall && (flags & kQueryNoPureWalls);
}

// The segment from a to b meets one of the prism's four planes inside the
// prism, ahead of a and short of b.
bool segment_meets_triangle(const CollisionWall& wall, float default_height, const NJS_VECTOR& a,
                            const NJS_VECTOR& b) {
  const float h = wall.height_or(default_height);
  const float w = wall.width, d = wall.depth;
  const NJS_VECTOR direction = query_minus(b, a);
  const float length = vector_length(direction);
  const NJS_VECTOR planes[4][2] = {
      {{wall.x, wall.y + h - kTopInset, wall.z}, {0, 1, 0}},
      {{wall.x, wall.y, wall.z}, {0, -1, 0}},
      // Through the footprint's diagonal from (x, z) to (x + w, z + d).
      {{wall.x + w / 2, wall.y + h / 2, wall.z + d / 2}, {-h * d, 0, h * w}},
      // Parallel to the hypotenuse, just inside it.
      {{wall.x + 0.49f * w, wall.y + h / 2, wall.z + 0.49f * d}, {-h * d, 0, -h * w}},
  };
  for (const auto& plane : planes) {
    NJS_VECTOR x;
    if (line_plane_intersect(a, direction, plane[0], plane[1], x) != 0) continue;
    const NJS_VECTOR along = query_minus(x, a);
    if (vector_dot(along, direction) > 0 && triangle_prism_contains(wall, default_height, x) &&
        vector_length(along) < length)
      return true;
  }
  return false;
}

bool touches(const CollisionWall& wall, float default_height, const Capsule& query) {
  const float h = wall.height_or(default_height);
  switch (wall.shape) {
    case kWallCylinder:
    case kWallCylinderWall:
      return capsules_overlap(Capsule{{wall.x, wall.y, wall.z}, {wall.x, wall.y + h, wall.z}, wall.width}, query);
    case kWallTriangle:
    case kWallTriangleWall: {
      // A crossing counts only on the segment and inside the prism's box.
      const NJS_VECTOR lo{std::min(wall.x, wall.x + wall.width), std::min(wall.y, wall.y + h),
                          std::min(wall.z, wall.z + wall.depth)};
      const NJS_VECTOR hi{std::max(wall.x, wall.x + wall.width), std::max(wall.y, wall.y + h),
                          std::max(wall.z, wall.z + wall.depth)};
      if (segments_apart(lo, hi, query.p0, query.p1, 0)) return false;
      return segment_meets_triangle(wall, default_height, query.p0, query.p1);
    }
    case kWallBox:
    case kWallBoxWall:
      return box_touches_capsule(wall.x, wall.x + wall.width, wall.y, wall.y + h, wall.z, wall.z + wall.depth, query);
    case kWallSlab:
      return box_touches_capsule(wall.x, wall.x + wall.width, wall.y + h, wall.y - kTopInset, wall.z,
                                 wall.z + wall.depth, query);
    default:
      return false;  // ramps
  }
}

// Whether no capsule inside lo..hi can touch the wall. Each exact test of
// touches() first rejects by the wall's extent on each axis (a cylinder's
// grown by its radius, a slab's reaching kTopInset below its base), so a
// wall whose extent lies clear of the box, by more than the bounds slack,
// is clear of every capsule inside it. NaN or infinite ends never clear.
bool clear_of_box(const CollisionWall& wall, float default_height, const NJS_VECTOR& lo, const NJS_VECTOR& hi) {
  const float h = wall.height_or(default_height);
  float x0 = wall.x, x1 = wall.x + wall.width;
  float y0 = wall.y, y1 = wall.y + h;
  float z0 = wall.z, z1 = wall.z + wall.depth;
  float reach = 0.0f;
  if (wall.shape == kWallCylinder || wall.shape == kWallCylinderWall) {
    x1 = wall.x;
    z1 = wall.z;
    reach = std::fabs(wall.width);
  } else if (wall.shape == kWallSlab) {
    y0 = wall.y - kTopInset;
  }
  return intervals_apart(std::min(x0, x1), std::max(x0, x1), lo.x, hi.x, reach) ||
         intervals_apart(std::min(y0, y1), std::max(y0, y1), lo.y, hi.y, reach) ||
         intervals_apart(std::min(z0, z1), std::max(z0, z1), lo.z, hi.z, reach);
}

}  // namespace

void walls_near_box(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& lo,
                    const NJS_VECTOR& hi, std::uint32_t flags, std::vector<CollisionWall>& out) {
  const bool any_nan = std::isnan(lo.x) || std::isnan(lo.y) || std::isnan(lo.z) || std::isnan(hi.x) ||
                       std::isnan(hi.y) || std::isnan(hi.z);
  for (const CollisionWall& wall : walls) {
    if (skipped(wall, CapsuleTestMode::capsule, flags) || wall.shape == kWallRamp) continue;
    if (!any_nan && clear_of_box(wall, default_height, lo, hi)) continue;
    out.push_back(wall);
  }
}

bool walls_capsule_test(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& a,
                        const NJS_VECTOR& b, float r, CapsuleTestMode mode, std::uint32_t flags) {
  const Capsule query{a, b, r};
  for (const CollisionWall& wall : walls) {
    if (skipped(wall, mode, flags)) continue;
    if (touches(wall, default_height, query)) return true;
  }
  return false;
}

bool walls_hit_sphere(std::span<const CollisionWall> walls, float default_height, const Capsule& capsule,
                      std::uint32_t flags) {
  return walls_capsule_test(walls, default_height, capsule.p0, capsule.p1, capsule.radius, CapsuleTestMode::capsule,
                            flags);
}

int collision_probe_point(std::span<const CollisionWall> walls, float default_height, std::uint32_t flags,
                          const NJS_VECTOR& a, const NJS_VECTOR& b) {
  if (!(flags & kProbeEnabled)) return 0;
  return walls_capsule_test(walls, default_height, a, b, kProbeRadius, CapsuleTestMode::probe, flags) ? kProbeHit
                                                                                                       : 0;
}

}  // namespace orvek
