#include "world/box_capsule_tests.h"

#include <algorithm>
#include <cmath>

#include "world/segment_tests.h"

namespace orvek {
namespace {

constexpr float kQuadParallel = 0.025f;
constexpr float kParallelCapsules = 0.995f;
constexpr float kCornerSnap = 0.001f;
constexpr float kFullTurn = 6.25f;

NJS_VECTOR minus(const NJS_VECTOR& a, const NJS_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
NJS_VECTOR plus(const NJS_VECTOR& a, const NJS_VECTOR& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The edges, in the order the tests walk them.
constexpr int kEdges[12][2] = {{0, 3}, {0, 4}, {0, 1}, {5, 1}, {5, 4}, {5, 6},
                               {2, 6}, {2, 1}, {2, 3}, {7, 3}, {7, 4}, {7, 6}};

struct Face {
  int corners[4];
  NJS_VECTOR normal;
};

// Faces that a segment may cross.
constexpr Face kCrossFaces[6] = {
    {{0, 1, 2, 3}, {0, 1, 0}},  {{4, 7, 6, 5}, {0, -1, 0}}, {{0, 3, 7, 4}, {0, 0, 1}},
    {{2, 1, 5, 6}, {0, 0, -1}}, {{1, 0, 4, 5}, {-1, 0, 0}}, {{3, 2, 6, 7}, {1, 0, 0}},
};

// The corners of the faces that an end point is projected onto; each plane
// passes through the face's first corner.
constexpr int kProjectionFaces[6][4] = {
    {0, 1, 2, 3}, {4, 5, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}, {0, 1, 5, 4}, {2, 3, 7, 6},
};

// A point of the capsule's line clamped to its segment by distance: to p1 when
// farther than the length from p0, else to p0 when farther than it from p1.
NJS_VECTOR clamp_by_distance(const NJS_VECTOR& q, const Capsule& c, float length) {
  if (vector_length(minus(q, c.p0)) > length) return c.p1;
  if (vector_length(minus(q, c.p1)) > length) return c.p0;
  return q;
}

// Whether p lies in the box grown by r along one axis at a time, strictly on
// the grown axis and inclusively on the other two.
bool end_in_grown_box(const NJS_VECTOR& p, const NJS_VECTOR& lo, const NJS_VECTOR& hi, float r) {
  const bool x_in = lo.x <= p.x && p.x <= hi.x, y_in = lo.y <= p.y && p.y <= hi.y, z_in = lo.z <= p.z && p.z <= hi.z;
  const bool x_grown = lo.x - r < p.x && p.x < hi.x + r, y_grown = lo.y - r < p.y && p.y < hi.y + r,
             z_grown = lo.z - r < p.z && p.z < hi.z + r;
  return (x_grown && y_in && z_in) || (x_in && y_grown && z_in) || (x_in && y_in && z_grown);
}

bool any_edge_touches(const BoxCorners& box, const Capsule& capsule) {
  for (const auto& edge : kEdges) {
    if (segment_segment_test(capsule, Capsule{box[edge[0]], box[edge[1]], 0})) return true;
  }
  return false;
}

// The normal of a face of a box that need not be axis-aligned, from its
// corners; a face that lies across an axis keeps that axis exactly. Only the
// line of the normal matters to the tests, not its sign.
NJS_VECTOR corner_normal(const BoxCorners& box, const int (&corners)[4]) {
  const NJS_VECTOR& c0 = box[corners[0]];
  const NJS_VECTOR a = minus(box[corners[1]], c0), b = minus(box[corners[3]], c0);
  NJS_VECTOR n;
  vector_cross(a, b, n);
  if (n.y == 0 && n.z == 0) return {n.x > 0 ? 1.0f : -1.0f, 0, 0};
  if (n.x == 0 && n.z == 0) return {0, n.y > 0 ? 1.0f : -1.0f, 0};
  if (n.x == 0 && n.y == 0) return {0, 0, n.z > 0 ? 1.0f : -1.0f};
  return unit_vector(n);
}

// The wall boxes are axis-aligned and take the faces' fixed normals; the
// exact test takes them from the corners.
bool segment_crosses_any_face(const BoxCorners& box, const Capsule& capsule, bool normals_from_corners = false) {
  const NJS_VECTOR d = minus(capsule.p1, capsule.p0);
  for (const Face& f : kCrossFaces) {
    const NJS_VECTOR n = normals_from_corners ? corner_normal(box, f.corners) : f.normal;
    if (segment_crosses_quad(box[f.corners[0]], box[f.corners[1]], box[f.corners[2]], box[f.corners[3]], n,
                             capsule.p0, d))
      return true;
  }
  return false;
}

// The bounding rejection of box_touches_capsule, for the box of minimum
// corner lo and maximum corner hi (the box_corners extents): true when the
// capsule cannot touch it.
bool box_rejects_capsule(const NJS_VECTOR& lo, const NJS_VECTOR& hi, const Capsule& capsule) {
  const NJS_VECTOR& p0 = capsule.p0;
  const NJS_VECTOR& p1 = capsule.p1;
  const float r = capsule.radius;
  return lo.x >= std::max(p0.x, p1.x) + r || hi.x <= std::min(p0.x, p1.x) - r ||
         lo.y >= std::max(p0.y, p1.y) + r || hi.y <= std::min(p0.y, p1.y) - r ||
         lo.z >= std::max(p0.z, p1.z) + r || hi.z <= std::min(p0.z, p1.z) - r;
}

// The rest of box_touches_capsule once the rejection has passed: the ends
// grown along one axis at a time, the twelve edges and the six faces.
bool box_touches_unrejected(const BoxCorners& box, const NJS_VECTOR& lo, const NJS_VECTOR& hi,
                            const Capsule& capsule) {
  const float r = capsule.radius;
  if (end_in_grown_box(capsule.p0, lo, hi, r) || end_in_grown_box(capsule.p1, lo, hi, r)) return true;
  return any_edge_touches(box, capsule) || segment_crosses_any_face(box, capsule);
}

}  // namespace

BoxCorners box_corners(float x0, float x1, float y0, float y1, float z0, float z1) {
  return {NJS_VECTOR{x0, y1, z1}, {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1},
          {x0, y0, z1},           {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}};
}

float project_on_plane(const NJS_VECTOR& q, const NJS_VECTOR& point, const NJS_VECTOR& normal,
                       NJS_VECTOR& projection) {
  const NJS_VECTOR n = unit_vector(normal);
  const float h = vector_dot(minus(q, point), n);
  projection = {q.x - n.x * h, q.y - n.y * h, q.z - n.z * h};
  return std::fabs(h);
}

bool point_in_quad(const NJS_VECTOR& c0, const NJS_VECTOR& c1, const NJS_VECTOR& c2, const NJS_VECTOR& c3,
                   const NJS_VECTOR& x) {
  const NJS_VECTOR* corners[4] = {&c0, &c1, &c2, &c3};
  NJS_VECTOR u[4];
  for (int k = 0; k < 4; ++k) {
    const NJS_VECTOR to_corner = minus(*corners[k], x);
    if (vector_length_squared(to_corner) < kCornerSnap) return true;
    u[k] = unit_vector(to_corner);
  }
  float sum = 0;
  for (int k = 0; k < 4; ++k) {
    const float c = vector_dot(u[k], u[(k + 1) % 4]);
    if (!(c >= -1.0f && c <= 1.0f)) return false;
    sum += std::acos(c);
  }
  return sum >= kFullTurn;
}

bool segment_crosses_quad(const NJS_VECTOR& c0, const NJS_VECTOR& c1, const NJS_VECTOR& c2, const NJS_VECTOR& c3,
                          const NJS_VECTOR& n, const NJS_VECTOR& p0, const NJS_VECTOR& d) {
  const float length2 = vector_length_squared(d);
  const NJS_VECTOR u = unit_vector(d);
  const float c = vector_dot(n, u);
  if (!(std::fabs(c) > kQuadParallel)) return false;
  const float t = -vector_dot(n, minus(p0, c0)) / c;
  const NJS_VECTOR x{p0.x + u.x * t, p0.y + u.y * t, p0.z + u.z * t};
  if (vector_length_squared(minus(x, p0)) > length2) return false;            // beyond the end
  if (vector_length_squared(minus(x, plus(p0, d))) > length2) return false;   // before the start
  return point_in_quad(c0, c1, c2, c3, x);
}

bool sphere_touches_capsule(const NJS_VECTOR& s, float rs, const Capsule& capsule) {
  NJS_VECTOR q;
  const float reach = rs + capsule.radius;
  if (point_line_distance(s, Line{capsule.p0, minus(capsule.p1, capsule.p0)}, &q) >= reach) return false;
  q = clamp_by_distance(q, capsule, vector_length(minus(capsule.p1, capsule.p0)));
  return vector_length(minus(q, s)) < reach;
}

bool segment_segment_test(const Capsule& a, const Capsule& b) {
  const NJS_VECTOR da = minus(a.p1, a.p0), db = minus(b.p1, b.p0);
  if (std::fabs(vector_dot(unit_vector(da), unit_vector(db))) >= kParallelCapsules) {
    return sphere_touches_capsule(a.p0, a.radius, b) || sphere_touches_capsule(a.p1, a.radius, b);
  }
  NJS_VECTOR qa, qb;
  const float reach = a.radius + b.radius;
  if (line_line_closest_points(Line{a.p0, da}, Line{b.p0, db}, &qa, &qb) >= reach) return false;
  qa = clamp_by_distance(qa, a, vector_length(da));
  qb = clamp_by_distance(qb, b, vector_length(db));
  return vector_length(minus(qa, qb)) < reach;
}

bool box_touches_capsule(const BoxCorners& box, const Capsule& capsule) {
  const NJS_VECTOR lo{box[0].x, box[6].y, box[6].z}, hi{box[6].x, box[0].y, box[0].z};
  return !box_rejects_capsule(lo, hi, capsule) && box_touches_unrejected(box, lo, hi, capsule);
}

bool box_touches_capsule(float x0, float x1, float y0, float y1, float z0, float z1, const Capsule& capsule) {
  const NJS_VECTOR lo{x0, y0, z0}, hi{x1, y1, z1};
  return !box_rejects_capsule(lo, hi, capsule) &&
         box_touches_unrejected(box_corners(x0, x1, y0, y1, z0, z1), lo, hi, capsule);
}

bool box_capsule_test(const BoxCorners& box, const Capsule& capsule) {
  if (any_edge_touches(box, capsule)) return true;
  NJS_VECTOR normals[6];
  for (int k = 0; k < 6; ++k) normals[k] = corner_normal(box, kProjectionFaces[k]);
  for (const NJS_VECTOR* end : {&capsule.p0, &capsule.p1}) {
    for (int k = 0; k < 6; ++k) {
      const int(&f)[4] = kProjectionFaces[k];
      const NJS_VECTOR& c0 = box[f[0]];
      NJS_VECTOR projection;
      if (project_on_plane(*end, c0, normals[k], projection) <= capsule.radius &&
          point_in_quad(c0, box[f[1]], box[f[2]], box[f[3]], projection))
        return true;
    }
  }
  return segment_crosses_any_face(box, capsule, true);
}

bool triangle_prism_contains(const CollisionWall& wall, float default_height, const NJS_VECTOR& x) {
  const float h = wall.height_or(default_height);
  if (!(wall.y <= x.y && x.y <= wall.y + h)) return false;
  const bool in_x = wall.width > 0 ? wall.x <= x.x && x.x < wall.x + wall.width
                                   : wall.x + wall.width <= x.x && x.x < wall.x;
  const bool in_z = wall.depth > 0 ? wall.z <= x.z && x.z < wall.z + wall.depth
                                   : wall.z + wall.depth <= x.z && x.z < wall.z;
  if (!in_x || !in_z) return false;
  // The cast's own form of the hypotenuse test (the product first), which
  // rounds apart from the body test's quotient form.
  return std::fabs(wall.depth * (x.x - wall.x) / wall.width) < std::fabs(wall.z + wall.depth - x.z);
}

}  // namespace orvek
