#pragma once
// Where a segment first meets a wall list: line of sight, projectiles, lasers
// and splashes. Every accepted hit shortens the segment, so later faces and
// walls can only hit nearer; faces are hit from their front side only.
#include <cstdint>
#include <span>

#include "world/collision_wall.h"

namespace orvek {

// The working state of one segment query.
struct SegmentProbe {
  NJS_VECTOR start{};
  NJS_VECTOR end{};     // moved to every accepted hit
  NJS_VECTOR delta{};   // the requested end minus start, never updated
  NJS_VECTOR normal{};  // of the last accepted hit
  bool hit = false;

  SegmentProbe(const NJS_VECTOR& from, const NJS_VECTOR& to);

  // A planar convex polygon of count >= 3 points, hit from its front (the side
  // its normal (p1 - p0) x (p2 - p1) faces) strictly before the current end.
  bool hit_polygon(const NJS_VECTOR* points, int count);
  // Shapes 0 and 1 with the query's height.
  void hit_box(const CollisionWall& wall, float height);
  // Shape 7 with its stored height.
  void hit_slab(const CollisionWall& wall);
  // Shapes 2 and 3 as an octagonal prism.
  void hit_cylinder(const CollisionWall& wall, float height);
  // Shapes 4 and 5, signed extents; no bottom face.
  void hit_triangle_prism(const CollisionWall& wall, float height);
  // Shape 6: only its surface, hit from above.
  void hit_ramp(const CollisionWall& wall, float height);
};

// The nearest wall the segment from start to end meets; on a hit end becomes
// the hit point and normal the face normal (not always of unit length), else
// both stay. Filtered: attribute 4 walls are skipped under the skip switch;
// except for slabs, odd shapes under flag 0x400, floor-bound walls of another
// floor (the caller's floor taken as a signed byte) and attribute 2 walls
// under flag 0x4000.
WallHit check_line_walls(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& start,
                         NJS_VECTOR& end, NJS_VECTOR& normal, bool filtered, std::uint32_t flags, std::int32_t floor,
                         bool skip_switch);

// Every active wall takes part.
WallHit collision_check_line(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& start,
                             NJS_VECTOR& end, NJS_VECTOR& normal);
// The filtered variant.
WallHit collision_check_line2(std::span<const CollisionWall> walls, float default_height, const NJS_VECTOR& start,
                              NJS_VECTOR& end, NJS_VECTOR& normal, std::uint32_t flags, std::int32_t floor,
                              bool skip_switch);

// One polygon: true when the segment crosses it from its front; end becomes
// the crossing point.
bool segment_polygon_hit(const NJS_VECTOR& start, NJS_VECTOR& end, const NJS_VECTOR* points, int count);

// The point of the line nearest to point, and its distance.
float nearest_point_on_line(const NJS_VECTOR& point, const NJS_VECTOR& origin, const NJS_VECTOR& direction,
                            NJS_VECTOR& nearest);
// The same with the direction already made unit length by vector_normalize,
// for callers that ask about many points on one line.
float nearest_point_on_unit_line(const NJS_VECTOR& point, const NJS_VECTOR& origin, const NJS_VECTOR& unit,
                                 NJS_VECTOR& nearest);

// Intersects the line with the plane: 0 and the point when they meet; for a
// nearly parallel line (|cos| <= 0.025) the origin projected onto the plane and
// the origin's distance from it.
float line_plane_intersect(const NJS_VECTOR& origin, const NJS_VECTOR& direction, const NJS_VECTOR& plane_point,
                           const NJS_VECTOR& plane_normal, NJS_VECTOR& point);

}  // namespace orvek
