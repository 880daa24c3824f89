#pragma once
// The shared routines of enemy family 03 that other families call: the body
// sphere's collision with the room walls and its shape rules, the edge slabs
// of one wall, the model routines and the distance and polygon routines.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_work.h"
#include "world/collision_wall.h"

// Pushes the work's body sphere (its position, radius wall_r) out of every
// active room wall in list order; 1 when a wall was touched, the last touched
// wall's index in *out (-1 none; out may be null). The walls come from the
// bound shared table.
std::int32_t gkEne03_Collision(ORVEK_ENEMY_WORK* work, std::int32_t* out);
// The same, passing over the wall with index `excluded` (-1 excludes none).
std::int32_t gkEne03_CollisionExcept(ORVEK_ENEMY_WORK* work, std::int32_t excluded, std::int32_t* out);

// One wall shape's push-out of a sphere at *point of radius r: a box (shapes
// 0 and 1, and a hanging box turned upright), a slope (6) and a right-angled
// triangle (4 and 5); 1 on contact.
std::int32_t gkEne03_HitBox(const orvek::CompactWall* wall, orvek::NJS_VECTOR* point, float r);
std::int32_t gkEne03_HitSlope(const orvek::CompactWall* wall, orvek::NJS_VECTOR* point, float r);
std::int32_t gkEne03_HitTriangle(const orvek::CompactWall* wall, orvek::NJS_VECTOR* point, float r);

// Pushes a sphere at *point of radius r out of the twelve edge slabs (2r
// thick) along the wall's box: its top edges, its upright edges and its
// bottom edges; 1 when any slab was touched.
std::int32_t gkEne03_CheckWallHeight(const orvek::CompactWall* wall, orvek::NJS_VECTOR* point, float r);

// The model routines through the module's own table (each 1 on success, else
// reported through the work's table and 0): hide or show object n, set every
// object's flags to (flags & keep) | set, or bits into object n's flags, set
// the angles of the model's root object.
std::int32_t gkEne03_HideParts(ORVEK_ENEMY_WORK* work, std::int32_t n, std::int32_t on);
std::int32_t gkEne03_SetModelFlg(ORVEK_ENEMY_WORK* work, std::uint32_t keep, std::uint32_t set);
std::int32_t gkEne03_OrPartsFlag(ORVEK_ENEMY_WORK* work, std::int32_t n, std::uint32_t bits);
std::int32_t gkEne03_SetRootAngle(ORVEK_ENEMY_WORK* work, std::int32_t ax, std::int32_t ay, std::int32_t az);

// The distance of p from the infinite line {line[0] origin, line[1]
// direction of any length}; the foot point in *nearest (may be null).
float gkEne03_LineDistance(const orvek::NJS_VECTOR* p, const orvek::NJS_VECTOR* line, orvek::NJS_VECTOR* nearest);
float gkEne03_Distance(const orvek::NJS_VECTOR* a, const orvek::NJS_VECTOR* b);
// The distance of p from the plane through `on` with normal `normal` (any
// length, not zero); the foot point in *foot (may be null).
float gkEne03_PlaneDistance(const orvek::NJS_VECTOR* p, const orvek::NJS_VECTOR* on, const orvek::NJS_VECTOR* normal,
                            orvek::NJS_VECTOR* foot);
// 1 when p lies inside the convex polygon of `count` vertices as seen along
// `normal` (null: the polygon's own, from its first three vertices); a point
// on an edge is inside; fewer than 3 vertices give 0.
std::int32_t gkEne03_InPolygon(const orvek::NJS_VECTOR* p, const orvek::NJS_VECTOR* vertices,
                               const orvek::NJS_VECTOR* normal, std::int32_t count);

// ---- The crawlers' routines (en03_crawler.cpp) ----
// They take the crawler's orientation matrix (row vectors: row 0 the local
// x axis, row 1 the surface normal, row 2 the local z axis, row 3 the
// translation), kept at the start of the family's record.

// Adds the root translation of the motion's current whole frame (table[i],
// three floats per frame) turned by the matrix to the position, x and z only;
// a frame outside the table is reported and moves nothing.
void gkEne03_AddNullTrans(ORVEK_ENEMY_WORK* work, const float* matrix, const float (*table)[3], std::int32_t count);
// 1 when the hit direction (dvx, dvy, dvz) does not point along row 2.
std::int32_t gkEne03_CheckHitSide(const ORVEK_ENEMY_WORK* work, const float* matrix);
// The turn toward the target in the matrix's frame, clamped to +-limit; 0
// for a matrix without an inverse.
std::int32_t gkEne03_GetTurnAngle(const ORVEK_ENEMY_WORK* work, const float* matrix, const orvek::NJS_VECTOR* target,
                                  std::int32_t limit);
// The index of the wall met by a line from one unit above the position
// (along row 1) 999 units down; -1 when none.
std::int32_t gkEne03_GetWall(ORVEK_ENEMY_WORK* work, const float* matrix);
// pos -= spd x row 2; the new z.
float gkEne03_MoveAlongMatrix(ORVEK_ENEMY_WORK* work, const float* matrix);
// Rebuilds the matrix's rotation (its translation cleared) for the surface
// `face` (0 floor, 1 ceiling, 2 to 5 the walls) from the heading its row 2
// held. The families keep their face byte at places of their own in their
// records, so it is handed over beside the matrix.
void gkEne03_SetWallMatrix(float* matrix, std::uint8_t face);
// The world position at the end of a chain of model objects (`nodes`, ending
// with 255) from the position turned by the matrix; 1 on success.
std::int32_t gkEne03_GetPartsPos(ORVEK_ENEMY_WORK* work, const float* matrix, const std::uint8_t* nodes,
                                 orvek::NJS_VECTOR* out);
