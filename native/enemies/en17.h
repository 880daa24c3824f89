#pragma once
// Enemy family 17: the axe wielder. A large walker with an axe in its left
// arm that turns and walks toward the player along routes, sweeps, smashes
// and thrusts with the axe, shakes the room and drops dust and debris when it
// stamps, draws afterimages of the axe in its sweeping swings, flinches from
// weapon hits and may counter from the flinch, and throws sparks and lights
// the room when its axe strikes one of the props of families 54 and 55. It
// never dies.
//
// A work owns two linked children: the arm that holds the axe (child routine
// 31, `exp2`) and a second part (child routine 32, `exp3`). The family
// reaches the host through the work's table, its module table
// ORVEK_EN17_SERVICES and the shared table; a missing service is reported
// through slot 0 of the work's table and the step is skipped.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// The work's first extension record (exp0).
struct ORVEK_EN17_WORK {
  std::uint8_t think;        // 64 on every tick the brain runs
  std::uint8_t hit_latch;    // toggled by every weapon hit
  std::uint8_t spare_2[2];
  std::int32_t wait_bonus;   // extra ticks before the brain acts after a flinch
  std::uint32_t flags;       // see kEx* in en17.cpp
  std::int32_t timer;
  std::int32_t blood_timer;
  float player_distance;
  float shake;
  float route_target[3];
  std::int32_t wall_type;
  std::uint8_t spare_44[44];
};
static_assert(sizeof(ORVEK_EN17_WORK) == 88);
static_assert(offsetof(ORVEK_EN17_WORK, wait_bonus) == 4 && offsetof(ORVEK_EN17_WORK, flags) == 8);
static_assert(offsetof(ORVEK_EN17_WORK, player_distance) == 20 && offsetof(ORVEK_EN17_WORK, wall_type) == 40);

// The axe trail (exp1): the blade tip's and the handle's last six points,
// newest first, and the curves through them.
struct ORVEK_EN17_TRAIL {
  float tip_history[6][3];
  float tip_curve[20][3];
  float handle_history[6][3];
  float handle_curve[20][3];
};
static_assert(sizeof(ORVEK_EN17_TRAIL) == 624);

// Dispatch slot 17.
void gkEne17(ORVEK_ENEMY_WORK* work);
void gkEne17_Init(ORVEK_ENEMY_WORK* work);
void gkEne17_Move(ORVEK_ENEMY_WORK* work);
void gkEne17_Damage(ORVEK_ENEMY_WORK* work);
void gkEne17_DmgChk(ORVEK_ENEMY_WORK* work);
void gkEne17_BR00(ORVEK_ENEMY_WORK* work);
void gkEne17_MV00(ORVEK_ENEMY_WORK* work);
void gkEne17_MV01(ORVEK_ENEMY_WORK* work);
void gkEne17_MV02(ORVEK_ENEMY_WORK* work);
void gkEne17_MV03(ORVEK_ENEMY_WORK* work);
void gkEne17_MV04(ORVEK_ENEMY_WORK* work);
void gkEne17_MV05(ORVEK_ENEMY_WORK* work);
void gkEne17_MV06(ORVEK_ENEMY_WORK* work);
void gkEne17_DG00(ORVEK_ENEMY_WORK* work);

// Child routines 31 (the arm) and 32 (the second part).
void gkEne17LArm(ORVEK_ENEMY_WORK* arm);
void gkEne17Sub(ORVEK_ENEMY_WORK* part);
// The trail update of the arm.
void gkEne17_AxsCheck(ORVEK_ENEMY_WORK* arm);
// One point of the degree-5 curve through six points at t.
void gkEne17_TrailPoint(const float (*points)[3], float t, float* out);

// Marks the axe's strike on a prop (exp0 flag bit 29).
void gkEne17_SetLinkFlag(ORVEK_ENEMY_WORK* work);
// The axe head: (0, 0, -17.5) in the matrix of joint 1 of the arm; 0 when
// the work, its arm or that matrix is missing.
std::int32_t gkEne17_GetAxePoint(ORVEK_ENEMY_WORK* work, orvek::NJS_VECTOR* out);
// A smoke (effect 369); its index or -1.
std::int32_t gkEff369(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* position, std::int32_t kind, float scale,
                      std::int32_t angle, float size, std::int32_t delay);

// 1 when the axe struck the player this tick.
std::int32_t gkEne17_HitPlayer(ORVEK_ENEMY_WORK* work);
void gkEne17_PlayerKnockBack(ORVEK_ENEMY_PLAYER* player, ORVEK_ENEMY_WORK* work);
void gkEne17_PlayerThrow(ORVEK_ENEMY_PLAYER* player, ORVEK_ENEMY_WORK* work);
// Moves the thrown player by its motion's displacement at the current frame.
void gkEne17_ThrownStep(ORVEK_ENEMY_PLAYER* player, ORVEK_ENEMY_WORK* work);

// Dispatch slots 54 and 55: the props the axe breaks.
void gkEne54(ORVEK_ENEMY_WORK* work);
void gkEne55(ORVEK_ENEMY_WORK* work);
void gkEne54_Init(ORVEK_ENEMY_WORK* work);
