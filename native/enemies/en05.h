#pragma once
// Enemy family 05: a climber that watches for the player within a cone,
// walks, runs and jumps ledges toward it, leaps and claws (some of them
// poison), links itself to one other work of its family and reacts to hits
// with knock-backs, staggers and falls before it dies.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES and
// the module table bound with orvek_en05_set_services; every missing slot,
// record or read is reported through slot 0 of the work's table and the step
// is skipped. Nothing here throws.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "bridge/orvek_wall.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// The family's extension record (exp0), zero-filled by the allocation.
struct ORVEK_EN05 {
  float pl_dist;
  std::int32_t see_no;
  float see_x, see_y, see_z;
  std::uint8_t found;
  std::uint8_t spare_21[3];
  float vx, vy, vz;
  float body_r, limb_r;
  float body_r_goal, limb_r_goal, car_goal;
  float wall_x, wall_y, wall_z, wall_nx, wall_ny, wall_nz;
  ORVEK_ENEMY_WORK* partner;
  ORVEK_ENEMY_WORK* child;
  float jmp_x, jmp_y, jmp_z;
  std::int32_t jmp_valid;
  ORVEK_WALL jmp_atr;
  std::int32_t brain_wait;
  std::int32_t fix_chain;
  std::uint8_t pause_state;
};

static_assert(sizeof(ORVEK_EN05) <= 176);
static_assert(sizeof(ORVEK_WALL) == 48);
static_assert(offsetof(ORVEK_EN05, found) == 20);
static_assert(offsetof(ORVEK_EN05, partner) == 80);
static_assert(offsetof(ORVEK_EN05, jmp_valid) == 108);
static_assert(offsetof(ORVEK_EN05, jmp_atr) == 112);
static_assert(offsetof(ORVEK_EN05, pause_state) == 168);

inline constexpr std::uint32_t kEn05RecordSize = 176;

// Dispatch slot 5.
void gkEne05(ORVEK_ENEMY_WORK* work);
void gkEne05_Init(ORVEK_ENEMY_WORK* work);
// The child routine, installed for id 31.
void gkEne05s(ORVEK_ENEMY_WORK* work);

// ---- Sight, brain and movement ----
void gkEne05_SearchPlayer(ORVEK_ENEMY_WORK* work);
void gkEne05_BR00(ORVEK_ENEMY_WORK* work);
void gkEne05_MoveMode2(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne05_CheckLedge(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_PLAYER& player, std::int32_t q, float x,
                                float z);
std::int32_t gkEne05_CheckJump(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne05_CheckLeapOver(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne05_CheckClearPath(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne05_CheckJumpPath(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR& target, float height);
// 0 only when the record list cannot be read; *found 1 with the first match copied.
std::int32_t gkEne_CheckEventAtr(ORVEK_ENEMY_WORK* work, std::int32_t floor, float x, float z, std::int32_t owner,
                                 std::int32_t low, std::int32_t high, ORVEK_WALL* record, std::int32_t* found);
void gkEne05_SetBrainWait(ORVEK_ENEMY_WORK* work, std::int32_t n);
std::int32_t gkEne05_SetMotionTimer(ORVEK_ENEMY_WORK* work, std::int32_t k);
std::int32_t gkEne05_SetLanding(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t blend);

// ---- Attacks ----
void gkEne05_MV03(ORVEK_ENEMY_WORK* work);
void gkEne05_MV05(ORVEK_ENEMY_WORK* work);
void gkEne05_MV06(ORVEK_ENEMY_WORK* work);
void gkEne05_MV15(ORVEK_ENEMY_WORK* work);
void gkEne05_MV17(ORVEK_ENEMY_WORK* work);
void gkEne05_ClawHit(ORVEK_ENEMY_WORK* work, std::int32_t damage);
void gkEne05_PlayerBlood(ORVEK_ENEMY_WORK* work, std::int32_t type);
std::int32_t gkEne05_Poison(ORVEK_ENEMY_WORK* work);
void gkEne05_KillEffect(ORVEK_ENEMY_WORK* work);

// ---- Hits, damage and death ----
void gkEne05_DamageCheck(ORVEK_ENEMY_WORK* work);
void gkEne05_DamageHit(ORVEK_ENEMY_WORK* work);
void gkEne05_DamageMode2(ORVEK_ENEMY_WORK* work);
void gkEne05_DeadMode2(ORVEK_ENEMY_WORK* work);
void gkEne05_HitMark(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne05_WallProbe(ORVEK_ENEMY_WORK* work, std::int32_t front);
void gkEne05_BloodPool(ORVEK_ENEMY_WORK* work);
// The counter attack at the end of damage state 5; 1 when an attack started.
std::int32_t gkEne05_CounterAttack(ORVEK_ENEMY_WORK* work);

// ---- The family's tables (read by the table probe) ----
namespace en05 {

struct SplashMotion {
  std::int32_t motion, first, count;
};
struct SplashRow {
  std::int32_t frame;
  float x, z;
  std::int32_t kind;
};
struct FootstepRow {
  std::int32_t motion, frame, sound, water_sound;  // water_sound -1: the same sound
  bool grounded_only;
};
struct DmgReactRow {
  std::int8_t blood[3];
  std::int8_t unused[3];
  std::uint8_t effects;
};
struct BloodRow {
  std::int32_t no_fire;
  float base[3];
  float spread[3];
};
// A row of the damage-motion and death tables; new_frame -1 keeps the frame.
struct MotionSwitchRow {
  std::int32_t motion, first, last, new_motion, new_frame, blend_rate, blend_frames, mode2, mode3, ct0;
};

inline constexpr std::int32_t kChainCount = 11;
extern const std::uint8_t* const kChains[kChainCount];
extern const std::int32_t kHitPoints[2][16];
extern const SplashMotion kSplashMotions[14];
extern const SplashRow kSplashRows[29];
extern const float kSplashSizes[3][3];
extern const FootstepRow kFootsteps[23];
extern const DmgReactRow kDmgReact[21];
extern const BloodRow kBloodA[28];
extern const BloodRow kBloodB[28];
extern const MotionSwitchRow kDamageMotions[9];
extern const MotionSwitchRow kDeathMotions[14];
extern const std::int16_t kCapsules[15];
extern const std::uint8_t kJointBytes[8];
extern const std::uint8_t kJointOrder[28];  // the first 16 are the family's list
extern const std::uint8_t kShadowJoints[6];

// The root translation tables of the damage, death and walk motions.
struct RootTable {
  const orvek::NJS_VECTOR* rows;
  std::int32_t length;
};
RootTable root_table(std::int32_t motion);

}  // namespace en05
