/*
 * Moves a circle through the walls in small steps and corrects its position after each one. Every
 * sub-step advances the body, finds its floor level, then goes over the walls in repeated passes:
 * a filter picks those that matter at this height and level, and the push for the wall's shape
 * changes the position in place. Later walls in the same pass therefore test the corrected
 * position, and the order of the list can affect the result. The passes end once one of them
 * pushes nothing, or at a fixed limit.
 */
#include "world/sweep_move.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "world/floor_levels.h"

namespace orvek {
namespace {

constexpr std::uint32_t kMaxSubSteps = 4096;
constexpr int kMaxPasses = 8;
// Added beyond the radius on each push, so that rounding does not leave the body overlapping the
// same wall and cause another push in the next pass.
constexpr float kClearance = 0.001f;

bool finite(float v) { return std::isfinite(v); }

bool takes_part(const CollisionWall& wall, float default_height, const NJS_VECTOR& p, float step,
                std::int32_t level, std::uint32_t flags, std::uint32_t flags2) {
  if (!wall.active() || wall.shape > kWallTriangleWall) return false;
  if ((flags & kQueryNoPureWalls) && (wall.shape & 1)) return false;
  if ((wall.attribute & kWallFloorBound) && wall.floor != level) return false;
  if ((wall.attribute & kWallSkippable) && (flags & kQuerySkipSkippable)) return false;
  if ((wall.attribute & kWallSwitchable) && (flags2 & kQuerySkipSwitchable)) return false;
  // Here step is a vertical reach, and both bounds are inclusive. With p.y 0 and step 5, a wall
  // based at 5 takes part and one based at 5.1 does not; a wall whose top lies below p.y is
  // ignored.
  return wall.y <= p.y + step && p.y <= wall.y + wall.height_or(default_height);
}

// Whether a circle of the radius at p is farther than the radius from the
// rectangle x0..x1 by z0..z1 with room to spare: then no push can result. The
// spare (relative to the radius and the size of p's coordinates) covers the
// rounding of the exact test, whose errors for a wall farther away are as far
// below its distance; so a wall skipped here is one the exact test leaves
// alone too. NaN never skips.
bool clearly_apart(const NJS_VECTOR& p, float x0, float x1, float z0, float z1, float radius) {
  const float reach = radius + radius * (1.0f / 1024) + (std::fabs(p.x) + std::fabs(p.z)) * (1.0f / 1048576);
  return (x0 - p.x > reach) | (p.x - x1 > reach) | (z0 - p.z > reach) | (p.z - z1 > reach);
}

bool push_out_of_cylinder(const CollisionWall& wall, NJS_VECTOR& p, const NJS_VECTOR& previous, float radius) {
  const float reach = std::fabs(wall.width) + radius;
  float dx = p.x - wall.x, dz = p.z - wall.z;
  // The distance is at least the larger of |dx| and |dz|.
  if (std::fabs(dx) >= reach || std::fabs(dz) >= reach) return false;
  float dist = std::hypot(dx, dz);
  // Written as a negation so that a NaN distance means no push; a body exactly at reach is left
  // alone too.
  if (!(dist < reach)) return false;
  if (dist < 1e-6f) {
    // At the centre: back towards where the body came from, else towards +x.
    dx = previous.x - wall.x;
    dz = previous.z - wall.z;
    dist = std::hypot(dx, dz);
    if (dist < 1e-6f) {
      dx = 1;
      dz = 0;
      dist = 1;
    }
  }
  // With a width of 2 and a radius of 1 at the origin, a body at x 1.5, z 0 lands at x 3.001.
  p.x = wall.x + dx / dist * (reach + kClearance);
  p.z = wall.z + dz / dist * (reach + kClearance);
  return true;
}

bool push_out_of_wall(const CollisionWall& wall, NJS_VECTOR& p, const NJS_VECTOR& previous, float radius) {
  switch (wall.shape) {
    case kWallBox:
    case kWallBoxWall: {
      // Extents are signed, so the ends are sorted before use as bounds.
      const float x0 = std::min(wall.x, wall.x + wall.width), x1 = std::max(wall.x, wall.x + wall.width);
      const float z0 = std::min(wall.z, wall.z + wall.depth), z1 = std::max(wall.z, wall.z + wall.depth);
      if (clearly_apart(p, x0, x1, z0, z1, radius)) return false;
      const XzPoint corners[4] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
      return push_circle_out_of_polygon(p, corners, 4, radius);
    }
    case kWallTriangle:
    case kWallTriangleWall: {
      const float x1 = wall.x + wall.width, z1 = wall.z + wall.depth;
      if (clearly_apart(p, std::min(wall.x, x1), std::max(wall.x, x1), std::min(wall.z, z1), std::max(wall.z, z1),
                        radius))
        return false;
      // The right angle is at the wall's own position. Negative extents can reverse the winding,
      // which the polygon push evens out through the sign of the area.
      const XzPoint corners[3] = {{wall.x, wall.z}, {x1, wall.z}, {wall.x, z1}};
      return push_circle_out_of_polygon(p, corners, 3, radius);
    }
    // Only cylinders get here, because takes_part has already dropped the shapes above the
    // triangle wall.
    default:
      return push_out_of_cylinder(wall, p, previous, radius);
  }
}

}  // namespace

// Finds the nearest point on the outline and places the centre just over a radius away from it.
// The corners must form a convex polygon, in either winding, since being on the wrong side of a
// single edge counts as outside.
bool push_circle_out_of_polygon(NJS_VECTOR& p, const XzPoint* corners, int count, float radius) {
  const float area = polygon_area2(corners, count);
  const float s = area < 0 ? -1.0f : 1.0f;
  bool outside = false, candidate = false;
  float best = std::numeric_limits<float>::infinity();
  float closest_x = 0, closest_z = 0, normal_x = 0, normal_z = 0;
  for (int i = 0; i < count; ++i) {
    const XzPoint& a = corners[i];
    const XzPoint& b = corners[(i + 1) % count];
    const float ex = b.x - a.x, ez = b.z - a.z;
    const float length2 = ex * ex + ez * ez;
    // An edge with almost no length has no usable direction and would divide by nearly zero. If
    // all edges are like this, there is no candidate and no push.
    if (!(length2 >= 1e-12f)) continue;
    const float u = ((p.x - a.x) * ex + (p.z - a.z) * ez) / length2;
    if ((ex * (p.z - a.z) - ez * (p.x - a.x)) * s < 0) outside = true;
    const float t = std::clamp(u, 0.0f, 1.0f);
    const float cx = a.x + ex * t, cz = a.z + ez * t;
    const float dx = p.x - cx, dz = p.z - cz;
    const float d2 = dx * dx + dz * dz;
    if (d2 < best) {  // strictly: the earliest edge keeps a tie
      const float length = std::sqrt(length2);
      candidate = true;
      best = d2;
      closest_x = cx;
      closest_z = cz;
      // The edge's outward normal, needed when the centre lies on the outline and gives no
      // direction of its own.
      normal_x = ez * s / length;
      normal_z = -ex * s / length;
    }
  }
  // A polygon with almost no area has no inside; it then acts as a bare line that pushes only
  // within the radius.
  const bool inside = !outside && std::fabs(area) >= 1e-8f;
  if (!candidate || !(inside || best < radius * radius)) return false;
  const float d = std::sqrt(best);
  float dir_x = normal_x, dir_z = normal_z;
  if (d > 1e-6f) {
    dir_x = (p.x - closest_x) / d;
    dir_z = (p.z - closest_z) / d;
    // From inside, the vector from the outline to the centre points inwards, so it is reversed.
    // For a box from 0 to 10 and radius 1, a centre at x 9.5 near the middle of that side goes to
    // 11.001, just as one at 10.5 does.
    if (inside) {
      dir_x = -dir_x;
      dir_z = -dir_z;
    }
  }
  p.x = closest_x + dir_x * (radius + kClearance);
  p.z = closest_z + dir_z * (radius + kClearance);
  return true;
}

NJS_VECTOR collision_sweep_move(std::span<const CollisionWall> walls, float default_height,
                                std::span<const float, 32> floor_heights, const NJS_VECTOR& start,
                                const NJS_VECTOR& target, float radius, float step, std::uint32_t flags,
                                std::uint32_t flags2) {
  for (float v : {start.x, start.y, start.z, target.x, target.y, target.z, radius, step, default_height})
    if (!finite(v)) throw std::runtime_error("nonfinite collision input");
  if (!(radius > 0) || !(step > 0) || default_height < 0)
    throw std::runtime_error("invalid collision dimensions");
  const float dx = target.x - start.x, dz = target.z - start.z;
  // Compared as a float first: a huge finite move must not reach the integer conversion.
  const float steps = std::ceil(std::hypot(dx, dz) / (radius * 0.25f));
  if (steps > float(kMaxSubSteps)) throw std::runtime_error("movement too large");
  // At least one sub-step runs, so a body that stands still is also pushed out of walls.
  const std::uint32_t n = steps >= 1 ? static_cast<std::uint32_t>(steps) : 1u;

  const float nf = static_cast<float>(n);
  const float step_x = dx / nf, step_z = dz / nf, rise = target.y - start.y;
  NJS_VECTOR p = start;
  for (std::uint32_t k = 1; k <= n; ++k) {
    const NJS_VECTOR previous = p;
    // Continues from the pushed position, not from the straight line to the target, so earlier
    // pushes carry over and the end can differ from the target.
    p.x += step_x;
    p.z += step_z;
    p.y = start.y + rise * static_cast<float>(k) / nf;
    // One level serves all passes of the sub-step, since pushes leave the height alone.
    const std::int32_t level = floor_level_of(floor_heights, p.y);
    for (int pass = 0; pass < kMaxPasses; ++pass) {
      bool pushed = false;
      for (const CollisionWall& wall : walls) {
        if (!takes_part(wall, default_height, p, step, level, flags, flags2)) continue;
        pushed |= push_out_of_wall(wall, p, previous, radius);
      }
      if (!pushed) break;
    }
  }
  return p;
}

}  // namespace orvek
