/*
 * Converts wall records between their working and packed forms and pushes a body out of a wall.
 * reflect picks the push-out by shape, moves p to a nearby side or the top and mirrors the heading
 * on a sideways push. For boxes, cylinders and slabs it takes the overlap as given, so the caller
 * must have established it; a triangle is tested here, first with its widened hypotenuse, then as
 * two thin legs. Nothing is kept between calls: results leave through p, the heading and return
 * values.
 */
#include "world/collision_wall.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/saturate.h"

namespace orvek {
namespace {

// Headings are 32-bit angle words that are mirrored, never wrapped to 16 bits:
// the arithmetic is done modulo 2^32 so that repeated reflections cannot
// overflow (the result has the same bits as the plain sum for every value
// that fits).
std::int32_t wrap_heading(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }
std::uint32_t heading_bits(std::int32_t heading) { return static_cast<std::uint32_t>(heading); }

// atan2 in angle units, truncated; a degenerate wall gives NaN, which becomes 0.
std::int32_t atan2_angle(float y, float x) { return saturate_cast<std::int32_t>(std::atan2(y, x) * kRadiansToAngle); }

// Both ends count: with wall_y 0, height 10 and step 2, feet from -2 up to 10 are in the band.
bool in_band(float wall_y, float height, const NJS_VECTOR& p, float step) {
  return wall_y <= p.y + step && p.y <= wall_y + height;
}

// Sign of a triangle's radius widening along x (+1 for directions 0 and 1)
// and along z (+1 for even directions).
float triangle_sx(std::uint32_t direction) { return direction < 2 ? 1.0f : -1.0f; }
float triangle_sz(std::uint32_t direction) { return (direction & 1) == 0 ? 1.0f : -1.0f; }

// x of the edge a-b at height z of the horizontal plane; a flat edge has slope 0.
float edge_x_at_z(const XzPoint& a, const XzPoint& b, float z) {
  const float slope = b.z == a.z ? 0.0f : (b.x - a.x) / (b.z - a.z);
  return a.x + (z - a.z) * slope;
}

// Needed before the sign helpers are used, since they would take a direction of 7 for a valid
// quadrant. Ramps are left to ramp_height, which throws by itself.
void check_triangle_direction(const CollisionWall& wall) {
  if ((wall.shape == kWallTriangle || wall.shape == kWallTriangleWall) && wall.direction > 3)
    throw std::runtime_error("ATR triangle direction outside 0..3");
}

}  // namespace

CompactWall CompactWall::from_wall(const CollisionWall& wall) {
  CompactWall c;
  c.flags = static_cast<std::uint8_t>(wall.flags);
  c.shape = static_cast<std::uint8_t>(wall.shape);
  c.direction = static_cast<std::uint8_t>(wall.direction);
  // Goes through the unsigned byte so that the low 8 bits are reread as signed: -1 stays -1, but
  // 200 comes back as -56.
  c.floor = static_cast<std::int8_t>(static_cast<std::uint8_t>(wall.floor));
  c.attribute = wall.attribute;
  c.x = wall.x;
  c.y = wall.y;
  c.z = wall.z;
  c.width = wall.width;
  c.height = wall.height;
  c.depth = wall.depth;
  for (int k = 0; k < 4; ++k) c.tags[k] = static_cast<std::uint8_t>(wall.tags[k]);
  return c;
}

CollisionWall CompactWall::to_wall() const {
  CollisionWall w;
  w.flags = flags;
  w.shape = shape;
  w.direction = direction;
  w.floor = floor;
  w.attribute = attribute;
  w.x = x;
  w.y = y;
  w.z = z;
  w.width = width;
  w.height = height;
  w.depth = depth;
  for (int k = 0; k < 4; ++k) w.tags[k] = tags[k];
  return w;
}

void pack_compact_walls(std::span<const CollisionWall> walls, std::vector<CompactWall>& compact) {
  compact.resize(walls.size());
  for (std::size_t k = 0; k < walls.size(); ++k) compact[k] = CompactWall::from_wall(walls[k]);
}

CompactWall read_compact_wall(const AssetView& view, std::uint64_t offset) {
  view.check(offset, kCompactWallBytes);
  CompactWall c;
  c.flags = view.u8(offset);
  c.shape = view.u8(offset + 1);
  c.direction = view.u8(offset + 2);
  c.floor = view.s8(offset + 3);
  c.attribute = view.u32(offset + 4);
  c.x = view.f32(offset + 8);
  c.y = view.f32(offset + 12);
  c.z = view.f32(offset + 16);
  c.width = view.f32(offset + 20);
  c.height = view.f32(offset + 24);
  c.depth = view.f32(offset + 28);
  for (int k = 0; k < 4; ++k) c.tags[k] = view.u8(offset + 32 + k);
  return c;
}

float CollisionWall::ramp_height(const NJS_VECTOR& p) const {
  const float h = height;
  // The height is not clamped to the footprint, so a point beside the ramp gets the extended
  // slope. Direction 1 with y 0, h 10, z 0, depth 20 and p.z 5 gives 10 - 5 * 10 / 20 = 7.5.
  switch (direction) {
    case 0: return y + (p.x - x) * h / width;
    case 1: return (y + h) + (z - p.z) * h / depth;
    case 2: return y + (p.z - z) * h / depth;
    case 3: return (y + h) + (x - p.x) * h / width;
    default: throw std::runtime_error("ATR ramp direction outside 0..3");
  }
}

bool point_in_band(const XzPoint& p, const std::array<XzPoint, 4>& c) {
  if (p.z < c[0].z || p.z >= c[3].z) return false;
  // The line z = p.z crosses one edge of each side chain (c0-c1-c3 and
  // c0-c2-c3). Which chain lies left depends on the corners; taking the
  // smaller and the larger crossing covers both.
  float a, b;
  // With corners in ascending z, the edges chosen in each branch have a nonzero z extent, so the
  // flat-edge case of edge_x_at_z is not reached.
  if (p.z < c[1].z) {
    a = edge_x_at_z(c[0], c[1], p.z);
    b = edge_x_at_z(c[0], c[2], p.z);
  } else if (p.z >= c[2].z) {
    a = edge_x_at_z(c[1], c[3], p.z);
    b = edge_x_at_z(c[2], c[3], p.z);
  } else {
    a = edge_x_at_z(c[0], c[2], p.z);
    b = edge_x_at_z(c[1], c[3], p.z);
  }
  return std::min(a, b) <= p.x && p.x < std::max(a, b);
}

// The range tests go by the signs of width and depth, the radius part by direction, so both must
// name the same quadrant (direction 1: width positive, depth negative). Without a radius, a
// triangle at 0 with width and depth 4 holds (1, 1), as 1 < 3, but not (2, 2) on the hypotenuse,
// as 2 < 2 fails.
bool CollisionWall::triangle_contains(float default_height, const NJS_VECTOR& p, float r, float step) const {
  if (y > p.y + step || p.y > y + height_or(default_height)) return false;
  if (width > 0) {
    if (!(x <= p.x && p.x < x + width + r)) return false;
  } else if (!(x + width - r <= p.x && p.x < x)) {
    return false;
  }
  if (depth > 0) {
    if (!(z <= p.z && p.z < z + depth + r)) return false;
  } else if (!(z + depth - r <= p.z && p.z < z)) {
    return false;
  }
  // Without a radius: on the right-angle side of the hypotenuse.
  if (r == 0 || direction > 3) return std::fabs(depth / (width / (p.x - x))) < std::fabs(z + depth - p.z);

  const float sx = triangle_sx(direction), sz = triangle_sz(direction);
  const float b = sx * r;
  // The band that the radius adds beyond the hypotenuse, corners in ascending z.
  std::array<XzPoint, 4> band;
  // The hypotenuse and its copy moved by r along both axes. For direction 0 at the origin with
  // width and depth 4 and r 1 the corners are (4, 0), (5, 1), (0, 4), (1, 5), so the band is about
  // 1.41 thick, not 1.
  if ((direction & 1) == 0) {
    band = {XzPoint{x + width, z}, XzPoint{x + width + b, z + r}, XzPoint{x, z + depth},
            XzPoint{x + b, z + depth + r}};
  } else {
    band = {XzPoint{x + b, z + depth - r}, XzPoint{x, z + depth}, XzPoint{x + width + b, z - r},
            XzPoint{x + width, z}};
  }
  if (point_in_band({p.x, p.z}, band)) return true;
  // The last test compares magnitudes only and would accept points short of the moved corner, so
  // these go first. reflect then tries them against the legs.
  if (sx > 0 ? p.x < x + r : p.x >= x - r) return false;
  if (sz > 0 ? p.z < z + r : p.z >= z - r) return false;
  // The radius-free test on the triangle moved by (sx r, sz r).
  return std::fabs(depth / (width / (p.x - (x + sx * r)))) < std::fabs(z + sz * r + depth - p.z);
}

// There is no overlap test: a point far away would be pulled onto the box. Ties prefer x, then z,
// then the top. With x = sin and z = cos, negating the heading flips its x part and 0x8000 minus
// it flips the z part: 0x2000 becomes 0x6000 on a z side.
void CollisionWall::push_out_box(NJS_VECTOR& p, float r, float top, std::int32_t& heading) const {
  const float cx = p.x >= x + width / 2 ? x + width + r : x - r;
  const float cz = p.z >= z + depth / 2 ? z + depth + r : z - r;
  const float dx = std::fabs(p.x - cx), dz = std::fabs(p.z - cz), dy = std::fabs(p.y - top);
  if (dx <= dz && dx <= dy) {
    p.x = cx;
    heading = wrap_heading(0u - heading_bits(heading));
  } else if (dz <= dy) {
    p.z = cz;
    heading = wrap_heading(0x8000u - heading_bits(heading));
  } else {
    p.y = top;
  }
}

bool CollisionWall::push_out_rounded_box(float default_height, NJS_VECTOR& p, float r, float step,
                                         std::uint32_t corner_mask) const {
  const float ox = p.x - (x - r), oz = p.z - (z - r);
  if (!(0 <= ox && ox < width + 2 * r && 0 <= oz && oz < depth + 2 * r)) return false;
  if (!in_band(y, height_or(default_height), p, step)) return false;
  const bool right = p.x >= x + width / 2, far = p.z >= z + depth / 2;
  const float cx = right ? x + width + r : x - r;
  const float cz = far ? z + depth + r : z - r;
  const float dx = std::fabs(p.x - cx), dz = std::fabs(p.z - cz);
  // Less than r from both grown sides means p is diagonally off a corner of the box itself. There
  // the true distance decides: with the corner at (0, 0) and r 5, (-4, -4) is 5.66 away and
  // misses, while (-3, -3) is moved out to about (-3.54, -3.54). A corner named in the mask skips
  // this and gets the straight push below.
  if (dx < r && dz < r) {
    const std::uint32_t bit = right ? (far ? 8u : 4u) : (far ? 2u : 1u);
    if ((corner_mask & bit) == 0) {
      const float corner_x = right ? x + width : x, corner_z = far ? z + depth : z;
      const float ex = corner_x - p.x, ez = corner_z - p.z;
      if (std::sqrt(ex * ex + ez * ez) > r) return false;
      const std::int32_t a = atan2_angle(ex, ez);
      p.x = corner_x - angle_sin(a) * r;
      p.z = corner_z - angle_cos(a) * r;
      return true;
    }
  }
  if (dx <= dz) p.x = cx;
  else p.z = cz;
  return true;
}

void CollisionWall::reflect(float default_height, NJS_VECTOR& p, float r, float step, std::int32_t& heading) const {
  if (shape > kWallSlab) return;
  check_triangle_direction(*this);
  const float top = y + height_or(default_height);
  switch (shape) {
    case kWallCylinder:
    case kWallCylinderWall: {
      const float reach = r + width;
      const float ex = p.x - x, ez = p.z - z;
      const float dist = std::sqrt(ex * ex + ez * ez);
      // A tie goes to the top here, while the hypotenuse push below gives ties to the side.
      if (std::fabs(reach - dist) < std::fabs(p.y - top)) {
        const std::int32_t a = atan2_angle(x - p.x, z - p.z);
        p.x = x - angle_sin(a) * reach;
        p.z = z - angle_cos(a) * reach;
        // Mirrors about the direction a towards the centre. For a = 0x4000 this is -heading and
        // for a = 0 it is 0x8000 - heading, modulo 0x10000, matching the box sides.
        heading = wrap_heading(2u * static_cast<std::uint32_t>(a) + 0x8000u - heading_bits(heading));
      } else {
        p.y = top;
      }
      return;
    }
    case kWallTriangle:
    case kWallTriangleWall: {
      if (triangle_contains(default_height, p, r, step)) {
        const float sx = triangle_sx(direction), sz = triangle_sz(direction);
        // An end of the hypotenuse moved out by r, from which p is projected along the unit vector
        // (width, -depth) * k. With x and z 0, width and depth 4, r 1 and p (2, 2), the start (1,
        // 5) and t 2.83 give the foot (3, 3).
        float bx = x + sx * r, bz = z + depth + sz * r;
        const float k = 1.0f / std::sqrt(width * width + depth * depth);
        const float t = (p.x - bx) * width * k - (p.z - bz) * depth * k;
        const float ox = p.x - bx, oz = p.z - bz;
        if (p.y * p.y + ox * ox + oz * oz != 0) {
          bx += t * (width * k);
          bz += t * (-depth * k);
        }
        const float fx = p.x - bx, fz = p.z - bz;
        if (std::sqrt(fx * fx + fz * fz) <= std::fabs(p.y - top)) {
          p.x = bx;
          p.z = bz;
          const std::uint32_t a = static_cast<std::uint32_t>(atan2_angle(width, depth));
          heading = wrap_heading(0x8000u + 2u * a - heading_bits(heading));
        } else {
          p.y = top;
        }
        return;
      }
      // Outside the triangle: its two legs as rounded boxes of no thickness.
      CollisionWall leg_a = *this;
      leg_a.width = 0;
      // push_out_rounded_box needs extents that are not negative, so the leg is restated from its
      // other end: z 10 with depth -4 becomes z 6 with depth 4.
      if (direction & 1) {
        leg_a.z = z + depth;
        leg_a.depth = -depth;
      }
      // The mask keeps square the corners on the prism's own side of the leg; only the outer ones
      // are rounded.
      bool pushed = leg_a.push_out_rounded_box(default_height, p, r, step, direction < 2 ? 12u : 3u);
      if (!pushed) {
        // Tried only when the first leg left p alone, so one call makes at most one push.
        CollisionWall leg_b = *this;
        leg_b.depth = 0;
        if (direction >= 2) {
          leg_b.x = x + width;
          leg_b.width = -width;
        }
        pushed = leg_b.push_out_rounded_box(default_height, p, r, step, (direction & 1) ? 5u : 10u);
      }
      if (pushed) heading = wrap_heading(0u - heading_bits(heading));
      return;
    }
    case kWallRamp: {
      const float surface = ramp_height(p);
      // A body on or above the surface is left alone; below it, the surface height at p serves as
      // the box's top.
      if (surface > p.y) push_out_box(p, r, surface, heading);
      return;
    }
    case kWallSlab:
      // A slab's top is its base height y; its height plays no part.
      push_out_box(p, r, y, heading);
      return;
    default:
      push_out_box(p, r, top, heading);
      return;
  }
}

}  // namespace orvek
