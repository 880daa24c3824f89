#pragma once
// Enemy family 19: a large clawed humanoid in three variants that walks at
// the player, turns on the spot by root motion, swings its claws, rushes,
// catches, holds, throws and puts down the player, and is staggered, knocked
// down and (types 0 and 2) killed by damage; type 1 turns enraged instead and
// talks to the room's script through room flags. Every motion it plays is an
// action of one sorted table (action_table.h), chosen each tick by the
// variant's brain from what it senses of the player.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES and
// the module table bound with orvek_en19_set_services; every missing slot,
// record or refused lookup is reported through slot 0 of the work's table
// and the step goes on without it. Nothing here throws.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "enemies/action_table.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_records.h"
#include "enemies/enemy_work.h"

struct ORVEK_EN19_EXP0;

// A player row routine: (player record, work, the family's record).
using ORVEK_EN19_PLAYER_ROUTINE = void (*)(ORVEK_ENEMY_PLAYER* player, ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e);

// The family's record (exp0), 544 bytes from the allocation service at most.
struct ORVEK_EN19_EXP0 {
  float base_mtx[16];         // the work's matrix when a root-motion turn started
  std::uint32_t flags;        // see the kEn19* bits
  action_table::ActionBlock action;
  action_table::ActionSaved saved;
  std::uint32_t ply_flg;      // 0x1 player held, 0x2 reverse, 0x8/0x10/0x20 floor kinds under the player
  std::int32_t ply_phase;
  std::uint32_t ply_run;      // bit 0 a row runs, bit 1 a follow-up is queued
  std::uint32_t spare_ply;
  ORVEK_EN19_PLAYER_ROUTINE ply_func;
  std::int32_t ply_frame, ply_end;
  std::int32_t ply_rate;
  std::int32_t ply_next;
  std::int32_t ply_frames;
  std::int32_t ply_row;       // -1 none
  const void* act_tbl;        // the player row table
  std::int32_t act_rows;      // 17
  std::uint32_t spare_rows;
  ORVEK_ENEMY_WORK* epw;
  std::int32_t brain_mode, brain_state, brain_step;
  std::int32_t wait;
  std::int32_t rush_count;
  std::int32_t rage_timer;
  float part_pos[4][3];       // rest positions of objects 10 to 13
  float fix_vel[3];
  float target[3];
  float ply_dist;
  float target_dist;
  std::int32_t bearing;       // 0 to 32768
  std::int32_t turn_step;
  std::int32_t face_diff;
  std::int32_t push_ang;
  float push_spd;
  std::int32_t fall_state;
  float fall_vel[3];
  std::int32_t hit_part;
  std::int32_t wall_hit;
  std::int32_t hp_max;
  std::int32_t hit_joint_base;
  float hit_radius;
  std::int32_t snd_no;
  float body_scale;
  float reach[4];             // enter x, z; stay x, z
  std::uint32_t dmg_flags;
  std::int32_t dmg_lvl;
  std::int32_t dmg_lvl_pending;
  std::int32_t turn_pose[6];  // px, py, pz (as words), ax, ay, az
  const void* rap_rec;
  std::int32_t hit_wait;
  std::int32_t claw_eff[2];
  std::int32_t last_mode0;
  std::int32_t rap_handle;
  std::uint32_t held_comb_flg;
  std::int32_t dust_wait;
};

inline constexpr std::uint32_t EN19_EXP0 = 544;
static_assert(sizeof(ORVEK_EN19_EXP0) <= EN19_EXP0);
static_assert(offsetof(ORVEK_EN19_EXP0, flags) == 64);

