#include "world/ray_distance.h"

#include <cmath>
#include <limits>

#include "world/wall_queries.h"

namespace orvek {
namespace {

constexpr float kParallel = 1e-8f;

// The ray's interval inside one wall, clipped from [0, maximum].
struct Interval {
  float lo;
  float hi;
  void raise(float t) {
    if (t > lo) lo = t;
  }
  void lower(float t) {
    if (t < hi) hi = t;
  }
  bool empty() const { return hi < lo; }
};

bool takes_part(const CollisionWall& wall, std::int32_t floor, std::uint32_t flags) {
  if (!wall.active() || wall.shape > kWallTriangleWall) return false;
  if ((flags & kQueryNoPureWalls) && (wall.shape & 1)) return false;
  if ((wall.attribute & kWallCameraTransparent) && (flags & kQuerySkipTransparent)) return false;
  if ((wall.attribute & kWallFloorBound) && floor != kAnyFloor && floor != wall.floor) return false;
  return true;
}

// The heights between the base and the top. False when the ray misses them.
bool clip_height(const CollisionWall& wall, float default_height, const NJS_VECTOR& o, const NJS_VECTOR& d,
                 Interval& t) {
  const bool sloped = std::fabs(d.y) >= kParallel;
  float f = o.y - wall.y;
  if (sloped) {
    const float t0 = -f / d.y;
    if (d.y <= 0) t.lower(t0);
    else t.raise(t0);
  } else if (f < 0) {
    return false;
  }
  if (t.empty()) return false;
  f = o.y - (wall.y + wall.height_or(default_height));
  if (sloped) {
    const float t0 = -f / d.y;
    if (d.y > 0) t.lower(t0);
    else t.raise(t0);
  } else if (f > 0) {
    return false;
  }
  return !t.empty();
}

bool clip_cylinder(const CollisionWall& wall, const NJS_VECTOR& o, const NJS_VECTOR& d, Interval& t) {
  const float fx = o.x - wall.x, fz = o.z - wall.z;
  const float a = d.x * d.x + d.z * d.z;
  const float c = (fx * fx + fz * fz) - wall.width * wall.width;
  if (!(a >= kParallel)) return c <= 0;  // vertical: inside the circle or not at all
  const float b = d.x * fx + d.z * fz;
  const float disc = b * b - a * c;
  if (!(disc >= 0)) return false;
  const float root = std::sqrt(disc);
  t.raise((-b - root) / a);
  t.lower((root - b) / a);
  return !t.empty();
}

bool clip_polygon(const XzPoint* corners, int count, const NJS_VECTOR& o, const NJS_VECTOR& d, Interval& t) {
  const float area = polygon_area2(corners, count);
  const float s = area < 0 ? -1.0f : 1.0f;
  for (int i = 0; i < count; ++i) {
    const XzPoint& a = corners[i];
    const XzPoint& b = corners[(i + 1) % count];
    const float ex = b.x - a.x, ez = b.z - a.z;
    const float den = (d.z * ex - d.x * ez) * s;
    const float num = ((o.z - a.z) * ex - (o.x - a.x) * ez) * s;
    if (std::fabs(den) >= kParallel) {
      const float t0 = -num / den;
      if (den > 0) t.raise(t0);
      else t.lower(t0);
    } else if (num < 0) {
      return false;
    }
    if (t.empty()) return false;
  }
  return true;
}

// The part of the ray that can still matter, t in [0, best], as a box of the
// horizontal plane. A wall whose footprint lies outside it with room to spare
// cannot be entered before best: the spare (relative to the size of the ray's
// coordinates) covers the rounding of the exact clipping, whose errors for a
// wall farther away are as far below its distance. NaN and infinite bounds
// never skip.
struct RayBox {
  float x0, x1, z0, z1, spare;

  RayBox(const NJS_VECTOR& o, const NJS_VECTOR& d, float best) {
    const float ex = o.x + d.x * best, ez = o.z + d.z * best;
    x0 = ex < o.x ? ex : o.x;
    x1 = ex < o.x ? o.x : ex;
    z0 = ez < o.z ? ez : o.z;
    z1 = ez < o.z ? o.z : ez;
    spare = (std::fabs(o.x) + std::fabs(o.z) + std::fabs(ex) + std::fabs(ez)) * (1.0f / 65536) + 1e-3f;
    if (!(ex - ex == 0 && ez - ez == 0)) {  // an end that is not finite: the whole plane
      x0 = z0 = -std::numeric_limits<float>::infinity();
      x1 = z1 = std::numeric_limits<float>::infinity();
    }
  }

  // Only a footprint of positive width and depth is skipped: the clipping
  // of a flat one (no width or no depth) is an unbounded strip along its
  // line, and one with a NaN bound has unordered bounds.
  bool misses(float wx0, float wx1, float wz0, float wz1) const {
    return ((wx0 - x1 > spare) | (x0 - wx1 > spare) | (wz0 - z1 > spare) | (z0 - wz1 > spare)) & (wx0 < wx1) &
           (wz0 < wz1);
  }
};

bool footprint_misses(const RayBox& box, const CollisionWall& wall) {
  if (wall.shape == kWallCylinder || wall.shape == kWallCylinderWall) {
    const float r = std::fabs(wall.width);
    return box.misses(wall.x - r, wall.x + r, wall.z - r, wall.z + r);
  }
  const float x1 = wall.x + wall.width, z1 = wall.z + wall.depth;
  const bool flip_x = x1 < wall.x, flip_z = z1 < wall.z;
  return box.misses(flip_x ? x1 : wall.x, flip_x ? wall.x : x1, flip_z ? z1 : wall.z, flip_z ? wall.z : z1);
}

}  // namespace

float collision_ray_distance(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& origin,
                             const NJS_VECTOR& direction, float maximum, std::int32_t floor, std::uint32_t flags) {
  float best = maximum;
  RayBox box(origin, direction, best);
  for (const CollisionWall& wall : walls) {
    if (!takes_part(wall, floor, flags) || footprint_misses(box, wall)) continue;
    Interval t{0, maximum};
    if (!clip_height(wall, default_height, origin, direction, t)) continue;
    bool entered;
    if (wall.shape == kWallCylinder || wall.shape == kWallCylinderWall) {
      entered = clip_cylinder(wall, origin, direction, t);
    } else if (wall.shape == kWallTriangle || wall.shape == kWallTriangleWall) {
      const XzPoint corners[3] = {{wall.x, wall.z}, {wall.x + wall.width, wall.z}, {wall.x, wall.z + wall.depth}};
      entered = clip_polygon(corners, 3, origin, direction, t);
    } else {
      const XzPoint corners[4] = {{wall.x, wall.z},
                                  {wall.x + wall.width, wall.z},
                                  {wall.x + wall.width, wall.z + wall.depth},
                                  {wall.x, wall.z + wall.depth}};
      entered = clip_polygon(corners, 4, origin, direction, t);
    }
    if (entered && t.lo <= t.hi && t.hi >= 0 && t.lo <= best) {
      best = t.lo <= 0 ? 0.0f : t.lo;
      box = RayBox(origin, direction, best);
    }
  }
  return best;
}

float ground_height_at(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& point) {
  GroundQuery q;
  q.point = point;
  q.default_height = default_height;
  q.skip_bad_ramps = true;
  q.scan_walls(walls, 0);
  return q.ground;
}

}  // namespace orvek
