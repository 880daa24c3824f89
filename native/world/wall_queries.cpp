/*
 * Finds the ground below a point and the first wall a standing body touches. A ground search runs
 * each wall through a cheap footprint check and then its shape's own rule, and keeps the winner in
 * the GroundQuery. Its best distance carries over from one list to the next, so the scan order
 * settles ties. The touch search stops at the first wall that passes its filters, its bounds check
 * and its exact test. Both cheap checks may let too much through but must not refuse a wall the
 * exact test would accept.
 */
#include "world/wall_queries.h"

#include <cmath>
#include <utility>

namespace orvek {
namespace {

// The body spans p.y to p.y + step and both ends count. A wall at 0 of height 10 with step 2
// accepts p.y from -2 to 10 inclusive.
bool queries_in_band(float wall_y, float height, const NJS_VECTOR& p, float step) {
  return wall_y <= p.y + step && p.y <= wall_y + height;
}

// Half-open on both axes, so a point on the edge shared by two adjoining boxes belongs to just one
// of them. A negative width or depth matches nothing.
bool on_rectangle(float x, float z, float width, float depth, const NJS_VECTOR& p) {
  return x <= p.x && p.x < x + width && z <= p.z && p.z < z + depth;
}

// The rectangle grown by r on every side, measured from its grown corner.
bool on_grown_rectangle(float x, float z, float width, float depth, float r, const NJS_VECTOR& p) {
  // With x 10, width 4 and r 1, ox runs from 0 up to but not including 6, which is p.x from 9 to
  // 15. The last case of may_touch repeats this arithmetic; keep the two alike, or rounding could
  // make them disagree at an edge.
  const float ox = p.x - (x - r), oz = p.z - (z - r);
  return 0 <= ox && ox < width + 2 * r && 0 <= oz && oz < depth + 2 * r;
}

float horizontal_distance(float x, float z, const NJS_VECTOR& p) {
  const float dx = p.x - x, dz = p.z - z;
  return std::sqrt(dx * dx + dz * dz);
}

// Lets the templates take either wall form: a full wall passes through as a reference to the
// argument, a compact one is expanded into a temporary.
const CollisionWall& to_collision_wall(const CollisionWall& wall) { return wall; }
CollisionWall to_collision_wall(const CompactWall& wall) { return wall.to_wall(); }

// Whether the point can lie on the wall's footprint at all: the horizontal
// bounds of each shape's own test, compared without branching since most
// walls lie elsewhere. A cylinder's distance is at least the larger of |dx|
// and |dz| (away from underflow).
template <typename Wall>
bool may_stand_on(const Wall& wall, const NJS_VECTOR& p) {
  if (wall.shape == kWallCylinder) {
    const float dx = std::fabs(p.x - wall.x), dz = std::fabs(p.z - wall.z), r = wall.width;
    // Differences up to 1e-18 are not refused, because their squares can underflow to 0 and the
    // exact distance would then still be below a tiny radius. A NaN difference passes too and
    // fails the exact test later.
    return !(((dx >= r) & (dx > 1e-18f)) | ((dz >= r) & (dz > 1e-18f)));
  }
  float x0 = wall.x, x1 = wall.x + wall.width, z0 = wall.z, z1 = wall.z + wall.depth;
  if (wall.shape == kWallTriangle) {
    // The triangle's bounds with radius 0: x..x+w for w > 0, else x+w..x.
    if (!(wall.width > 0)) std::swap(x0, x1);
    if (!(wall.depth > 0)) std::swap(z0, z1);
  }
  return !((p.x < x0) | !(p.x < x1) | (p.z < z0) | !(p.z < z1));
}

// Ground rule of one wall. Writes the surface and returns whether it wins.
// Ramps and triangles are evaluated on the working form.
template <typename Wall>
bool ground_candidate(const Wall& wall, const GroundQuery& q, float& surface, float& distance) {
  if (!wall.active()) return false;
  const NJS_VECTOR& p = q.point;
  if (!may_stand_on(wall, p)) return false;
  const float h = wall.height_or(q.default_height);
  switch (wall.shape) {
    case kWallBox:
      if (!on_rectangle(wall.x, wall.z, wall.width, wall.depth, p)) return false;
      surface = wall.y + h;
      break;
    case kWallCylinder:
      // Written as a negated less-than so that a NaN distance refuses the wall.
      if (!(horizontal_distance(wall.x, wall.z, p) < wall.width)) return false;
      surface = wall.y + h;
      break;
    case kWallTriangle: {
      const CollisionWall w = to_collision_wall(wall);
      // The wall's own y stands in for p.y, so the point's height has no say here; the distance
      // check at the end deals with it.
      if (!w.triangle_contains(q.default_height, NJS_VECTOR{p.x, wall.y, p.z}, 0.0f, 0.0f)) return false;
      surface = wall.y + h;
      break;
    }
    case kWallRamp:
      if (!on_rectangle(wall.x, wall.z, wall.width, wall.depth, p) || !(p.y - wall.y >= 0)) return false;
      // Has to come before ramp_height, which would throw for such a direction.
      if (wall.direction > 3 && q.skip_bad_ramps) return false;
      surface = to_collision_wall(wall).ramp_height(p);
      // May be negative, and then beats any surface below the point: a ramp at 5 over a point at
      // 4.5 gives -0.5. After that only a ramp with a still lower distance can win, since the
      // other shapes need at least 0.
      distance = p.y - surface;
      // A point just under the ramp's surface snaps up onto it.
      return distance < q.best;
    case kWallSlab:
      if (!on_rectangle(wall.x, wall.z, wall.width, wall.depth, p)) return false;
      surface = wall.y;
      distance = p.y - surface;
      // Absorbs rounding for a body resting on the slab: 0.00005 below the surface counts as
      // standing on it instead of falling through.
      if (distance >= -0.0001f && distance <= 0) distance = 0;
      return distance >= 0 && distance < q.best;
    // Pure walls end here as well: they can stop a body but offer no ground.
    default:
      return false;
  }
  distance = p.y - surface;
  return distance >= 0 && distance < q.best;
}

template <typename Wall>
void scan(GroundQuery& q, std::span<const Wall> walls, std::uint32_t list_id) {
  for (std::size_t k = 0; k < walls.size(); ++k) {
    // Kept out of q until the wall has won, because ground_candidate may write the surface and
    // still refuse the wall. The index stored below counts within this list, so it means something
    // only together with list_id.
    float surface = 0, distance = 0;
    if (!ground_candidate(walls[k], q, surface, distance)) continue;
    q.best = distance;
    q.ground = surface;
    q.list = list_id;
    q.index = k;
    q.found = true;
  }
}

bool touches(const CollisionWall& wall, float default_height, const NJS_VECTOR& p, std::uint32_t flags, float r,
             float step) {
  const float h = wall.height_or(default_height);
  switch (wall.shape) {
    case kWallBox:
    case kWallBoxWall:
      return on_grown_rectangle(wall.x, wall.z, wall.width, wall.depth, r, p) && queries_in_band(wall.y, h, p, step);
    case kWallCylinder:
    case kWallCylinderWall: {
      // The distance is at least the larger of |dx| and |dz| (away from underflow).
      const float reach = r + wall.width, dx = std::fabs(p.x - wall.x), dz = std::fabs(p.z - wall.z);
      if ((dx >= reach && dx > 1e-18f) || (dz >= reach && dz > 1e-18f)) return false;
      return queries_in_band(wall.y, h, p, step) && horizontal_distance(wall.x, wall.z, p) < reach;
    }
    case kWallTriangle:
    case kWallTriangleWall:
      return wall.triangle_contains(default_height, p, r, step);
    case kWallRamp: {
      const float ox = p.x - wall.x, oz = p.z - wall.z;
      // The footprint is not grown by r: a ramp is touched only when the point itself is over it.
      return queries_in_band(wall.y, h, p, step) && 0 <= ox && ox < wall.width && 0 <= oz && oz < wall.depth;
    }
    case kWallSlab: {
      if (!on_grown_rectangle(wall.x, wall.z, wall.width, wall.depth, r, p)) return false;
      // A slab reaches from wall.y down to t when its height is negative. With y 10, height -2 and
      // step 5, t is 8: the plain test accepts p.y from 3 to just under 10, the step-up test only
      // values strictly between 3 and 8.
      const float t = wall.y + wall.height;
      // Step-up variant: an edge within a step above the point.
      if (flags & kQueryStepUp) return p.y < t && p.y + step > t;
      // The strict comparison with wall.y leaves a body standing exactly on the slab untouched by
      // it.
      return t <= p.y + step && wall.y > p.y;
    }
    default:
      return false;
  }
}

// The horizontal bounds of each shape's touch test, compared without
// branching before the test itself.
bool may_touch(const CollisionWall& wall, const NJS_VECTOR& p, float r) {
  switch (wall.shape) {
    case kWallCylinder:
    case kWallCylinderWall: {
      const float reach = r + wall.width, dx = std::fabs(p.x - wall.x), dz = std::fabs(p.z - wall.z);
      return !(((dx >= reach) & (dx > 1e-18f)) | ((dz >= reach) & (dz > 1e-18f)));
    }
    case kWallTriangle:
    case kWallTriangleWall: {
      // Only the far side grows by r, the side at wall.x stays put. With x 10 and r 1, width 4
      // gives 10 to 15 and width -4 gives 5 to 10.
      const bool x_ok = wall.width > 0 ? (wall.x <= p.x) & (p.x < wall.x + wall.width + r)
                                       : (wall.x + wall.width - r <= p.x) & (p.x < wall.x);
      const bool z_ok = wall.depth > 0 ? (wall.z <= p.z) & (p.z < wall.z + wall.depth + r)
                                       : (wall.z + wall.depth - r <= p.z) & (p.z < wall.z);
      return x_ok & z_ok;
    }
    case kWallRamp: {
      const float ox = p.x - wall.x, oz = p.z - wall.z;
      return (0 <= ox) & (ox < wall.width) & (0 <= oz) & (oz < wall.depth);
    }
    // Boxes and slabs, and also unknown shapes, which touches then refuses.
    default: {
      const float ox = p.x - (wall.x - r), oz = p.z - (wall.z - r);
      return (0 <= ox) & (ox < wall.width + 2 * r) & (0 <= oz) & (oz < wall.depth + 2 * r);
    }
  }
}

bool queries_is_pure_wall(std::uint32_t shape) {
  return shape == kWallBoxWall || shape == kWallCylinderWall || shape == kWallTriangleWall;
}

WallHit first_touch(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& p,
                    std::uint32_t flags, float r, float step, bool filter_ex) {
  for (const CollisionWall& wall : walls) {
    if (!wall.active()) continue;
    if ((flags & kQueryNoPureWalls) && queries_is_pure_wall(wall.shape)) continue;
    // Ramps stay in even when they carry the filtered attribute.
    if (filter_ex && (flags & kQueryFilterEx) && wall.shape != kWallRamp && (wall.attribute & kWallFilteredEx))
      continue;
    if (may_touch(wall, p, r) && touches(wall, default_height, p, flags, r, step)) return {wall, true};
  }
  return {};
}

}  // namespace

void GroundQuery::scan_walls(std::span<const CollisionWall> walls, std::uint32_t list_id) { scan(*this, walls, list_id); }

void GroundQuery::scan_compact_walls(std::span<const CompactWall> walls, std::uint32_t list_id) {
  scan(*this, walls, list_id);
}

float wall_ground_height(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& point,
                         std::int64_t* index) {
  // skip_bad_ramps stays false, so a ramp with a bad direction under the point throws.
  GroundQuery q;
  q.point = point;
  q.default_height = default_height;
  q.scan_walls(walls, 0);
  // The -1 tells a miss from a real surface that happens to lie at -1000.
  if (index) *index = q.found ? static_cast<std::int64_t>(q.index) : -1;
  return q.ground;
}

WallHit find_wall_hit(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& point,
                      std::uint32_t flags, float radius, float step) {
  return first_touch(walls, default_height, point, flags, radius, step, false);
}

WallHit find_wall_hit_ex(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& point,
                         std::uint32_t flags, float radius, float step) {
  return first_touch(walls, default_height, point, flags, radius, step, true);
}

}  // namespace orvek