// flags bits.
inline constexpr std::uint32_t kEn19TargetPlayer = 0x1;
inline constexpr std::uint32_t kEn19InReach = 0x2;
inline constexpr std::uint32_t kEn19HeadTrack = 0x4;
inline constexpr std::uint32_t kEn19Mirrored = 0x8;
inline constexpr std::uint32_t kEn19Uninterruptible = 0x10;
inline constexpr std::uint32_t kEn19Rebase = 0x20;
inline constexpr std::uint32_t kEn19AttackWindow = 0x40;
inline constexpr std::uint32_t kEn19Posture1 = 0x100;
inline constexpr std::uint32_t kEn19Posture2 = 0x200;
inline constexpr std::uint32_t kEn19TargetFixed = 0x400;
inline constexpr std::uint32_t kEn19PlayerDown = 0x800;
inline constexpr std::uint32_t kEn19ReachNow = 0x1000;
inline constexpr std::uint32_t kEn19SideA = 0x2000;
inline constexpr std::uint32_t kEn19SideB = 0x4000;
inline constexpr std::uint32_t kEn19Anchor = 0x8000;
inline constexpr std::uint32_t kEn19Foot1 = 0x10000;
inline constexpr std::uint32_t kEn19Foot2 = 0x20000;
inline constexpr std::uint32_t kEn19Attr8 = 0x40000;
inline constexpr std::uint32_t kEn19Attr4 = 0x80000;
inline constexpr std::uint32_t kEn19Dist10 = 0x100000;
inline constexpr std::uint32_t kEn19Dist20 = 0x200000;
inline constexpr std::uint32_t kEn19Dist25 = 0x400000;
inline constexpr std::uint32_t kEn19Dist17 = 0x800000;
inline constexpr std::uint32_t kEn19Bear30 = 0x1000000;
inline constexpr std::uint32_t kEn19Bear90 = 0x2000000;
inline constexpr std::uint32_t kEn19Bear120 = 0x4000000;
inline constexpr std::uint32_t kEn19Bear150 = 0x8000000;
inline constexpr std::uint32_t kEn19Dust = 0x10000000;
inline constexpr std::uint32_t kEn19Rap = 0x20000000;
inline constexpr std::uint32_t kEn19BloodRight = 0x40000000;
inline constexpr std::uint32_t kEn19Claws = 0x80000000;

// The player's body capsule (end points and radius).
using ORVEK_EN19_CAPSULE = ORVEK_ENEMY_CAPSULE;

// A player row of the player action table.
struct ORVEK_EN19_PLAYER_ROW {
  std::int16_t motion;       // -1 none
  std::uint16_t start;
  std::uint8_t blend;
  std::uint8_t interp;
  std::uint8_t end;          // 255: the motion's last frame
  std::int8_t next;          // -1 none
  std::uint32_t flags;
  std::uint8_t routine;      // 255 none
};

// One rap-effect record: three parts of eight words.
struct ORVEK_EN19_RAP_PART {
  std::int32_t kind, angle;
  std::int32_t a;
  float a1, a2;
  std::int32_t b;
  float b1, b2;
};
struct ORVEK_EN19_RAP {
  ORVEK_EN19_RAP_PART part[3];
};

