#pragma once
// Small stateless geometric tests shared by the wall module, the moving-body
// collision, the weapons and combat code, enemy code and the push blocks:
// capsules, spheres, lines, a box push-out against a packed wall and a
// point-in-quadrilateral scan. They keep the console game's tolerances and
// tie-breaks (the 0.975 parallel rule, distances below 0.158 counting as 0,
// ties moving x), which the carried-over game code relies on.
//
// All coordinates are floats. Directions are made unit length with the
// inverse square root, so a zero direction stays zero (or a tiny one becomes
// huge) and the tests answer no hit or a plain distance instead of faulting.
#include <array>
#include <cstdint>

#include "assets/vector.h"
#include "world/collision_wall.h"

namespace orvek {

struct Sphere {
  NJS_VECTOR centre{};
  float radius = 0;
};

// A segment from p0 to p1 swept by a radius; a plain segment ignores it.
struct Capsule {
  NJS_VECTOR p0{};
  NJS_VECTOR p1{};
  float radius = 0;
};

// origin + t * direction for every t; the direction need not be unit length.
struct Line {
  NJS_VECTOR origin{};
  NJS_VECTOR direction{};
};

// A 2-D vertex of a scan quadrilateral.
struct ScanPoint {
  float x = 0;
  float y = 0;
};

// Four vertices with y0 <= y1 <= y2 <= y3: v0-v1-v3 is one side chain and
// v0-v2-v3 the other.
using ScanQuad = std::array<ScanPoint, 4>;

// v scaled by the inverse square root of its squared length. Inline: the
// weapon and enemy loops call it once per enemy.
inline NJS_VECTOR unit_vector(const NJS_VECTOR& v) {
  const float k = inverse_sqrt(vector_length_squared(v));
  return {v.x * k, v.y * k, v.z * k};
}

// Whether two capsules touch.
bool capsules_overlap(const Capsule& a, const Capsule& b);
// The same; on a hit, contact receives the contact point (on the shorter
// capsule's surface, or the longer one's nearest point when that lies within
// the shorter one's radius). contact is untouched without a hit.
bool capsules_overlap_at(const Capsule& a, const Capsule& b, NJS_VECTOR& contact);

bool sphere_hits_capsule(const Sphere& sphere, const Capsule& capsule);

// (ra + rb)^2 >= |ca - cb|^2.
bool spheres_overlap(const Sphere& a, const Sphere& b);

// The distance of two infinite lines and, when asked for, their closest
// points. Lines whose unit directions have a dot product beyond 0.975 count
// as parallel: the first point is line 1's origin, the second its projection
// onto line 2. A distance of crossing lines below 0.158 is answered as 0.
float line_line_closest_points(const Line& line1, const Line& line2, NJS_VECTOR* on_line1 = nullptr,
                               NJS_VECTOR* on_line2 = nullptr);

// The point of the capsule nearest to p: p itself when p lies within the
// capsule, else the point of its surface that faces p.
void capsule_nearest_point(const NJS_VECTOR& p, const Capsule& capsule, NJS_VECTOR& result);

// The point of the segment a..b nearest to p, by the exact projection
// clamped to the segment's ends; a zero-length segment answers a.
NJS_VECTOR nearest_on_segment(const NJS_VECTOR& a, const NJS_VECTOR& b, const NJS_VECTOR& p);

// The distance from p to the line and, when asked for, the line's closest
// point (the origin itself at distance 0 when p is the origin).
float point_line_distance(const NJS_VECTOR& p, const Line& line, NJS_VECTOR* closest = nullptr);

// A body of half width a along x and half depth b along z, standing at py
// with height c, against a packed box wall (a height of 0 takes the default):
// 0 when they do not overlap; otherwise the body's x or z moves onto the
// nearer side of the box grown by (a, b) (ties move x) and the answer is 1.
int compact_box_push_out(const CompactWall& wall, float default_height, float& px, float py, float& pz, float a,
                         float b, float c);

// Whether the segment from p along d crosses the top face of the box with
// corner c and extent e (the plane y = c.y + e.y): the crossing must lie in
// the face (bounds included), strictly ahead of p and within |d| of it; it is
// written to crossing. A segment within 0.025 of horizontal counts only when
// p lies exactly in the plane, which is then not ahead of p: it never crosses.
bool box_top_crossing(const NJS_VECTOR& p, const NJS_VECTOR& d, const NJS_VECTOR& c, const NJS_VECTOR& e,
                      NJS_VECTOR& crossing);

// Whether (a, b) lies in the quadrilateral: y0 <= b < y3 and between the x
// of the two side chains at height b (the smaller inclusive, the larger not).
bool point_in_quad_scan(float a, float b, const ScanQuad& quad);

}  // namespace orvek
