/*
 * Tests push blocks against room walls and moves them out of the walls they enter. push_wall_hits
 * answers for one wall by shape, and push_wall_hit scans a set with it, neither changing anything;
 * push_wall_far is a cheap rejection by extents. push_block_resolve applies its own filters, then
 * corrects the block wall by wall with the same overlap helpers, so each wall sees the position
 * the walls before it left. A block is a box around a base centre, with half extents in x and z
 * and its height going up from y.
 */
#include "player/push_block_collision.h"

#include <algorithm>
#include <cmath>

#include "assets/njmath.h"
#include "assets/saturate.h"
#include "world/box_capsule_tests.h"
#include "world/collision_primitives.h"

namespace orvek {

namespace {

constexpr std::uint32_t kAttrLevel = 0x1, kAttr2 = 0x2, kAttr4 = 0x4, kAttr40 = 0x40, kAttrOwn = 0x10000;
constexpr std::uint32_t kAttrTouched = 0x20000;
// 65536 angle units make a full turn, so a quarter turn of 1.5708 radians becomes about 16384.
constexpr float kCollisionUnitsPerRadian = 10430.381f;

bool odd_shape(std::uint8_t shape) { return shape == 1 || shape == 3 || shape == 5; }
bool box_shape(std::uint8_t shape) { return shape <= 1; }
bool circle_shape(std::uint8_t shape) { return shape == 2 || shape == 3; }
std::uint32_t owner_of(const CompactWall& w) { return w.tags[3]; }

// The height a wall stands: shape 7 its own field, others the default for 0.
float wall_height(const CompactWall& w, float default_height) {
  return w.shape == 7 ? w.height : w.height_or(default_height);
}

// The start counts and the end does not; a NaN is out of range.
bool in_range(float v, float span) { return v >= 0.0f && v < span; }

// The box footprint of a body at (x, z) against a wall box grown by the body.
bool footprint_overlaps(const CompactWall& w, float x, float z, float hw, float hd) {
  // Growing the wall by the half extents reduces the body to its centre point. A wall at x 10 with
  // width 4 and a half width of 1 is met from 9 up to, but not including, 15.
  return in_range(x - (w.x - hw), 2 * hw + w.width) && in_range(z - (w.z - hd), 2 * hd + w.depth);
}

bool vertical_overlap(const CompactWall& w, float default_height, float y, float h) {
  // Both ends count, so a body standing exactly on the wall's top still overlaps it.
  return y + h >= w.y && y <= w.y + wall_height(w, default_height);
}

// Shape 7: a box with a height; `snapping` chooses which way it is met.
bool box_with_height_overlaps(const CompactWall& w, float x, float y, float z, float hw, float hd, float h,
                              bool snapping) {
  if (!footprint_overlaps(w, x, z, hw, hd)) return false;
  const float top = y + h, t = w.y + w.height;
  // A snapping block meets the wall only while it straddles the top; another block must start
  // below the wall and reach its top. For a wall from 0 to 10, a block of height 5 at y 7 hits
  // when snapping (7 < 10, 12 > 10) and misses otherwise.
  return snapping ? (y < t && top > t) : (top >= t && y < w.y);
}

// Distance from a point to the segment a-b in x and z.
float segment_distance(float px, float pz, float ax, float az, float bx, float bz) {
  const float dx = bx - ax, dz = bz - az;
  const float l2 = dx * dx + dz * dz;
  // A segment of no length keeps t at 0, which gives the distance to its point a and avoids
  // dividing by zero.
  float t = l2 > 0.0f ? ((px - ax) * dx + (pz - az) * dz) / l2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(px - (ax + t * dx), pz - (az + t * dz));
}

bool circle_touches_footprint(const CompactWall& w, float x, float z, float hw, float hd) {
  const float r = w.width;
  // A centre inside the footprint can be farther than r from all four edges, so the edge distances
  // alone would miss it.
  if (std::fabs(w.x - x) <= hw && std::fabs(w.z - z) <= hd) return true;
  const float x0 = x - hw, x1 = x + hw, z0 = z - hd, z1 = z + hd;
  return segment_distance(w.x, w.z, x0, z0, x1, z0) < r || segment_distance(w.x, w.z, x1, z0, x1, z1) < r ||
         segment_distance(w.x, w.z, x1, z1, x0, z1) < r || segment_distance(w.x, w.z, x0, z1, x0, z0) < r;
}

bool circle_overlaps(const CompactWall& w, float x, float z, float hw, float hd) {
  const float r = w.width;
  return in_range(x - (w.x - hw - r), 2 * hw + 2 * r) && in_range(z - (w.z - hd - r), 2 * hd + 2 * r);
}

// The corner shift of a triangle's direction: (+,+), (+,-), (-,+), (-,-);
// false for a direction above 3.
bool corner_signs(std::uint8_t direction, float& sx, float& sz) {
  if (direction > 3) return false;
  sx = (direction & 2) ? -1.0f : 1.0f;
  sz = (direction & 1) ? -1.0f : 1.0f;
  return true;
}

bool point_rule(float x, float z, float cx, float cz, float w, float d) {
  // Scales the x distance to the triangle's depth and compares it with the z distance left to the
  // far end. With the corner at 0, 0 and w and d of 10, the point (2, 3) is inside (2 < 7) and (6,
  // 7) is outside (6 < 3 fails).
  return std::fabs(d * (x - cx) / w) < std::fabs(cz + d - z);
}

bool triangle_hit(const CompactWall& wall, float default_height, float x, float y, float z, float hw, float hd,
                  float h) {
  const float x0 = wall.x, z0 = wall.z, w = wall.width, d = wall.depth;
  if (wall.y > y + h || y > wall.y + wall_height(wall, default_height)) return false;
  // Width and depth are signed: the right angle is at (x0, z0) and a negative value runs the leg
  // toward lower coordinates. The range grows by the half extent only at the far end, away from
  // the right angle.
  if (w > 0 ? !(x >= x0 && x < x0 + w + hw) : !(x >= x0 + w - hw && x < x0)) return false;
  if (d > 0 ? !(z >= z0 && z < z0 + d + hd) : !(z >= z0 + d - hd && z < z0)) return false;
  if (hw == 0.0f && hd == 0.0f) return point_rule(x, z, x0, z0, w, d);
  float sx = 0, sz = 0;
  if (!corner_signs(wall.direction, sx, sz)) return point_rule(x, z, x0, z0, w, d);
  const float cx = x0 + sx * hw, cz = z0 + sz * hd;
  // The hypotenuse and its copy moved by the half extents toward the right
  // angle.
  const float tx = w > 0 ? -hw : hw, tz = d > 0 ? -hd : hd;
  const NJS_VECTOR a{x0 + w, 0.0f, z0}, b{x0, 0.0f, z0 + d};
  const NJS_VECTOR c{b.x + tx, 0.0f, b.z + tz}, e{a.x + tx, 0.0f, a.z + tz};
  if (point_in_quad(a, b, c, e, {x, 0.0f, z})) return true;
  if ((sx > 0 ? x > cx : x < cx) || (sz > 0 ? z > cz : z < cz)) return false;
  return point_rule(x, z, cx, cz, w, d);
}

// Moves (x, z) out of a box footprint on the axis with the smaller move
// (ties along x).
void push_out_of_box(const CompactWall& w, float& x, float& z, float hw, float hd) {
  // Each axis aims for the side nearer to the centre. For a wall from 0 to 10 on both axes and
  // half extents of 1, a block at (2, 9) could go to x -1 (a move of 3) or z 11 (a move of 2), and
  // takes z 11.
  const float cx = x < w.x + w.width / 2 ? w.x - hw : w.x + w.width + hw;
  const float cz = z < w.z + w.depth / 2 ? w.z - hd : w.z + w.depth + hd;
  if (std::fabs(x - cx) <= std::fabs(z - cz))
    x = cx;
  else
    z = cz;
}

float level_height(const float* heights, std::int64_t level) {
  if (!heights) return 0.0f;
  // Level 0 is entry 2, so level -2 is the first entry; levels outside the table use its nearest
  // end.
  return heights[std::clamp<std::int64_t>(level + 2, 0, 31)];
}

// The highest level whose height is not 0 and at most y (level 0's entry
// always counts).
std::int32_t level_at(const float* heights, float y) {
  // Later entries replace earlier ones, so the highest index wins even if a lower one has a
  // greater height. With no table or no matching entry the result is level 0.
  std::int32_t best = 2;
  if (heights)
    for (std::int32_t i = 0; i < 32; ++i)
      if ((i == 2 || heights[i] != 0.0f) && heights[i] <= y) best = i;
  return best - 2;
}

}  // namespace

bool push_wall_hits(const CompactWall& w, float default_height, float x, float y, float z, std::uint32_t flags,
                    float hw, float hd, float h, std::uint32_t object) {
  // Shapes above 7 are turned away here, which leaves only shape 7 for the switch's default.
  if (!w.active() || w.shape > 7) return false;
  if ((flags & kBlockSkipsOddShapes) && odd_shape(w.shape)) return false;
  if ((flags & kBlockSkipsOwnWalls) && (w.attribute & kAttr40)) return false;
  if ((flags & kBlockSkipsOwnWalls) && (w.attribute & kAttrOwn) && owner_of(w) == object && box_shape(w.shape))
    return false;
  switch (w.shape) {
    case 0:
    case 1: return footprint_overlaps(w, x, z, hw, hd) && vertical_overlap(w, default_height, y, h);
    case 2:
    case 3:
      return circle_overlaps(w, x, z, hw, hd) && vertical_overlap(w, default_height, y, h) &&
             circle_touches_footprint(w, x, z, hw, hd);
    case 4:
    case 5: return triangle_hit(w, default_height, x, y, z, hw, hd, h);
    case 6:
      // Only the block's centre is tested against this area; its half extents play no part.
      return in_range(x - w.x, w.width) && in_range(z - w.z, w.depth) && vertical_overlap(w, default_height, y, h);
    default: return box_with_height_overlaps(w, x, y, z, hw, hd, h, (flags & kBlockSnapsToLevel) != 0);
  }
}

bool push_wall_far(const CompactWall& w, float x0, float z0, float x1, float z1) {
  // Every shape's hit needs the box's footprint to reach the wall's extent
  // in x and z (a circle's centre plus its radius); the margin covers the
  // rounding of the shapes' own comparisons. A wall with a NaN is never far.
  constexpr float kMargin = 0.01f;
  const bool circle = circle_shape(w.shape);
  // A circle keeps its radius in width and its centre in x and z. The other shapes may have
  // negative width or depth, hence the min and max below.
  const float r = circle ? std::fabs(w.width) : 0.0f;
  const float ax = circle ? w.x - r : std::min(w.x, w.x + w.width), bx = circle ? w.x + r : std::max(w.x, w.x + w.width);
  const float az = circle ? w.z - r : std::min(w.z, w.z + w.depth), bz = circle ? w.z + r : std::max(w.z, w.z + w.depth);
  return x1 + kMargin < ax || x0 - kMargin > bx || z1 + kMargin < az || z0 - kMargin > bz;
}

// Returns the lowest index that hits, or -1 when none does.
std::int64_t push_wall_hit(const PushWallSet& walls, float x, float y, float z, std::uint32_t flags, float hw,
                           float hd, float h, std::uint32_t object) {
  for (std::size_t i = 0; i < walls.size(); ++i)
    if (push_wall_hits(walls.at(i), walls.default_height, x, y, z, flags, hw, hd, h, object))
      return static_cast<std::int64_t>(i);
  return -1;
}

// Makes one pass in list order, so the order of the walls can change where the block ends up.
// Returns true when any wall corrected it; kBlockPushedBack is set in that case and is not cleared
// here in the other.
bool push_block_resolve(PushBlock& b, const PushWallSet& walls) {
  const float hw = b.half_width, hd = b.half_depth, h = b.height;
  const bool snapping = (b.flags & kBlockSnapsToLevel) != 0;
  bool pushed = false;
  for (std::size_t i = 0; i < walls.size(); ++i) {
    CompactWall& w = walls.at(i);
    if (!w.active() || w.shape > 7) continue;
    const std::uint8_t s = w.shape;
    if ((b.flags & kBlockSkipsOddShapes) && odd_shape(s)) continue;
    // A wall tied to a level concerns only blocks on that level. Shape 6 is exempt because it
    // carries blocks between levels, and as it may change b.level, the walls after it are compared
    // with the new level.
    if ((w.attribute & kAttrLevel) && w.floor != b.level && s != 6) continue;
    if (s <= 5) {
      if ((w.attribute & kAttr2) && (b.flags & kBlockSkipsAttr2)) continue;
      if ((w.attribute & kAttr4) && (b.state & kBlockSkipsAttr4)) continue;
    }
    if (circle_shape(s) && (w.attribute & kAttr40) && (b.flags & kBlockSkipsOwnWalls)) continue;
    if (box_shape(s) && (w.attribute & kAttrOwn) && (b.flags & kBlockSkipsOwnWalls) &&
        owner_of(w) == static_cast<std::uint32_t>(b.object))
      continue;

    switch (s) {
      case 0:
      case 1:
        if (!footprint_overlaps(w, b.x, b.z, hw, hd) || !vertical_overlap(w, walls.default_height, b.y, h)) break;
        if (!(w.attribute & kAttrTouched) && (b.state & kBlockMarksWalls)) w.attribute |= kAttrTouched;
        push_out_of_box(w, b.x, b.z, hw, hd);
        pushed = true;
        break;
      case 2:
      case 3: {
        if (!circle_overlaps(w, b.x, b.z, hw, hd) || !vertical_overlap(w, walls.default_height, b.y, h)) break;
        const float r = w.width;
        // These are the positions where the block just clears the circle on the side it is already
        // on. With the circle at 0, r 2, hw 1 and the block at x 1, tx is 3.
        const float tx = w.x < b.x ? w.x + r + hw : w.x - r - hw;
        const float tz = w.z < b.z ? w.z + r + hd : w.z - r - hd;
        if (std::fabs(tx - b.x) < std::fabs(tz - b.z)) {
          // A straight push is right only when the circle's centre lies level with that side of
          // the block; otherwise a corner is nearest and the loop below handles it.
          if (std::fabs(w.z - b.z) <= hd) {
            b.x = tx;
            pushed = true;
          }
        } else if (std::fabs(w.x - b.x) <= hw) {
          b.z = tz;
          pushed = true;
        }
        const float corners[4][2] = {{-hw, -hd}, {hw, -hd}, {-hw, hd}, {hw, hd}};
        for (const auto& c : corners) {
          const float cx = b.x + c[0], cz = b.z + c[1];
          if (std::hypot(w.x - cx, w.z - cz) >= r) continue;
          // The angle points from the corner to the circle's centre, so stepping back by r along
          // it puts the corner on the rim. Subtracting the corner's offset then gives the block's
          // centre. Only the first corner found inside is treated.
          const Angle a = saturate_cast<std::int32_t>(std::atan2(w.x - cx, w.z - cz) * kCollisionUnitsPerRadian);
          b.x = w.x - r * angle_sin(a) - c[0];
          b.z = w.z - r * angle_cos(a) - c[1];
          pushed = true;
          break;
        }
        break;
      }
      case 4:
      case 5: {
        if (triangle_hit(w, walls.default_height, b.x, b.y, b.z, hw, hd, h)) {
          float sx = 0, sz = 0;
          float cx = w.x, cz = w.z;
          if (corner_signs(w.direction, sx, sz)) {
            cx += sx * hw;
            cz += sz * hd;
          }
          // Projects the centre onto the line of the hypotenuse, shifted for the block's size.
          // With w and d of 10 and no shift, a block at (4, 4) gets t = (40 + 60) / 200 = 0.5 and
          // lands on (5, 5). t is not clamped, so the result may lie beyond the ends.
          const float ox = cx, oz = cz + w.depth, dx = w.width, dz = -w.depth;
          const float l2 = dx * dx + dz * dz;
          const float t = l2 > 0.0f ? ((b.x - ox) * dx + (b.z - oz) * dz) / l2 : 0.0f;
          b.x = ox + t * dx;
          b.z = oz + t * dz;
          pushed = true;
          break;
        }
        // The legs as boxes without thickness.
        CompactWall leg = w;
        leg.shape = 0;
        leg.x = std::min(w.x, w.x + w.width);
        leg.width = std::fabs(w.width);
        leg.depth = 0;
        if (compact_box_push_out(leg, walls.default_height, b.x, b.y, b.z, hw, hd, h)) pushed = true;
        leg = w;
        leg.shape = 0;
        leg.z = std::min(w.z, w.z + w.depth);
        leg.depth = std::fabs(w.depth);
        leg.width = 0;
        if (compact_box_push_out(leg, walls.default_height, b.x, b.y, b.z, hw, hd, h)) pushed = true;
        break;
      }
      case 6: {
        // Slopes move only snapping blocks, although push_wall_hits reports them for others too.
        if (!snapping || w.direction > 3) break;
        if (!in_range(b.x - w.x, w.width) || !in_range(b.z - w.z, w.depth) ||
            !vertical_overlap(w, walls.default_height, b.y, h))
          break;
        // o is the slope's start at w.y and d its run: direction 0 goes toward +x, 1 toward -z, 2
        // toward +z and 3 toward -x.
        NJS_VECTOR o, d;
        switch (w.direction) {
          case 0: o = {w.x, w.y, b.z}, d = {w.width, w.height, 0.0f}; break;
          case 1: o = {b.x, w.y, w.z + w.depth}, d = {0.0f, w.height, -w.depth}; break;
          case 2: o = {b.x, w.y, w.z}, d = {0.0f, w.height, w.depth}; break;
          default: o = {w.x + w.width, w.y, b.z}, d = {-w.width, w.height, 0.0f}; break;
        }
        const float l2 = d.x * d.x + d.y * d.y + d.z * d.z;
        // The nearest point on the slope line shifts the block sideways as well as in height. With
        // direction 0, width and height 10 and the slope starting at 0, a block at x 6, y 2 gets t
        // = 80 / 200 = 0.4 and the point x 4, y 4.
        const float t = l2 > 0.0f ? ((b.x - o.x) * d.x + (b.y - o.y) * d.y + (b.z - o.z) * d.z) / l2 : 0.0f;
        const NJS_VECTOR p{o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
        b.level = level_at(walls.level_heights, p.y);
        const float ground = level_height(walls.level_heights, b.level);
        if (b.level == w.floor) {
          b.x = p.x;
          b.z = p.z;
          b.y = std::max(p.y, ground);
        } else if (p.y < ground) {
          b.x = p.x;
          b.y = p.y;
          b.z = p.z;
        } else {
          b.y = ground;
        }
        pushed = true;
        break;
      }
      default:
        if (!box_with_height_overlaps(w, b.x, b.y, b.z, hw, hd, h, snapping)) break;
        push_out_of_box(w, b.x, b.z, hw, hd);
        pushed = true;
        break;
    }
  }
  if (pushed) {
    b.state |= kBlockPushedBack;
    return true;
  }
  // Reached only when no wall moved the block, so a height set by a slope is not overwritten in
  // the same call.
  if (snapping) b.y = level_height(walls.level_heights, b.level);
  return false;
}

}  // namespace orvek