namespace en19 {

// Dispatch slot 19.
void gkEne19(ORVEK_ENEMY_WORK* work);

// ---- Body and actions (en19.cpp) ----
void gkEne19_Init(ORVEK_ENEMY_WORK* work);
void gkEne19_Control(ORVEK_ENEMY_WORK* work);
void gkEne19_Stop(ORVEK_ENEMY_WORK* work);
void gkEne19_EventMode(ORVEK_ENEMY_WORK* work);
const action_table::ActionRecord* gkEne19_ActionSearch(ORVEK_ENEMY_WORK* work, std::int32_t from, std::int32_t to);
std::int32_t gkEne19_SetAction(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e, std::int32_t action);
void gkEne19_ActionMain(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e);
void gkEne19_SearchPlayer(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e);
// Pushes the point out of the ellipse (half-widths a along local x, b along
// local z, margin c) of the matrix (null: identity); 1 when it was inside.
std::int32_t gkEne19_PushOutEllipse(const float* matrix, float a, float b, orvek::NJS_VECTOR* point, float c);
void gkEne19_LookAt(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e, std::int32_t on);
void gkEne19_CalcFixOffset(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e);
void gkEne19_CalcModel(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e);
void gkEne19_ResetParts(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e);
std::int32_t gkEne19_GetJointMatrix(ORVEK_ENEMY_WORK* work, std::int32_t joint, float* matrix);
std::int32_t gkEne19_GetJointPos(ORVEK_ENEMY_WORK* work, std::int32_t joint, orvek::NJS_VECTOR* out);
std::int32_t gkEne19_GetObjPos(ORVEK_ENEMY_WORK* work, std::int32_t object, orvek::NJS_VECTOR* out);
void gkEne19_SetObjPos(ORVEK_ENEMY_WORK* work, std::int32_t object, const orvek::NJS_VECTOR* position);

// ---- Brains (en19_brains.cpp) ----
void gkEne19_Brain0(ORVEK_ENEMY_WORK* work);
void gkEne19_Brain1(ORVEK_ENEMY_WORK* work);
void gkEne19_Brain2(ORVEK_ENEMY_WORK* work);

// ---- Attacks, player sequences, damage and effects (en19_combat.cpp) ----
void gkEne19_DmgCheck(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e);
std::int32_t gkEne19_CheckDmgLvl0(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e);
std::int32_t gkEne19_CheckDmgLvl1(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e);
std::int32_t gkEne19_CheckDmgLvl2(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e);
void gkEne19_ClawAttack(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e, std::int32_t side);
void gkEne19_SpecialAttack(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e, std::uint32_t count);
void gkEne19_LowAttack(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e, std::int32_t mirrored);
void gkEne19_RushAttack(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e, std::int32_t rush, std::uint32_t count);
std::int32_t gkEne19_CheckClawReach(ORVEK_ENEMY_WORK* work, std::int32_t side, float margin, std::int32_t* angle);
std::int32_t gkEne19_CheckCapsule(const orvek::NJS_VECTOR* point, float margin, const ORVEK_EN19_CAPSULE* capsule);
std::int32_t gkEne19_DamagePlayer(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player, ORVEK_EN19_EXP0* e,
                                  std::int32_t mode);
void gkEne_PlyActionMain(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e);
std::int32_t gkEne19_SetPlyAction(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player, ORVEK_EN19_EXP0* e,
                                  std::int32_t row);
void gkEne19_SetPlyHitEffect(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e, std::int32_t joint, std::int32_t side);
void gkEne19_SetDamageEffect(ORVEK_ENEMY_WORK* work, std::int32_t part, std::int32_t kind,
                             const orvek::NJS_VECTOR* direction);
void gkEne19_PlaySound(ORVEK_ENEMY_WORK* work, ORVEK_EN19_EXP0* e);
std::int32_t gkEne19_SetEffectTb(ORVEK_ENEMY_WORK* work, std::uint32_t id, const void* record,
                                 const orvek::NJS_VECTOR* position, ORVEK_ENEMY_WORK* link, std::int32_t value);
// The ground-dust effect's per-tick routine; the argument is the work.
std::int32_t gkEne19_RandomGroundPoint(void* work, orvek::NJS_VECTOR* unused);

// The family's constant tables, for the checks.
const action_table::ActionRecord* orvek_en19_actions();  // 50 records
const ORVEK_EN19_PLAYER_ROW* orvek_en19_player_rows();  // 17 rows

}  // namespace en19

using en19::gkEne19;
using en19::gkEne19_Init;
using en19::gkEne19_Control;
using en19::gkEne19_Stop;
using en19::gkEne19_EventMode;
using en19::gkEne19_ActionSearch;
using en19::gkEne19_SetAction;
using en19::gkEne19_ActionMain;
using en19::gkEne19_SearchPlayer;
using en19::gkEne19_PushOutEllipse;
using en19::gkEne19_LookAt;
using en19::gkEne19_CalcFixOffset;
using en19::gkEne19_CalcModel;
using en19::gkEne19_ResetParts;
using en19::gkEne19_GetJointMatrix;
using en19::gkEne19_GetJointPos;
using en19::gkEne19_GetObjPos;
using en19::gkEne19_SetObjPos;
using en19::gkEne19_Brain0;
using en19::gkEne19_Brain1;
using en19::gkEne19_Brain2;
using en19::gkEne19_DmgCheck;
using en19::gkEne19_CheckDmgLvl0;
using en19::gkEne19_CheckDmgLvl1;
using en19::gkEne19_CheckDmgLvl2;
using en19::gkEne19_ClawAttack;
using en19::gkEne19_SpecialAttack;
using en19::gkEne19_LowAttack;
using en19::gkEne19_RushAttack;
using en19::gkEne19_CheckClawReach;
using en19::gkEne19_CheckCapsule;
using en19::gkEne19_DamagePlayer;
using en19::gkEne_PlyActionMain;
using en19::gkEne19_SetPlyAction;
using en19::gkEne19_SetPlyHitEffect;
using en19::gkEne19_SetDamageEffect;
using en19::gkEne19_PlaySound;
using en19::gkEne19_SetEffectTb;
using en19::gkEne19_RandomGroundPoint;
using en19::orvek_en19_actions;
using en19::orvek_en19_player_rows;
