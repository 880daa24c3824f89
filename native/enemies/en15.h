#pragma once
// Enemy family 15: the large striker. One big creature that walks toward the
// player with its feet locked to the floor, circles and closes in, and
// strikes with three swept-arm motions whose hits fling the player through
// the air; it can grab, bite and throw the player behind it. A player that
// comes down outside the room's safe rectangle (room positions 1 to 4)
// slides off and falls to its death. A weak spot on its head ends it at once
// through an event flag and the game flags.
//
// The routines reach the host through the work's ORVEK_ENEMY_SERVICES, the
// shared table and the module table bound with orvek_en15_set_services;
// every missing slot, record or read is reported through slot 0 of the
// work's table and the step returns. Nothing here throws.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// The work's extension record (exp0), 96 bytes from the allocation service.
struct ORVEK_EN15 {
  float pt[7][3];          // last tick's world points of joints 5..11 (index joint - 5); 6 is the arm's tip
  std::int32_t turn_goal;  // heading goal of the turning stagger (motion 10)
  std::int16_t next_mtn;   // requested motion, -1 none
  std::uint8_t ctl;        // bit 0: the player is under this creature's control
  std::uint8_t spare_91;
  std::int16_t poison_ct;  // times the poison cloud hurt the player (counted by the effect)
  std::uint8_t spare_94[2];
};
static_assert(sizeof(ORVEK_EN15) == 96);
static_assert(offsetof(ORVEK_EN15, turn_goal) == 84 && offsetof(ORVEK_EN15, next_mtn) == 88);
static_assert(offsetof(ORVEK_EN15, ctl) == 90 && offsetof(ORVEK_EN15, poison_ct) == 92);

// The player's push record (module slots 0 and 1): the flight velocity, its
// angles, the slide or pull speed and the player's stored position, which the
// player side keeps and the write never changes.
struct ORVEK_EN15_PUSH {
  float dvx, dvy, dvz;
  std::int32_t dax, day;  // atan2(dvy, dvz) and atan2(dvx, dvz) in angle units
  float spd;
  float pxb[3];
};
static_assert(sizeof(ORVEK_EN15_PUSH) == 36);
static_assert(offsetof(ORVEK_EN15_PUSH, dax) == 12 && offsetof(ORVEK_EN15_PUSH, spd) == 20);

// The module's two counter bytes: 0 the poison cloud's cooldown (read and set
// by the cloud effect), 1 the poison marks' cooldown. gkEne15 counts both
// down; a World resets them when it is built.
std::uint8_t* orvek_en15_get_counters();
void orvek_en15_reset_counters();

// Dispatch slot 15 and the body (en15.cpp).
void gkEne15(ORVEK_ENEMY_WORK* work);
void gkEne15_Init(ORVEK_ENEMY_WORK* work);
void gkEne15_SetMtn(ORVEK_ENEMY_WORK* work);
// What the motion links answer for the requested motion at this frame.
struct ORVEK_EN15_LINK {
  std::int32_t found;  // 1 take it now, 0 a link exists but not at this frame, -1 none
  std::int32_t next;   // the motion to start
  std::int32_t start;  // its start frame
};
ORVEK_EN15_LINK gkEne15_FindMtnLink(ORVEK_ENEMY_WORK* work);
void gkEne15_Move(ORVEK_ENEMY_WORK* work);
void gkEne15_SelectAttack(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_PLAYER* player);
// The step turn of `angle` toward `goal` (away for a negative step).
void gkEne15_TurnTo(std::int32_t* angle, std::uint32_t flags, std::int32_t goal, std::int32_t step);
std::int32_t gkEne15_GetAngle(const ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_PLAYER* player);
// The distance from the player to joint 1 taken at height 0; 0 after a report.
std::int32_t gkEne15_GetJointDist(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_PLAYER* player, float* out);
std::int32_t gkEne15_GetJointPoint(ORVEK_ENEMY_WORK* work, std::int32_t joint, float x, float y, float z,
                                   orvek::NJS_VECTOR* out);
std::int32_t gkEne15_GetJointPos(ORVEK_ENEMY_WORK* work, std::int32_t joint, orvek::NJS_VECTOR* out);
// The frame count of motion n; 0 after a report.
std::int32_t gkEne15_GetFrameNum(ORVEK_ENEMY_WORK* work, std::int32_t motion);
void gkEne15_SetSmoke(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_PLAYER* player);

// Damage, weak spot and poison marks (en15_damage.cpp).
void gkEne15_CheckDamage(ORVEK_ENEMY_WORK* work);
void gkEne15_SetGameFlags(ORVEK_ENEMY_WORK* work);
void gkEne15_SetPoison(ORVEK_ENEMY_WORK* work, const void* table);

// Strikes and grab (en15_strikes.cpp).
void gkEne15_Attack(ORVEK_ENEMY_WORK* work);
void gkEne15_Grab(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne15_HitPlayer(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player, const orvek::NJS_VECTOR* contact,
                               const orvek::NJS_VECTOR* knock, std::int32_t damage);
// The shape a strike row tests for joint j and its follower n (-1 the tip):
// a capsule (row 1) or the eight corners of a swept box (rows 0 and 2), with
// the knock vector and the contact point. 0 after a report.
struct ORVEK_EN15_STRIKE_SHAPE {
  std::int32_t box;             // 1: corners hold a box, else p0, p1 and radius a capsule
  orvek::NJS_VECTOR corners[8];
  orvek::NJS_VECTOR p0, p1;
  float radius;
  orvek::NJS_VECTOR knock;
  orvek::NJS_VECTOR contact;
};
std::int32_t gkEne15_StrikeShape(ORVEK_ENEMY_WORK* work, std::int32_t row, std::int32_t joint, std::int32_t next,
                                 ORVEK_EN15_STRIKE_SHAPE* out);

// The held player (en15_player.cpp).
void gkEne15_PlyFunc(ORVEK_ENEMY_WORK* work);
void gkEne15_KnockFlight(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player, ORVEK_EN15_PUSH* push);
void gkEne15_SlidePlayer(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player, ORVEK_EN15_PUSH* push);
void gkEne15_FallDeath(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player, ORVEK_EN15_PUSH* push);
void gkEne15_PullPlayer(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player, ORVEK_EN15_PUSH* push);
std::int32_t gkEne15_FlyPlayer(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player, ORVEK_EN15_PUSH* push,
                               std::int32_t* result);
std::int32_t gkEne15_AbleToFall(ORVEK_ENEMY_WORK* work, std::int32_t* result);
void gkEne15_PlySeq(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player, ORVEK_EN15_PUSH* push, std::int32_t link,
                    std::int32_t state, float speed, std::int32_t motion, std::int32_t player_mode);
std::int32_t gkEne15_SetPlyMtn(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player, std::int32_t motion);
std::int32_t gkEne15_GetPlyFrameNum(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_PLAYER* player);
