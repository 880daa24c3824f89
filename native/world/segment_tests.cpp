/*
 * Cuts a line segment short at the collision walls it meets. check_line_walls passes one
 * SegmentProbe over the walls, and each hit moves the probe's end to the crossing point. Later
 * walls are therefore tested against the shortened segment, and the last hit is the nearest one.
 * Faces count only when met from their front, which for polygons depends on the order of their
 * corners.
 */
#include "world/segment_tests.h"

#include <cmath>
#include <utility>

#include "assets/angles.h"
#include "assets/saturate.h"
#include "assets/vector.h"

namespace orvek {
namespace {

NJS_VECTOR tests_minus(const NJS_VECTOR& a, const NJS_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Returns a reference so the face test can read and write any coordinate with the same code.
float& axis_of(NJS_VECTOR& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Axis-aligned faces of boxes and slabs: the face lies in the plane
// coordinate[axis] = plane, spans lo..hi (inclusive) on the two other axes and
// faces towards +axis (outward > 0) or -axis.
struct AxisFace {
  int axis;
  float plane;
  int outward;
};

// True only when both ends lie beyond the same side. Touching a side is not a rejection, and false
// does not yet mean a hit.
bool either_side_rejects(float a, float b, float low, float high) {
  return (a < low && b < low) || (a > high && b > high);
}

}  // namespace

// delta keeps the original direction while hits move end. The face tests take the direction of
// travel from its sign.
SegmentProbe::SegmentProbe(const NJS_VECTOR& from, const NJS_VECTOR& to)
    : start(from), end(to), delta(tests_minus(to, from)) {}

// Expects a flat, convex polygon; its plane comes from the first three points. A miss leaves end,
// normal and hit as they were.
bool SegmentProbe::hit_polygon(const NJS_VECTOR* points, int count) {
  if (count < 3) return false;
  NJS_VECTOR n;
  triangle_normal3(points[0], points[1], points[2], n);
  // Taken from the current end and not from delta, so that a crossing beyond an earlier hit is
  // refused below.
  const NJS_VECTOR d = tests_minus(end, start);
  if (!(vector_dot(n, d) < 0)) return false;  // front faces only
  NJS_VECTOR x;
  if (line_plane_intersect(start, d, points[0], n, x) != 0) return false;
  const NJS_VECTOR along = tests_minus(x, start);
  // A crossing at the start counts, one at the current end does not. Where two faces meet the
  // segment at the same point, the one tested first keeps the hit. The negated comparisons also
  // turn a NaN into a miss.
  if (!(vector_dot(along, d) >= 0) || !(vector_length(along) < vector_length(d))) return false;
  // The point is inside when it lies on the inner side of each edge, judged by the cross product
  // against the normal. The modulo closes the outline from the last corner to the first.
  for (int i = 0; i < count; ++i) {
    const NJS_VECTOR& a = points[i];
    const NJS_VECTOR& b = points[(i + 1) % count];
    NJS_VECTOR side;
    vector_cross(tests_minus(b, a), tests_minus(x, a), side);
    if (!(vector_dot(side, n) >= 0)) return false;  // a point on an edge is inside
  }
  end = x;
  normal = n;
  hit = true;
  return true;
}

namespace {

// Tests one axis-aligned face of a box whose extents along the three axes are
// lo[a]..hi[a]; on a hit the crossed coordinate is exactly the plane.
void hit_axis_face(SegmentProbe& probe, const AxisFace& face, const float lo[3], const float hi[3]) {
  const float s = axis_of(probe.start, face.axis), e = axis_of(probe.end, face.axis);
  const float moving = axis_of(probe.delta, face.axis);
  // The start may lie on the plane but the end may not, so a face that has just cut the segment
  // cannot cut it again. This also ensures e differs from s for the division below.
  const bool crosses = face.outward > 0 ? moving < 0 && e < face.plane && face.plane <= s
                                        : moving > 0 && s <= face.plane && face.plane < e;
  if (!crosses) return;
  // For a top at 10 and a segment from y 15 down to 5, u is (10 - 15) / (5 - 15) = 0.5, halfway
  // along.
  const float u = (face.plane - s) / (e - s);
  NJS_VECTOR x;
  for (int a = 0; a < 3; ++a) {
    const float from = axis_of(probe.start, a);
    axis_of(x, a) = a == face.axis ? face.plane : from + (axis_of(probe.end, a) - from) * u;
  }
  for (int a = 0; a < 3; ++a) {
    // The face's own axis is not range-checked, so callers may leave any value there; hit_slab
    // passes 0 for y.
    if (a == face.axis) continue;
    const float v = axis_of(x, a);
    if (!(lo[a] <= v && v <= hi[a])) return;
  }
  probe.end = x;
  probe.normal = {0, 0, 0};
  axis_of(probe.normal, face.axis) = static_cast<float>(face.outward);
  probe.hit = true;
}

// The four sides in the box order: near z, near x, far z, far x.
void hit_sides(SegmentProbe& probe, const CollisionWall& wall, float bottom, float top) {
  const float lo[3] = {wall.x, bottom, wall.z};
  const float hi[3] = {wall.x + wall.width, top, wall.z + wall.depth};
  hit_axis_face(probe, {2, wall.z, -1}, lo, hi);
  hit_axis_face(probe, {0, wall.x, -1}, lo, hi);
  hit_axis_face(probe, {2, wall.z + wall.depth, 1}, lo, hi);
  hit_axis_face(probe, {0, wall.x + wall.width, 1}, lo, hi);
}

// Looks at x and z only; height is left to the face tests.
bool rectangle_rejects(const SegmentProbe& probe, const CollisionWall& wall) {
  return either_side_rejects(probe.start.x, probe.end.x, wall.x, wall.x + wall.width) ||
         either_side_rejects(probe.start.z, probe.end.z, wall.z, wall.z + wall.depth);
}

}  // namespace

// The faces point outwards, so a segment that starts strictly inside the box hits none of them.
void SegmentProbe::hit_box(const CollisionWall& wall, float height) {
  if (rectangle_rejects(*this, wall)) return;
  const float top = wall.y + height;
  const float lo[3] = {wall.x, wall.y, wall.z};
  const float hi[3] = {wall.x + wall.width, top, wall.z + wall.depth};
  hit_axis_face(*this, {1, top, 1}, lo, hi);
  hit_sides(*this, wall, wall.y, top);
  hit_axis_face(*this, {1, wall.y, -1}, lo, hi);
}

// The slab's y is its upper face and the height is added to reach the lower one, so a solid slab
// has a negative height: y 10 and height -2 span 8 to 10. With height 0 it is a sheet that stops
// segments from above and below, and has no sides to test.
void SegmentProbe::hit_slab(const CollisionWall& wall) {
  if (rectangle_rejects(*this, wall)) return;
  const float underside = wall.y + wall.height;
  const float lo[3] = {wall.x, 0, wall.z};
  const float hi[3] = {wall.x + wall.width, 0, wall.z + wall.depth};
  hit_axis_face(*this, {1, underside, -1}, lo, hi);
  hit_axis_face(*this, {1, wall.y, 1}, lo, hi);
  if (wall.height != 0) hit_sides(*this, wall, underside, wall.y);
}

// The width is the radius, and x and z are the centre. The round wall is tested as an eight-sided
// prism with its corners on the circle, so its flat sides lie slightly inside it. There is no
// bottom face.
void SegmentProbe::hit_cylinder(const CollisionWall& wall, float height) {
  const float r = wall.width;
  if (either_side_rejects(start.x, end.x, wall.x - r, wall.x + r) ||
      either_side_rejects(start.z, end.z, wall.z - r, wall.z + r))
    return;
  const float top = wall.y + height;
  NJS_VECTOR ring[8];
  for (int k = 0; k < 8; ++k) {
    // Corners are 45 degrees apart, converted to angle units of 65536 per turn: k = 2 is 90
    // degrees, about 16384.
    const Angle a = saturate_cast<Angle>(static_cast<float>((k * 360) >> 3) * 182.04445f);
    ring[k] = {wall.x + r * angle_cos(a), top, wall.z - r * angle_sin(a)};
  }
  for (int k = 1; k <= 8; ++k) {
    // At k = 8 the index wraps to corner 0 and closes the ring.
    const NJS_VECTOR& c = ring[k % 8];
    const NJS_VECTOR& b = ring[k - 1];
    const NJS_VECTOR side[4] = {{c.x, wall.y, c.z}, {c.x, top, c.z}, {b.x, top, b.z}, {b.x, wall.y, b.z}};
    hit_polygon(side, 4);
  }
  // Only a descending segment can meet the top. The crossing comes from rounded arithmetic, so y
  // is then set to the exact plane.
  if (delta.y < 0 && hit_polygon(ring, 8)) end.y = top;
}

// The footprint is a right-angled triangle with its right angle at (x, z) and its legs along the x
// and z axes. The top, the two straight sides and the slanted side are tested, but no underside.
void SegmentProbe::hit_triangle_prism(const CollisionWall& wall, float height) {
  const std::uint32_t dir = wall.direction;
  const float x0 = wall.x, z0 = wall.z, x1 = wall.x + wall.width, z1 = wall.z + wall.depth;
  // Bit 1 of the direction: the triangle extends towards -x; bit 0: towards -z.
  const bool towards_minus_x = (dir & 2) != 0, towards_minus_z = (dir & 1) != 0;
  // A negative extent puts x1 below x0, so the bounds swap: x 10 with width -4 covers 6 to 10. The
  // choice rests on the direction bits alone, so they must agree with the signs of width and
  // depth.
  if (either_side_rejects(start.x, end.x, towards_minus_x ? x1 : x0, towards_minus_x ? x0 : x1) ||
      either_side_rejects(start.z, end.z, towards_minus_z ? z1 : z0, towards_minus_z ? z0 : z1))
    return;
  const float y = wall.y, top = wall.y + height;
  // One negative extent mirrors the prism: the faces are wound the other way
  // so that their normals still point out.
  const bool mirrored = towards_minus_x != towards_minus_z;
  if (delta.y < 0) {
    const NJS_VECTOR plain[3] = {{x0, top, z0}, {x0, top, z1}, {x1, top, z0}};
    const NJS_VECTOR turned[3] = {{x0, top, z0}, {x1, top, z0}, {x0, top, z1}};
    if (hit_polygon(mirrored ? turned : plain, 3)) end.y = top;
  }
  {
    const NJS_VECTOR plain[4] = {{x0, y, z0}, {x0, y, z1}, {x0, top, z1}, {x0, top, z0}};
    const NJS_VECTOR turned[4] = {{x0, y, z0}, {x0, top, z0}, {x0, top, z1}, {x0, y, z1}};
    if (hit_polygon(mirrored ? turned : plain, 4)) end.x = x0;
  }
  {
    const NJS_VECTOR plain[4] = {{x0, y, z0}, {x0, top, z0}, {x1, top, z0}, {x1, y, z0}};
    const NJS_VECTOR turned[4] = {{x0, y, z0}, {x1, y, z0}, {x1, top, z0}, {x0, top, z0}};
    if (hit_polygon(mirrored ? turned : plain, 4)) end.z = z0;
  }
  // The slanted side, from (x1, z0) to (x0, z1). It lies on no axis plane, so there is no
  // coordinate to set exactly.
  const NJS_VECTOR plain[4] = {{x1, y, z0}, {x1, top, z0}, {x0, top, z1}, {x0, y, z1}};
  const NJS_VECTOR turned[4] = {{x1, y, z0}, {x0, y, z1}, {x0, top, z1}, {x1, top, z0}};
  hit_polygon(mirrored ? turned : plain, 4);
}

// The ramp is one tilted face without sides or underside, so it stops only segments that come from
// above it.
void SegmentProbe::hit_ramp(const CollisionWall& wall, float height) {
  if (rectangle_rejects(*this, wall)) return;
  const float x0 = wall.x, z0 = wall.z, x1 = wall.x + wall.width, z1 = wall.z + wall.depth;
  NJS_VECTOR quad[4] = {{x0, wall.y, z0}, {x0, wall.y, z1}, {x1, wall.y, z1}, {x1, wall.y, z0}};
  // The corners of the rising side are lifted to the top.
  static constexpr int kRaised[4][2] = {{2, 3}, {0, 3}, {1, 2}, {0, 1}};
  // Direction 0 rises towards +x, 1 towards -z, 2 towards +z and 3 towards -x. A larger value
  // leaves the face flat at the wall's y.
  if (wall.direction <= 3) {
    for (int k : kRaised[wall.direction]) quad[k].y = wall.y + height;
  }
  hit_polygon(quad, 4);
}

namespace {

// The bounding rejection of each shape's test (both ends beyond one side of
// its footprint), taken before anything else of the wall is looked at; it
// compares without branching, as most walls of a room lie away from the
// segment.
bool footprint_rejects(const SegmentProbe& probe, const CollisionWall& wall) {
  // These bounds must stay equal to those in the hit functions; narrower ones here would drop
  // walls that those would hit. The probe's end is the shortened one, so walls wholly beyond an
  // earlier hit drop out too.
  float x0 = wall.x, x1 = wall.x + wall.width, z0 = wall.z, z1 = wall.z + wall.depth;
  if (wall.shape == kWallCylinder || wall.shape == kWallCylinderWall) {
    x0 = wall.x - wall.width;
    x1 = wall.x + wall.width;
    z0 = wall.z - wall.width;
    z1 = wall.z + wall.width;
  } else if (wall.shape == kWallTriangle || wall.shape == kWallTriangleWall) {
    if (wall.direction & 2) std::swap(x0, x1);
    if (wall.direction & 1) std::swap(z0, z1);
  }
  const float sx = probe.start.x, ex = probe.end.x, sz = probe.start.z, ez = probe.end.z;
  return ((sx < x0) & (ex < x0)) | ((sx > x1) & (ex > x1)) | ((sz < z0) & (ez < z0)) | ((sz > z1) & (ez > z1));
}

}  // namespace

WallHit check_line_walls(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& start,
                         NJS_VECTOR& end, NJS_VECTOR& normal, bool filtered, std::uint32_t flags, std::int32_t floor,
                         bool skip_switch) {
  SegmentProbe probe(start, end);
  WallHit result;
  // Keeps the low byte and reads it as signed, so a floor of 255 compares as -1.
  const std::int32_t caller_floor = static_cast<std::int8_t>(static_cast<std::uint8_t>(floor));
  for (const CollisionWall& wall : walls) {
    if (!wall.active() || footprint_rejects(probe, wall)) continue;
    if (filtered) {
      if ((wall.attribute & kWallSwitchable) && skip_switch) continue;
      // Slabs are exempt from the three tests below, so they block whatever the floor or flags;
      // only the switch test above can skip them.
      if (wall.shape != kWallSlab) {
        if ((flags & kQueryNoPureWalls) && (wall.shape & 1)) continue;
        if ((wall.attribute & kWallFloorBound) && wall.floor != caller_floor) continue;
        if ((wall.attribute & kWallSkippable) && (flags & kQuerySkipSkippable)) continue;
      }
    }
    // Cleared for each wall so that it tells whether this wall made the cut. The end is not reset,
    // which is what keeps the nearest hit.
    probe.hit = false;
    const float height = wall.height_or(default_height);
    switch (wall.shape) {
      case kWallBox:
      case kWallBoxWall: probe.hit_box(wall, height); break;
      case kWallCylinder:
      case kWallCylinderWall: probe.hit_cylinder(wall, height); break;
      case kWallTriangle:
      case kWallTriangleWall: probe.hit_triangle_prism(wall, height); break;
      case kWallRamp: probe.hit_ramp(wall, height); break;
      case kWallSlab: probe.hit_slab(wall); break;
      default: continue;
    }
    // Overwriting is right, because a later hit can only lie nearer to the start.
    if (probe.hit) result = {wall, true};
  }
  // On a miss the caller's end and normal stay untouched.
  if (result.valid) {
    end = probe.end;
    normal = probe.normal;
  }
  return result;
}

WallHit collision_check_line(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& start,
                             NJS_VECTOR& end, NJS_VECTOR& normal) {
  // With filtered false, the flags, floor and switch arguments are not used.
  return check_line_walls(walls, default_height, start, end, normal, false, 0, 0, false);
}

WallHit collision_check_line2(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& start,
                              NJS_VECTOR& end, NJS_VECTOR& normal, std::uint32_t flags, std::int32_t floor,
                              bool skip_switch) {
  return check_line_walls(walls, default_height, start, end, normal, true, flags, floor, skip_switch);
}

// Moves end to the crossing on a hit; the normal found on the way is dropped.
bool segment_polygon_hit(const NJS_VECTOR& start, NJS_VECTOR& end, const NJS_VECTOR* points, int count) {
  SegmentProbe probe(start, end);
  if (!probe.hit_polygon(points, count)) return false;
  end = probe.end;
  return true;
}

// Accepts a direction of any length except zero; callers that already hold a unit vector can use
// the other function.
float nearest_point_on_line(const NJS_VECTOR& point, const NJS_VECTOR& origin, const NJS_VECTOR& direction,
                            NJS_VECTOR& nearest) {
  NJS_VECTOR d = direction;
  vector_normalize(d);
  return nearest_point_on_unit_line(point, origin, d, nearest);
}

// d must have length 1. The line has no ends, so the nearest point may lie behind the origin. For
// v = (3, 4, 0) and d = (1, 0, 0), t is 3 and the distance is the root of 25 - 9, which is 4.
float nearest_point_on_unit_line(const NJS_VECTOR& point, const NJS_VECTOR& origin, const NJS_VECTOR& d,
                                 NJS_VECTOR& nearest) {
  const NJS_VECTOR v = tests_minus(point, origin);
  const float v2 = vector_length_squared(v);
  if (v2 == 0) {
    nearest = origin;
    return 0;
  }
  const float t = vector_dot(v, d);
  nearest = {origin.x + d.x * t, origin.y + d.y * t, origin.z + d.z * t};
  // For a point on the line, rounding can leave this difference slightly below zero.
  return safe_sqrt(v2 - t * t);
}

// Both vectors may have any nonzero length. The line is endless, so the point can lie behind the
// origin or past a segment's end; hit_polygon checks that itself.
float line_plane_intersect(const NJS_VECTOR& origin, const NJS_VECTOR& direction, const NJS_VECTOR& plane_point,
                           const NJS_VECTOR& plane_normal, NJS_VECTOR& point) {
  const float g = inverse_sqrt(vector_length_squared(direction));
  const NJS_VECTOR d{direction.x * g, direction.y * g, direction.z * g};
  const float m = inverse_sqrt(vector_length_squared(plane_normal));
  const NJS_VECTOR n{plane_normal.x * m, plane_normal.y * m, plane_normal.z * m};
  const float c = vector_dot(d, n);
  const float distance = vector_dot(tests_minus(origin, plane_point), n);
  // c is the cosine between line and normal; below 0.025 the line is within about 1.4 degrees of
  // the plane and the division would be unstable. From 10 above a floor straight down, c is -1,
  // distance 10 and t 10.
  if (std::fabs(c) > 0.025f) {
    const float t = -distance / c;
    point = {origin.x + d.x * t, origin.y + d.y * t, origin.z + d.z * t};
    return 0;
  }
  // Too nearly parallel: the point is the origin dropped straight onto the plane, and the result
  // is its distance from it.
  point = {origin.x - n.x * distance, origin.y - n.y * distance, origin.z - n.z * distance};
  return std::fabs(distance);
}

}  // namespace orvek
