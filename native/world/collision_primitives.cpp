/*
 * Answers distance and overlap questions about points, lines, capsules and spheres, and adds a box
 * push-out, a segment against a box top and a scanline quad test. The capsule code works in
 * stages: closest points on the infinite lines, a clamp to the segments, then a squared distance
 * against the summed radii, where exact touching counts as a hit. No state is kept between calls,
 * and optional or extra results leave through pointer and reference arguments.
 */
#include "world/collision_primitives.h"

#include <algorithm>
#include <cmath>

#include "world/collision_bounds.h"
#include "world/segment_tests.h"

namespace orvek {
namespace {

constexpr float kParallelCosine = 0.975f;
constexpr float kTouchingLines = 0.158f;
constexpr float kFlatSegment = 0.025f;

NJS_VECTOR primitives_minus(const NJS_VECTOR& a, const NJS_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
NJS_VECTOR plus_scaled(const NJS_VECTOR& a, const NJS_VECTOR& d, float s) {
  return {a.x + d.x * s, a.y + d.y * s, a.z + d.z * s};
}
float distance_squared(const NJS_VECTOR& a, const NJS_VECTOR& b) { return vector_length_squared(primitives_minus(a, b)); }

Line line_of(const Capsule& c) { return {c.p0, primitives_minus(c.p1, c.p0)}; }

// Clamps a point of the capsule's line to the capsule's segment: to p0 when
// it lies behind p0, to p1 when it lies farther than the segment's length.
NJS_VECTOR clamp_to_segment(const NJS_VECTOR& q, const Capsule& c, float length) {
  const NJS_VECTOR from_start = primitives_minus(q, c.p0);
  // q lies on the capsule's line, so just the sign of this cosine matters: it tells which side of
  // p0 the point is on.
  if (vector_dot(unit_vector(from_start), unit_vector(primitives_minus(c.p1, c.p0))) <= 0) return c.p0;
  if (length < vector_length(from_start)) return c.p1;
  return q;
}

bool within(const NJS_VECTOR& a, const NJS_VECTOR& b, float reach) { return distance_squared(a, b) <= reach * reach; }

}  // namespace

// The point found is on the infinite line and may lie beyond a segment's ends, so capsule callers
// clamp it afterwards.
float point_line_distance(const NJS_VECTOR& p, const Line& line, NJS_VECTOR* closest) {
  NJS_VECTOR nearest;
  const float d = nearest_point_on_line(p, line.origin, line.direction, nearest);
  if (closest) *closest = nearest;
  return d;
}

float line_line_closest_points(const Line& line1, const Line& line2, NJS_VECTOR* on_line1, NJS_VECTOR* on_line2) {
  const NJS_VECTOR u1 = unit_vector(line1.direction), u2 = unit_vector(line2.direction);
  const float m = vector_dot(u1, u2);
  // Near parallel, k below would approach 0 and the divisions would blow up, so line1's origin
  // stands for the whole line. Past this test k is at least about 0.049.
  if (std::fabs(m) > kParallelCosine) {
    if (on_line1) *on_line1 = line1.origin;
    return point_line_distance(line1.origin, line2, on_line2);
  }
  const NJS_VECTOR w = primitives_minus(line2.origin, line1.origin);
  const float a = vector_dot(w, u1), b = vector_dot(w, u2);
  const float k = 1.0f - m * m;
  // Example: line1 from the origin along x and line2 from (3, 4, 5) along z give m 0, a 3 and b 5,
  // so the points are (3, 0, 0) and (3, 4, 0), and the distance is 4.
  if (on_line1) *on_line1 = plus_scaled(line1.origin, u1, (a - b * m) / k);
  if (on_line2) *on_line2 = plus_scaled(line2.origin, u2, (a * m - b) / k);
  NJS_VECTOR n;
  vector_cross(u1, u2, n);
  const float distance = std::fabs(vector_dot(unit_vector(n), w));
  // The snap to 0 affects the returned distance alone; the two points keep their real gap, and
  // capsules_overlap_at compares those.
  return distance < kTouchingLines ? 0.0f : distance;
}

// The contact is written only on a hit and is measured from the shorter capsule; with equal
// lengths that is a.
bool capsules_overlap_at(const Capsule& a, const Capsule& b, NJS_VECTOR& contact) {
  // Capsules whose segments' boxes lie farther apart than the radii reach
  // (|ra + rb|: the reach is compared squared) cannot touch.
  if (segments_apart(a.p0, a.p1, b.p0, b.p1, std::fabs(a.radius + b.radius))) return false;
  const float length_a = vector_length(primitives_minus(a.p1, a.p0)), length_b = vector_length(primitives_minus(b.p1, b.p0));
  const bool swap = length_b < length_a;
  const Capsule& s = swap ? b : a;
  const Capsule& l = swap ? a : b;
  const float length_s = swap ? length_b : length_a, length_l = swap ? length_a : length_b;
  const float reach = s.radius + l.radius;

  NJS_VECTOR qs, ql;
  line_line_closest_points(line_of(s), line_of(l), &qs, &ql);
  qs = clamp_to_segment(qs, s, length_s);
  ql = clamp_to_segment(ql, l, length_l);
  bool hit = within(ql, qs, reach);
  // Then each end of the shorter capsule against the longer one.
  for (const NJS_VECTOR* end : {&s.p0, &s.p1}) {
    // Clamping the two points separately can miss the nearest pair, hence the end tests. The break
    // comes before qs and ql are overwritten, because the contact is built from the pair that hit.
    if (hit) break;
    qs = *end;
    point_line_distance(qs, line_of(l), &ql);
    ql = clamp_to_segment(ql, l, length_l);
    hit = within(ql, qs, reach);
  }
  if (!hit) return false;
  const NJS_VECTOR towards = primitives_minus(ql, qs);
  // With s.radius 2 and the points 3 apart, the contact lies 2 from qs towards ql; at 2 or less it
  // is ql itself.
  contact = vector_length(towards) > s.radius ? plus_scaled(qs, unit_vector(towards), s.radius) : ql;
  return true;
}

bool capsules_overlap(const Capsule& a, const Capsule& b) {
  NJS_VECTOR contact;
  return capsules_overlap_at(a, b, contact);
}

bool sphere_hits_capsule(const Sphere& sphere, const Capsule& capsule) {
  NJS_VECTOR q;
  point_line_distance(sphere.centre, line_of(capsule), &q);
  const NJS_VECTOR axis = primitives_minus(capsule.p1, capsule.p0), from_start = primitives_minus(q, capsule.p0);
  const float length = vector_length(axis), w = vector_length(from_start);
  const float reach = capsule.radius + sphere.radius;
  if (vector_dot(unit_vector(from_start), unit_vector(axis)) > 0) {
    // With length 10 and reach 2, a w of 13 is rejected outright, while 11 moves q back to p1 for
    // the distance test.
    if (w > length + reach) return false;
    if (w > length) q = capsule.p1;
  } else {
    if (w > reach) return false;
    q = capsule.p0;
  }
  return reach * reach >= distance_squared(q, sphere.centre);
}

bool spheres_overlap(const Sphere& a, const Sphere& b) {
  const float reach = a.radius + b.radius;
  return reach * reach >= distance_squared(a.centre, b.centre);
}

void capsule_nearest_point(const NJS_VECTOR& p, const Capsule& capsule, NJS_VECTOR& result) {
  NJS_VECTOR q;
  point_line_distance(p, line_of(capsule), &q);
  q = clamp_to_segment(q, capsule, vector_length(primitives_minus(capsule.p1, capsule.p0)));
  const NJS_VECTOR outward = primitives_minus(p, q);
  // A point inside the capsule is its own answer. One 5 from the axis of a capsule of radius 2 is
  // moved to 2 from it.
  result = vector_length(outward) > capsule.radius ? plus_scaled(q, unit_vector(outward), capsule.radius) : p;
}

NJS_VECTOR nearest_on_segment(const NJS_VECTOR& a, const NJS_VECTOR& b, const NJS_VECTOR& p) {
  const NJS_VECTOR d{b.x - a.x, b.y - a.y, b.z - a.z};
  const float length2 = d.x * d.x + d.y * d.y + d.z * d.z;
  float t = 0.0f;
  // A segment of zero length keeps t at 0 and so answers a, without a division by 0.
  if (length2 > 0.0f) t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y + (p.z - a.z) * d.z) / length2;
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.x + d.x * t, a.y + d.y * t, a.z + d.z * t};
}

