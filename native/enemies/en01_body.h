#pragma once
// The enemy-01 family's body against the world, run after its mode routine:
// the player and the other enemies push it or are pushed by it, its body is
// held out of walls by its current shape (upright, crawling, lying), it
// learns whether a wall stands between it and the player and whether it
// stands in water or on a burning floor; last, its model is posed and the
// body capsule the weapon hit tests read is rebuilt. The main work and its
// upper body share one model, and the upper body's run does most of this for
// the pair. Also the family's own copies of the shared geometry and wall
// routines, which another family reuses.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_work.h"

// Poses the model and rebuilds the body capsule and the body height.
void gkEne01_CalcEnemy(ORVEK_ENEMY_WORK* work);
// The collision phase of the family's frame.
void gkEne01_CollCheck(ORVEK_ENEMY_WORK* work);
// Player and enemy pushes of a body that pushes without giving way, with
// knock-back of the enemies it walks into.
void gkEne01_CollCheckSub(ORVEK_ENEMY_WORK* body, std::int32_t ignored);
// The sight test and the wall test of the body's current shape.
void gkEne01_CollCheckWall(ORVEK_ENEMY_WORK* body);
// 1 when the enemy takes a stair toward the player (and reserves it), else 0.
std::int32_t gkEne01_KaidanCheck(ORVEK_ENEMY_WORK* work);
// Knocks the enemies near the held player back; mode 1 stops at the first
// draw that is not a multiple of 3.
void gkEne01_EnemyPushChk(ORVEK_ENEMY_WORK* work, std::int32_t mode);

// The family's copies of the shared routines.
std::int32_t gkEne01_CalcNodePos(ORVEK_ENEMY_WORK* work, float* matrix, orvek::NJS_VECTOR* out,
                                 const std::uint8_t* nodes, std::int32_t n, std::int32_t from_work);
std::int32_t gkEne01_CheckWallAt(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t a, float d);
std::int32_t gkEne01_CheckWallDir(ORVEK_ENEMY_WORK* work, std::int32_t a, float d);
std::int32_t gkEne01_CheckSideWalls(ORVEK_ENEMY_WORK* work, float d, std::int32_t both);
std::int32_t gkEne01_CheckDansa(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, const orvek::NJS_VECTOR* from,
                                orvek::NJS_VECTOR* out, float radius, float height);
std::int32_t gkEne01_CheckDansaSafe(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point,
                                    const orvek::NJS_VECTOR* from, orvek::NJS_VECTOR* out, float radius,
                                    float height);
void gkEne01_TurnToward(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t step);
void gkEne01_TurnTowardSafe(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t step);
// The forms the families on these routines call: the step and wall push of
// a point moving from `from` (0 for a null argument), and the turn toward a
// point (nothing for a null argument or while flg bit 7 stops the turns).
std::int32_t gkEne01_CollCheck_checked(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point,
                                       const orvek::NJS_VECTOR* from, orvek::NJS_VECTOR* out, float radius,
                                       float height);
void gkEne01_PointCall_checked(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t step);
std::int32_t gkEne01_GetTurnDir(const ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t step);
std::int32_t gkEne01_GetJointPos(ORVEK_ENEMY_WORK* work, std::int32_t joint, orvek::NJS_VECTOR* out);
// Non-zero when the point lies in front of a body facing `angle`.
std::int32_t gkEne01_IsInFront(const orvek::NJS_VECTOR* point, std::int32_t angle);
float gkEne01_Distance(const orvek::NJS_VECTOR* point, float x, float y, float z);
