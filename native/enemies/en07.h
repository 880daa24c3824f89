#pragma once
// Enemy family 07: the small flyers that live in swarms. They hang under
// ceilings, drop and fly when the player comes near or shoots, hover about
// the player's head, keep clear of walls and of each other, settle under a
// ceiling again after a while and leap onto the player: up to four hold on
// to the body, one to the head, and all bite. One hit kills a flyer; it falls,
// slides off box edges and lies in a pool of blood.
//
// The family has no module table: everything goes through the work's
// ORVEK_ENEMY_SERVICES. Every missing slot, record or read is reported
// through slot 0 of the work's table and the step is skipped. Nothing here
// throws.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "bridge/orvek_wall.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// The work's own record (exp0), zero-filled by the allocation.
struct ORVEK_EN07 {
  float player_distance;       // horizontal, refreshed by the brain
  float hang_x, hang_y, hang_z;  // where the body goes to hang
  std::int32_t face_index;       // the face last landed on or hung from
  std::int32_t edge_face_index;  // the face whose edge the falling body last slid off
  float fall_vx, fall_vy, fall_vz;  // falling velocity; the recoil's glide in x and z
  std::uint8_t sight;            // 1 while the line to the player is free
  std::uint8_t attack_position;  // 0 to 4, the body point held on the player
  std::uint8_t spare_38[2];
  std::int32_t rest_timer;       // ticks before the work looks for a ceiling
  float ar_goal, car_goal;       // ar and car follow these by an eighth a tick
  ORVEK_WALL face;               // the face record of face_index
  std::int32_t face_valid;
  std::uint8_t spare_104[16];
};

// The record all works of the family in a room share (exp1).
struct ORVEK_EN07_SHARED {
  std::uint8_t holders;    // works holding the player, 99 while one holds the head
  std::uint8_t grab_active;  // 1 while the leading holder has the player
  std::uint8_t leader;     // enemy index of the work that started the grab
  std::uint8_t cool_down;  // ticks before the next grab
  std::uint8_t spare_4[4];
};

static_assert(sizeof(ORVEK_EN07) == 120);
static_assert(sizeof(ORVEK_EN07_SHARED) == 8);
static_assert(offsetof(ORVEK_EN07, attack_position) == 37);
static_assert(offsetof(ORVEK_EN07, face) == 52);
static_assert(offsetof(ORVEK_EN07, face_valid) == 100);

// Dispatch slot 7.
void gkEne07(ORVEK_ENEMY_WORK* work);
void gkEne07_Init(ORVEK_ENEMY_WORK* work);
void gkEne07_Move(ORVEK_ENEMY_WORK* work);

// ---- Brains and flight ----
void gkEne07_SearchPlayer(ORVEK_ENEMY_WORK* work);
void gkEne07_BR00(ORVEK_ENEMY_WORK* work);
void gkEne07_BR01(ORVEK_ENEMY_WORK* work);
void gkEne07_MV00(ORVEK_ENEMY_WORK* work);
void gkEne07_MV01(ORVEK_ENEMY_WORK* work);
void gkEne07_MV02(ORVEK_ENEMY_WORK* work);
void gkEne07_MV03(ORVEK_ENEMY_WORK* work);
void gkEne07_MV04(ORVEK_ENEMY_WORK* work);
void gkEne07_MV05(ORVEK_ENEMY_WORK* work);
void gkEne07_MV08(ORVEK_ENEMY_WORK* work);
// 1 when it turned the work away from an obstacle (side +1 or -1).
std::int32_t gkEne07_AvoidWall(ORVEK_ENEMY_WORK* work, std::int32_t side);
// 1 when a ceiling spot was found and kept in the work's record.
std::int32_t gkEne07_CheckHangingWall(ORVEK_ENEMY_WORK* work);
void gkEne07_FloorCollision(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne07_CalcAtariOffset(ORVEK_ENEMY_WORK* work, orvek::NJS_VECTOR* out);
// The world position of model object 0; 1 with `out` written.
std::int32_t gkEne_GetPartsPos(ORVEK_ENEMY_WORK* work, orvek::NJS_VECTOR* out);
// The signed turn toward the point, clamped to +-limit.
std::int32_t gkEne07_TurnStep(const ORVEK_ENEMY_WORK* work, float x, float z, std::int32_t limit);

// ---- Grabs, the held player, damage and death ----
void gkEne07_Nage(ORVEK_ENEMY_WORK* work);
void gkEne07_NG00(ORVEK_ENEMY_WORK* work);
void gkEne07_NG01(ORVEK_ENEMY_WORK* work);
void gkEne07_PlayerControl(ORVEK_ENEMY_WORK* work);
void gkEne07_PlayerBloodEffect(ORVEK_ENEMY_WORK* work, std::int32_t kind);
void gkEne07_Damage(ORVEK_ENEMY_WORK* work);
void gkEne07_Die(ORVEK_ENEMY_WORK* work);
// 1 when the work was pushed off the edge of the face it lies on.
std::int32_t gkEne07_ObjEdge(ORVEK_ENEMY_WORK* work);

namespace en07 {

// The attack positions on the player, by exp0's attack position.
inline constexpr std::int32_t kAtkPos[5] = {13, 7, 11, 8, 5};
inline constexpr float kAtkOffset[5][3] = {
    {-0.5f, 0.5f, 0.0f}, {1.0f, 0.5f, -0.5f}, {-1.0f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.0f}, {0.0f, 3.0f, 0.0f}};
inline constexpr std::int32_t kAtkAngle[5] = {32768, 3640, -3640, 16384, 0};
// The held player's motions by ply_id: release, head grab, swarm hold.
inline constexpr std::int32_t kPlyMotion[3][3] = {{30, 31, 32}, {33, 34, 35}, {36, 37, 38}};

// hp after a bite of n: above n it loses n, from 1 to n it becomes 1, at 0
// or below it stays (a bite never raises hp).
inline std::int32_t bitten_hp(std::int32_t hp, std::int32_t n) { return hp > n ? hp - n : hp >= 1 ? 1 : hp; }

}  // namespace en07
