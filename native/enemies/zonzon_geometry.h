#pragma once
// The shared geometric routines of the enemy families: directions and angles,
// turning toward or away from a point, where a point or a hit lies relative
// to a work, keyed tables and the world position of model nodes.
//
// Angles are 16-bit units (65536 per turn) in 32-bit words; radians become
// angle units by multiplying with 10430.381 and truncating toward zero. A
// work with angle a faces (-sin a, 0, -cos a). Sines come from the console's
// table. All routines are pure except the node-position routines, which read
// node transforms through the shared table (slot 8).
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_work.h"

// One entry of a keyed table: a key and its value, in ascending key order.
struct P_WORK {
  std::int32_t key;
  float value;
};

// v turned by angle a: an identity rotated about y, applied as a direction.
orvek::NJS_VECTOR orvek_enemy_turned_y(const orvek::NJS_VECTOR& v, std::int32_t a);
// The work's pose: the unit matrix moved to its position and turned by its
// angles (z, x, then y).
void orvek_enemy_pose_matrix(const ORVEK_ENEMY_WORK* work, float* m);

// The angle of (dx, dz) from its arcsine; 0 for a zero vector.
std::int32_t gkEne_GetVectorAngle(float dx, float dz);
// The same routine under the name several families call it by.
std::int32_t gkEne16_GetVectorAngle(float dx, float dz);
// trunc(atan2(x1 - x2, z1 - z2) in angle units).
std::int32_t gkEne_Atan2(float x1, float z1, float x2, float z2);
// 1 when b lies within -0x4000 .. 0x3FFF of a.
std::int32_t gkEne_InFrontArc(std::int32_t a, std::int32_t b);
// 1 when the direction from (x, z) to the work is within range of its facing.
std::int32_t gkEne_CheckDirRange(const ORVEK_ENEMY_WORK* work, float x, float z, std::int32_t range);
// That direction less the facing (signed 16-bit), clamped to +-limit.
std::int32_t gkEne_GetTurnToward(const ORVEK_ENEMY_WORK* work, float x, float z, std::int32_t limit);
// Turns ay by at most step toward the point (away for a negative step); a
// linked work does not turn.
void gkEne_TurnToward(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t step);
// The turn gkEne_TurnToward would make: 0 (facing, or linked), step or -step.
std::int32_t gkEne_GetTurnDir(const ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t step);
// 1 when v points into the half space a work with angle a faces.
std::int32_t gkEne_IsInFront(const orvek::NJS_VECTOR* v, std::int32_t a);
// 1 when v points into the half space the matrix's -z axis faces.
std::int32_t gkEne_IsInFrontOfMatrix(const orvek::NJS_VECTOR* v, const float* matrix);
// 1 when v turned by -a has z < 0 (a point lies behind the work v runs to).
std::int32_t gkEne_IsBehind(std::int32_t a, const orvek::NJS_VECTOR* v);
// 1 when the work's last hit came from behind.
std::int32_t gkEne_IsHitFromBehind(const ORVEK_ENEMY_WORK* work);
// 1 when the work's target point (tgt_x, tgt_z) lies behind it: the way to
// it points away from the facing.
std::int32_t gkEne_IsTargetBehind(const ORVEK_ENEMY_WORK* work);
// 0 front, 1 left, 2 back, 3 right: the quarter of v relative to angle a.
std::int32_t gkEne_GetDirQuadrant(const orvek::NJS_VECTOR* v, std::int32_t a);
// Normalises v in place; 1 when it lies within the cone of half-angle b
// around the direction half a turn from a.
std::int32_t gkEne_InAngleCone(orvek::NJS_VECTOR* v, std::int32_t a, std::int32_t b);
// 1 when rx <= x <= rx + w and rz <= z <= rz + h.
std::int32_t gkEne_InRect(float x, float z, float rx, float rz, float w, float h);
// The value of a keyed table at key, interpolated between its neighbours.
float gkEne_InterpKey(const P_WORK* list, std::int32_t n, std::int32_t key);
// The world position after walking n model nodes from m (or from the work's
// pose when from_work is set); 1 with `out` written, 0 after a report.
std::int32_t gkEne_CalcNodePos(ORVEK_ENEMY_WORK* work, float* matrix, orvek::NJS_VECTOR* out,
                               const std::int32_t* nodes, std::int32_t n, std::int32_t from_work);
// The world position at the end of a node chain ending with 255, walked from
// the work's pose; 1 with `out` written, 0 after a report.
std::int32_t gkEne_CalcChainPos(ORVEK_ENEMY_WORK* work, const std::uint8_t* nodes, orvek::NJS_VECTOR* out);
