/*
 * Casts a segment against a wall list and keeps the nearest face crossing. Each wall that passes
 * the filters goes to the routine for its shape, which first tests its bounds against a thin
 * capsule and then offers its face planes to the shared Cast. Cast::face intersects the whole line
 * with a plane and asks the shape's rule whether the point lies on the wall; Cast::record keeps it
 * if it is nearer than the best so far. Recording also shortens the capsule, so the walls must be
 * handled one after another on the same Cast.
 */
#include "world/wall_segment_cast.h"

#include <cmath>

#include "world/box_capsule_tests.h"
#include "world/segment_tests.h"

namespace orvek {
namespace {

// The thin capsule of the broad tests.
constexpr float kCastRadius = 0.01f;
// Faces are moved this far into the solid.
constexpr float kInset = 0.1f;
// Caps of round walls are only tested by casts steeper than this.
constexpr float kSteepCast = 0.025f;

NJS_VECTOR cast_minus(const NJS_VECTOR& a, const NJS_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

float horizontal_distance(const NJS_VECTOR& p, float x, float z) {
  const float dx = p.x - x, dz = p.z - z;
  return safe_sqrt(dx * dx + dz * dz);
}

// The working state of one cast.
struct Cast {
  NJS_VECTOR origin;
  NJS_VECTOR displacement;
  // Runs from the origin to the best crossing so far and serves the broad tests only; the face
  // tests use origin and displacement, which stay unchanged.
  Capsule work;
  // Starts at the segment's length, which is what refuses crossings past its end, as the planes
  // are met by the endless line.
  float best;
  NJS_VECTOR point{};
  std::int32_t index = -1;

  // Records x for wall i when it is nearer than every crossing so far.
  void record(const NJS_VECTOR& x, std::int32_t i) {
    const float distance = vector_length(cast_minus(x, origin));
    // Strict, so the earlier wall keeps a tie and a crossing exactly at the segment's end is no
    // hit. The negated form also refuses a NaN distance.
    if (!(distance < best)) return;
    best = distance;
    point = x;
    index = i;
    // After a hit at 4 on a cast of length 10, a wall that begins at 6 already fails its broad
    // test.
    work.p1 = x;
  }

  // One face: the query's line meets its plane at a point the rule accepts.
  template <typename Rule>
  void face(const NJS_VECTOR& plane_point, const NJS_VECTOR& normal, std::int32_t i, Rule&& rule) {
    NJS_VECTOR x;
    if (line_plane_intersect(origin, displacement, plane_point, normal, x) != 0) return;
    // The rule comes first: a near crossing beside the wall must not shorten the cast.
    if (rule(x)) record(x, i);
  }
};

// The box rule over x..x+w, y+lo..y+hi, z..z+d.
struct BoxRule {
  const CollisionWall& wall;
  // Heights relative to wall.y, with lo not above hi; otherwise the rule accepts nothing.
  float lo, hi;
  bool operator()(const NJS_VECTOR& p) const {
    const float fx = p.x - wall.x, fy = p.y - wall.y, fz = p.z - wall.z;
    return 0 <= fx && fx <= wall.width && lo <= fy && fy <= hi && 0 <= fz && fz <= wall.depth;
  }
};

// A box from x 10 of width 4 gets its planes at 10.1 and 13.9. The inset keeps a crossing clear of
// the rule's limits on that axis, where rounding could push it out.
void four_sides(Cast& cast, const CollisionWall& w, std::int32_t i, const BoxRule& rule) {
  cast.face({w.x + kInset, w.y, w.z}, {-1, 0, 0}, i, rule);
  cast.face({w.x + w.width - kInset, w.y, w.z}, {1, 0, 0}, i, rule);
  cast.face({w.x, w.y, w.z + kInset}, {0, 0, -1}, i, rule);
  cast.face({w.x, w.y, w.z + w.depth - kInset}, {0, 0, 1}, i, rule);
}

void cast_box(Cast& cast, const CollisionWall& w, float h, std::int32_t i) {
  if (!box_touches_capsule(w.x, w.x + w.width, w.y, w.y + h, w.z, w.z + w.depth, cast.work)) return;
  const BoxRule rule{w, 0, h};
  cast.face({w.x, w.y + h - kInset, w.z}, {0, 1, 0}, i, rule);
  cast.face({w.x, w.y + kInset, w.z}, {0, -1, 0}, i, rule);
  four_sides(cast, w, i, rule);
}

// Expects a negative h, the solid hanging from w.y down to w.y + h. With y 10 and h -2 the faces
// lie at 9.9 and 8.1 and the rule accepts 8 to 10; a positive h leaves the rule with no valid
// height.
void cast_hanging_box(Cast& cast, const CollisionWall& w, float h, std::int32_t i) {
  if (!box_touches_capsule(w.x, w.x + w.width, w.y + h, w.y - kInset, w.z, w.z + w.depth, cast.work)) return;
  const BoxRule rule{w, h, 0};
  cast.face({w.x, w.y - kInset, w.z}, {0, 1, 0}, i, rule);
  cast.face({w.x, w.y + h + kInset, w.z}, {0, -1, 0}, i, rule);
  four_sides(cast, w, i, rule);
}

void cast_cylinder(Cast& cast, const CollisionWall& w, float h, std::int32_t i) {
  // The wall's capsule has round ends that reach past the flat caps, so this can only rule walls
  // out; the rules below decide.
  if (!capsules_overlap(Capsule{{w.x, w.y, w.z}, {w.x, w.y + h, w.z}, w.width}, cast.work)) return;
  const float radius = w.width;
  const auto cap_rule = [&](const NJS_VECTOR& p) {
    const float fy = p.y - w.y;
    return horizontal_distance(p, w.x, w.z) < radius && 0 <= fy && fy <= h;
  };
  // Compares the vertical share of the direction: a cast by (100, 2, 0) has about 0.02 and skips
  // the caps, one by (100, 3, 0) has about 0.03 and tests them.
  if (std::fabs(unit_vector(cast.displacement).y) > kSteepCast) {
    cast.face({w.x, w.y + h - kInset, w.z}, {0, 1, 0}, i, cap_rule);
    cast.face({w.x, w.y + kInset, w.z}, {0, -1, 0}, i, cap_rule);
  }
  // The side: a tangent plane facing the origin, its crossing then moved
  // onto the cylinder along its own direction from the axis.
  NJS_VECTOR q;
  line_line_closest_points(Line{cast.origin, cast.displacement}, Line{{w.x, w.y, w.z}, {0, h, 0}}, &q);
  // A line that stays a radius or more from the axis cannot meet the side. A cap crossing recorded
  // above remains valid.
  if (!(horizontal_distance(q, w.x, w.z) < radius)) return;
  const NJS_VECTOR u = unit_vector({cast.origin.x - w.x, 0, cast.origin.z - w.z});
  NJS_VECTOR x;
  if (line_plane_intersect(cast.origin, cast.displacement, {w.x + u.x * radius, w.y, w.z + u.z * radius}, u, x) != 0)
    return;
  // With the axis at 0, radius 2 and a cast from (10, 0, 0) by (-10, 0, 1), the tangent plane x =
  // 2 is met at z 0.8, and the point moves to about (1.86, 0.74) in x and z. Its height stays that
  // of the plane crossing.
  const NJS_VECTOR v = unit_vector({x.x - w.x, 0, x.z - w.z});
  x.x = w.x + v.x * radius;
  x.z = w.z + v.z * radius;
  const float fy = x.y - w.y;
  if (0 <= fy && fy <= h) cast.record(x, i);
}

void cast_triangle(Cast& cast, const CollisionWall& w, float h, std::int32_t i) {
  if (w.direction > 3) return;
  // The bounding box, its corners ordered by the direction (bit 0: depth
  // negative, bit 1: width negative).
  const float xa = w.x, xb = w.x + w.width, za = w.z, zb = w.z + w.depth;
  // Width -4 at x 10 has bit 1 set and yields the range 6 to 10; the broad test is given the lower
  // bound first.
  const bool minus_x = (w.direction & 2) != 0, minus_z = (w.direction & 1) != 0;
  if (!box_touches_capsule(minus_x ? xb : xa, minus_x ? xa : xb, w.y, w.y + h, minus_z ? zb : za, minus_z ? za : zb,
                           cast.work))
    return;
  const float default_height = h;  // h is already the defaulted height
  const auto rule = [&](const NJS_VECTOR& p) { return triangle_prism_contains(w, default_height, p); };
  cast.face({w.x, w.y + h - kInset, w.z}, {0, 1, 0}, i, rule);
  cast.face({w.x, w.y + kInset, w.z}, {0, -1, 0}, i, rule);
  cast.face({w.x, w.y, w.depth < 0 ? w.z - kInset : w.z + kInset}, {0, 0, 1}, i, rule);
  cast.face({w.width < 0 ? w.x - kInset : w.x + kInset, w.y, w.z}, {1, 0, 0}, i, rule);
  // n is perpendicular to the slanted side and points away from the right-angled corner for every
  // direction, so subtracting kInset times n moves the plane into the solid. Width 3 and depth 4
  // give n = (0.8, 0, 0.6).
  const bool same_signs = w.direction == 0 || w.direction == 3;
  const NJS_VECTOR n = unit_vector(same_signs ? NJS_VECTOR{w.depth, 0, w.width} : NJS_VECTOR{-w.depth, 0, -w.width});
  cast.face({w.x + w.width - kInset * n.x, w.y, w.z - kInset * n.z}, n, i, rule);
}

void cast_ramp(Cast& cast, const CollisionWall& w, float h, std::int32_t i) {
  if (!box_touches_capsule(w.x, w.x + w.width, w.y, w.y + h, w.z, w.z + w.depth, cast.work)) return;
  const BoxRule rule{w, 0, h};
  // Only the slope is tested, and without the inset. Each plane passes through the low edge:
  // direction 0 rises towards +x, 1 towards -z, 2 towards +z and 3 towards -x. For direction 0
  // with width 4 and h 2, the surface is 1 above the base halfway along.
  switch (w.direction) {
    case 0: cast.face({w.x, w.y, w.z}, {-h, w.width, 0}, i, rule); break;
    case 1: cast.face({w.x, w.y, w.z + w.depth}, {0, w.depth, h}, i, rule); break;
    case 2: cast.face({w.x, w.y, w.z}, {0, w.depth, -h}, i, rule); break;
    case 3: cast.face({w.x + w.width, w.y, w.z}, {h, w.width, 0}, i, rule); break;
    default: break;
  }
}

}  // namespace

bool walls_sweep_sphere(std::span<const CollisionWall> walls, float default_height, const SegmentCast& query,
                        std::uint32_t flags, float* distance, NJS_VECTOR* point, std::int32_t* index) {
  const NJS_VECTOR end{query.origin.x + query.displacement.x, query.origin.y + query.displacement.y,
                       query.origin.z + query.displacement.z};
  // A zero displacement starts with a best of 0, which no crossing can undercut, so it never hits.
  Cast cast{query.origin, query.displacement, Capsule{query.origin, end, kCastRadius},
            vector_length(query.displacement)};
  std::int32_t i = -1;
  for (const CollisionWall& w : walls) {
    // Counted before the filters, so the index reported is the position in the span, skipped walls
    // included.
    ++i;
    // The default case of the switch relies on this bound, since it casts whatever is left as a
    // hanging box.
    if (!w.active() || w.shape > kWallSlab) continue;
    if ((flags & kQueryNoPureWalls) &&
        (w.shape == kWallBoxWall || w.shape == kWallCylinderWall || w.shape == kWallTriangleWall))
      continue;
    const float h = w.height_or(default_height);
    switch (w.shape) {
      case kWallBox:
      case kWallBoxWall: cast_box(cast, w, h, i); break;
      case kWallCylinder:
      case kWallCylinderWall: cast_cylinder(cast, w, h, i); break;
      case kWallTriangle:
      case kWallTriangleWall: cast_triangle(cast, w, h, i); break;
      case kWallRamp: cast_ramp(cast, w, h, i); break;
      default: cast_hanging_box(cast, w, h, i); break;
    }
  }
  // Only record sets the index, so it alone marks a hit; best holds a length either way.
  const bool hit = cast.index >= 0;
  if (distance) *distance = cast.best;
  if (point) *point = hit ? cast.point : end;
  if (index) *index = cast.index;
  return hit;
}

}  // namespace orvek
