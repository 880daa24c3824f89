#pragma once
// Enemy family 23: a large crawler that moves on the floor and upside down
// on the ceiling, climbs to the ceiling at the floor's climb edges and drops
// back, spits acid, bites and holds the player, carries a brood of family-24
// works that spill out when its back bursts, and sheds two body pieces (the
// children of call function 31, gkEne03s).
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES, the
// shared table and the module table bound with orvek_en23_set_services;
// every missing slot, record or read is reported through slot 0 of the
// work's table and the step is skipped. Nothing here throws.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "bridge/orvek_wall.h"
#include "enemies/en03s.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

inline constexpr std::size_t kEn23Brood = 30;

// The family's record (exp0), 480 bytes from the allocation service.
struct ORVEK_EN23_EXP {
  float matrix[16];             // orientation: row 1 the surface normal, row 2 the heading row
  float dist;                   // horizontal distance to the player at the last brain tick
  std::int32_t angle;           // angle to the last point the sight test took, in the matrix's frame
  float climb_target[3];        // the chosen climb edge's centre
  float jump_vel[3];            // velocity while falling
  std::int32_t wall;            // the wall under the creature, -1 none
  std::int32_t climb_wall;      // the ceiling over the chosen climb edge, -1 none
  std::uint8_t face;            // 0 on the floor, 1 on the ceiling
  float radius_target;          // the body radius the collision eases toward
  ORVEK_ENEMY_WORK* brood[kEn23Brood];
  ORVEK_ENEMY_WORK* pieces[2];
  ORVEK_EN03S_LINK links[2];
  std::uint8_t piece_obj[2];    // first model object of each piece
  std::uint8_t dropped[2];      // the piece has dropped
  std::int32_t climb_valid;
  ORVEK_WALL climb_floor;       // the chosen climb edge
  std::int32_t climb_dir;       // side and variant of the climb: +-1 or +-2, 0 none
  std::int32_t brood_count;
  std::int32_t wait;            // brain cooldown in ticks
  std::int32_t back_hp;
  float slide;                  // how far the floor wall check leans back
  std::int32_t breath;          // phase of the breathing shape
};

static_assert(sizeof(void*) == 8, "the record's layout is the 64-bit one");
static_assert(sizeof(ORVEK_EN23_EXP) == 480);
static_assert(offsetof(ORVEK_EN23_EXP, dist) == 64);
static_assert(offsetof(ORVEK_EN23_EXP, climb_target) == 72);
static_assert(offsetof(ORVEK_EN23_EXP, jump_vel) == 84);
static_assert(offsetof(ORVEK_EN23_EXP, wall) == 96);
static_assert(offsetof(ORVEK_EN23_EXP, face) == 104);
static_assert(offsetof(ORVEK_EN23_EXP, radius_target) == 108);
static_assert(offsetof(ORVEK_EN23_EXP, brood) == 112);
static_assert(offsetof(ORVEK_EN23_EXP, pieces) == 352);
static_assert(offsetof(ORVEK_EN23_EXP, links) == 368);
static_assert(offsetof(ORVEK_EN23_EXP, piece_obj) == 400);
static_assert(offsetof(ORVEK_EN23_EXP, dropped) == 402);
static_assert(offsetof(ORVEK_EN23_EXP, climb_valid) == 404);
static_assert(offsetof(ORVEK_EN23_EXP, climb_floor) == 408);
static_assert(offsetof(ORVEK_EN23_EXP, climb_dir) == 456);
static_assert(offsetof(ORVEK_EN23_EXP, brood_count) == 460);
static_assert(offsetof(ORVEK_EN23_EXP, wait) == 464);
static_assert(offsetof(ORVEK_EN23_EXP, back_hp) == 468);
static_assert(offsetof(ORVEK_EN23_EXP, slide) == 472);
static_assert(offsetof(ORVEK_EN23_EXP, breath) == 476);

// Dispatch slot 23.
void gkEne23(ORVEK_ENEMY_WORK* work);
void gkEne23_Init(ORVEK_ENEMY_WORK* work);
void gkEne23_Move(ORVEK_ENEMY_WORK* work);

// ---- Brain, moves and climbing (en23_moves.cpp) ----
void gkEne23_Brain(ORVEK_ENEMY_WORK* work, std::int32_t variant);
std::int32_t gkEne23_InSight(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t half_angle);
void gkEne23_MV00(ORVEK_ENEMY_WORK* work);
void gkEne23_MV01(ORVEK_ENEMY_WORK* work);
void gkEne23_MV02(ORVEK_ENEMY_WORK* work, std::int32_t k);
void gkEne23_MV05(ORVEK_ENEMY_WORK* work);
void gkEne23_MV06(ORVEK_ENEMY_WORK* work);
void gkEne23_MV09(ORVEK_ENEMY_WORK* work);
void gkEne23_MV10(ORVEK_ENEMY_WORK* work);
void gkEne23_MV11(ORVEK_ENEMY_WORK* work);
void gkEne23_MV12(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne23_FindClimb(ORVEK_ENEMY_WORK* work, std::int32_t side);
void gkEne23_CollisionWalls(ORVEK_ENEMY_WORK* work);
void gkEne23_Spit(ORVEK_ENEMY_WORK* work);
void gkEne23_SetWait(ORVEK_ENEMY_WORK* work, float range, std::int32_t base);
std::int32_t gkEne23_FrameCount(ORVEK_ENEMY_WORK* work, std::int32_t motion);
std::int32_t gkEne23_SetCount(ORVEK_ENEMY_WORK* work, std::int32_t k, std::int32_t* out);
std::int32_t gkEne23_GetRootOffset(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t frame,
                                   orvek::NJS_VECTOR* out);

// ---- Damage, death and the hold (en23_damage.cpp, en23_hold.cpp) ----
void gkEne23_DamageCheck(ORVEK_ENEMY_WORK* work);
void gkEne23_Damage(ORVEK_ENEMY_WORK* work);
void gkEne23_DG01(ORVEK_ENEMY_WORK* work, std::int32_t k);
void gkEne23_DG04(ORVEK_ENEMY_WORK* work);
void gkEne23_DG06(ORVEK_ENEMY_WORK* work);
void gkEne23_Dead(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne23_StartFall(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t flip, std::int32_t kind,
                               std::int32_t keep);
void gkEne23_Fall(ORVEK_ENEMY_WORK* work, std::int32_t flip, std::int32_t landing_frame, std::int32_t clear);
void gkEne23_HitMark(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne23_HitPoint(ORVEK_ENEMY_WORK* work, std::int32_t row, orvek::NJS_VECTOR* out);
std::int32_t gkEne23_RandomPartPoint(ORVEK_ENEMY_WORK* work, orvek::NJS_VECTOR* out);
void gkEne23_BloodPool(ORVEK_ENEMY_WORK* work);
void gkEne23_ReleaseBrood(ORVEK_ENEMY_WORK* work);
void gkEne23_DropPiece(ORVEK_ENEMY_WORK* work);
void gkEne23_PlayerControl(ORVEK_ENEMY_WORK* work);
void gkEne23_PlayerMotion(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player, std::int32_t k);