int compact_box_push_out(const CompactWall& wall, float default_height, float& px, float py, float& pz, float a,
                         float b, float c) {
  const float h = wall.height_or(default_height);
  const float ox = px - (wall.x - a), oz = pz - (wall.z - b);
  // The low sides count as inside and the high sides as outside, so a body pushed exactly onto a
  // low side is reported again, with no further move.
  if (!(0 <= ox && ox < wall.width + 2 * a && 0 <= oz && oz < wall.depth + 2 * b)) return 0;
  if (!(wall.y <= py + c && py <= wall.y + h)) return 0;
  const float cx = px < wall.x + wall.width / 2 ? wall.x - a : wall.x + wall.width + a;
  const float cz = pz < wall.z + wall.depth / 2 ? wall.z - b : wall.z + wall.depth + b;
  // Only the nearer side's axis moves, and a tie moves x. For a wall from 0 to 10 on both axes,
  // grown by 1, px 2 is 3 from its side and pz 9 is 2 from its side, so pz becomes 11.
  if (std::fabs(px - cx) <= std::fabs(pz - cz)) px = cx;
  else pz = cz;
  return 1;
}

bool box_top_crossing(const NJS_VECTOR& p, const NJS_VECTOR& d, const NJS_VECTOR& c, const NJS_VECTOR& e,
                      NJS_VECTOR& crossing) {
  const float length = vector_length(d);
  const NJS_VECTOR u = unit_vector(d);
  const float top = c.y + e.y;
  NJS_VECTOR x;
  if (std::fabs(u.y) > kFlatSegment) {
    // Falling from height 10 along (0, -8, 0) onto a top at 4 gives 6, within the length of 8. The
    // sign of u.y is not tested, so a segment rising through the top counts too.
    x = plus_scaled(p, u, (top - p.y) / u.y);
  } else if (p.y == top) {
    x = p;
  } else {
    return false;
  }
  if (!(vector_dot(primitives_minus(x, p), d) > 0)) return false;
  if (!(c.x <= x.x && x.x <= c.x + e.x && c.z <= x.z && x.z <= c.z + e.z)) return false;
  if (!(vector_length(primitives_minus(p, x)) <= length)) return false;
  crossing = x;
  return true;
}

// The corners must come sorted by y, q[0] lowest and q[3] highest, with q[1] and q[2] on opposite
// chains between them; which of the two is left does not matter.
bool point_in_quad_scan(float a, float b, const ScanQuad& q) {
  if (!(q[0].y <= b && b < q[3].y)) return false;
  const auto slope = [](const ScanPoint& from, const ScanPoint& to) {
    return to.y - from.y == 0 ? 0.0f : (to.x - from.x) / (to.y - from.y);
  };
  const float first = b < q[1].y ? q[0].x + (b - q[0].y) * slope(q[0], q[1]) : q[1].x + (b - q[1].y) * slope(q[1], q[3]);
  const float second =
      b < q[2].y ? q[0].x + (b - q[0].y) * slope(q[0], q[2]) : q[2].x + (b - q[2].y) * slope(q[2], q[3]);
  // For corners (2, 0), (0, 2), (4, 2) and (2, 4), b 1 gives 1 and 3, so a from 1 up to but not
  // including 3 is inside. Quads sharing an edge thus do not both claim it.
  return std::min(first, second) <= a && a < std::max(first, second);
}

}  // namespace orvek
