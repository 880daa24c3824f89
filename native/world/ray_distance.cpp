#include "world/ray_distance.h"

#include <cmath>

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
  float area = 0;
  for (int i = 0; i < count; ++i) {
    const XzPoint& a = corners[i];
    const XzPoint& b = corners[(i + 1) % count];
    area += a.x * b.z - a.z * b.x;
  }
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

}  // namespace

float collision_ray_distance(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& origin,
                             const NJS_VECTOR& direction, float maximum, std::int32_t floor, std::uint32_t flags) {
  float best = maximum;
  for (const CollisionWall& wall : walls) {
    if (!takes_part(wall, floor, flags)) continue;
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
    if (entered && t.lo <= t.hi && t.hi >= 0 && t.lo <= best) best = t.lo <= 0 ? 0.0f : t.lo;
  }
  return best;
}

float ground_height_at(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& point) {
  return wall_ground_height(walls, default_height, point);
}

}  // namespace orvek
