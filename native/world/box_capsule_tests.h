#pragma once
// The building blocks of the wall module: quads, boxes and triangle prisms
// against capsules and segments, with the console game's tolerances (the
// 0.025 parallel cosine, the 0.995 parallel capsules, the 6.25 radian angle
// sum, the 0.001 corner snap).
#include <array>

#include "world/collision_primitives.h"

namespace orvek {

// Eight corners of a box, in this order for extents x0..x1, y0..y1, z0..z1:
// P0 (x0, y1, z1), P1 (x0, y1, z0), P2 (x1, y1, z0), P3 (x1, y1, z1),
// P4 (x0, y0, z1), P5 (x0, y0, z0), P6 (x1, y0, z0), P7 (x1, y0, z1).
// The tests read the minimum x and the maximum y and z from P0, the maximum
// x and the minimum y and z from P6.
using BoxCorners = std::array<NJS_VECTOR, 8>;

BoxCorners box_corners(float x0, float x1, float y0, float y1, float z0, float z1);

// Projects q onto the plane through point with the normal; answers the
// distance |h| of q from the plane.
float project_on_plane(const NJS_VECTOR& q, const NJS_VECTOR& point, const NJS_VECTOR& normal,
                       NJS_VECTOR& projection);

// Whether x lies in the quad c0..c3: within 0.001 (squared) of a corner, or
// its four corner angles, seen from x, add up to at least 6.25 radians.
bool point_in_quad(const NJS_VECTOR& c0, const NJS_VECTOR& c1, const NJS_VECTOR& c2, const NJS_VECTOR& c3,
                   const NJS_VECTOR& x);

// Whether the segment from p0 along d crosses the quad of unit normal n
// within its length.
bool segment_crosses_quad(const NJS_VECTOR& c0, const NJS_VECTOR& c1, const NJS_VECTOR& c2, const NJS_VECTOR& c3,
                          const NJS_VECTOR& n, const NJS_VECTOR& p0, const NJS_VECTOR& d);

// Whether the sphere of centre s and radius rs touches the capsule (strictly
// within the summed radii).
bool sphere_touches_capsule(const NJS_VECTOR& s, float rs, const Capsule& capsule);

// The wall module's capsule-against-capsule test: capsules whose unit
// directions have a dot product of 0.995 or more test the ends of a against b.
bool segment_segment_test(const Capsule& a, const Capsule& b);

// A capsule against a box: a bounding rejection, then the ends grown along one
// axis at a time, the twelve edges and the six faces.
bool box_touches_capsule(const BoxCorners& box, const Capsule& capsule);
// The same test for the box of extents x0..x1, y0..y1, z0..z1
// (box_corners(x0, x1, y0, y1, z0, z1)): the corners are built only when the
// bounding rejection passes.
bool box_touches_capsule(float x0, float x1, float y0, float y1, float z0, float z1, const Capsule& capsule);

// The exact test of a box against a capsule: edges, then the ends within the
// radius of a face, then the segment through a face. The box may lie in any
// orientation (a swept volume): its faces' planes come from its corners.
bool box_capsule_test(const BoxCorners& box, const Capsule& capsule);

// Whether x lies in the triangle prism of a wall (shapes 4 and 5): within its
// heights (a height of 0 takes the default), within the legs' ranges and on
// the right-angle side of the hypotenuse.
bool triangle_prism_contains(const CollisionWall& wall, float default_height, const NJS_VECTOR& x);

}  // namespace orvek
