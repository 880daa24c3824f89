#pragma once
// Enemy family 29: a tentacle rooted in one place of the room. It turns
// toward the player and lashes when the player comes within reach of its
// segments, knocking the player away; it flinches and dies. Five child works
// of the enemy table (id 29, type 8) cover its body and hand their hits on
// to it, and a mobile wall follows its base so that the player cannot walk
// through it. Its motions are actions of a sorted table (action_table.h);
// types 1 and 3 play the same brain's actions shifted by 5.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES and
// the module table bound with orvek_en29_set_services; every missing slot,
// record or refused lookup is reported through slot 0 of the work's table
// and the step goes on without it. Nothing here throws.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "enemies/action_table.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

struct ORVEK_EN29_LINK {
  ORVEK_EN29_LINK* next;
  ORVEK_EN29_LINK* prev;
};

// One child of the tentacle: the work and the two joints and the radius of
// its hit capsule.
struct ORVEK_EN29_CHILD {
  ORVEK_EN29_LINK link;
  ORVEK_ENEMY_WORK* child;
  std::int32_t joint0, joint1;
  float radius;
  std::uint32_t spare;
};

// The family's record (exp0), 560 bytes from the allocation service at most.
struct ORVEK_EN29_EXP0 {
  ORVEK_EN29_LINK child_list;
  ORVEK_EN29_CHILD child_node[5];
  std::uint32_t flags;        // see the kEn29* bits
  std::int32_t last_mode0;
  std::int32_t brain_state, brain_step;
  std::int32_t wait;
  std::int32_t stun;
  float target[3];
  std::int32_t face_diff;
  std::int32_t snd_joint;
  std::int32_t pitch, heading;
  std::int32_t reach_joint, reach_joint2;
  float reach_r, reach_r2;
  std::int32_t hit_part;
  std::int32_t dmg_class;     // 0 none, 1 normal, 2 critical, 3 dead
  std::int32_t eff_wait;
  std::int32_t shadow;        // -1 none
  std::int32_t hit_tab;       // mobile wall, -1 none
  std::int32_t wall_joint;
  std::uint32_t ply_flg;      // 0x1 the player is pushed away
  std::int32_t ply_phase;
  float push[3];
  std::int32_t push_ang;
  action_table::ActionBlock action;
  action_table::ActionSaved saved;
  const action_table::ActionRecord* act_tbl;
  std::int32_t act_count_max;  // records in act_tbl (40)
  std::int32_t hit_tab_alloc;
};

inline constexpr std::uint32_t EN29_EXP0 = 560;
static_assert(sizeof(ORVEK_EN29_EXP0) <= EN29_EXP0);

inline constexpr std::uint32_t kEn29TargetPlayer = 0x1;
inline constexpr std::uint32_t kEn29Frozen = 0x10;
inline constexpr std::uint32_t kEn29PlayerDown = 0x20;
inline constexpr std::uint32_t kEn29Started = 0x40;
inline constexpr std::uint32_t kEn29InReach = 0x200;
inline constexpr std::uint32_t kEn29SideA = 0x400;
inline constexpr std::uint32_t kEn29SideB = 0x800;

namespace en29 {

// Dispatch slot 29.
void gkEne29(ORVEK_ENEMY_WORK* work);
void gkEne29_Init(ORVEK_ENEMY_WORK* work);
void gkEne29_Control(ORVEK_ENEMY_WORK* work);
void gkEne29_EventMode(ORVEK_ENEMY_WORK* work);
void gkEne29_Brain0(ORVEK_ENEMY_WORK* work, ORVEK_EN29_EXP0* e);
void gkEne29_Brain2(ORVEK_ENEMY_WORK* work, ORVEK_EN29_EXP0* e);
const action_table::ActionRecord* gkEne29_ActionSearch(ORVEK_ENEMY_WORK* work, const ORVEK_EN29_EXP0* e,
                                                       std::int32_t from, std::int32_t to);
void gkEne29_SetAction(ORVEK_ENEMY_WORK* work, ORVEK_EN29_EXP0* e, std::int32_t action, std::int32_t bound,
                       std::int32_t shift);
void gkEne29_SearchPlayer(ORVEK_ENEMY_WORK* work, ORVEK_EN29_EXP0* e);
std::int32_t gkEne29_CheckTentacleHit(ORVEK_ENEMY_WORK* work, ORVEK_EN29_EXP0* e);
void gkEne29_HitPlayer(ORVEK_ENEMY_WORK* work, ORVEK_EN29_EXP0* e);
void gkEne29_PlyActionMain(ORVEK_ENEMY_WORK* work, ORVEK_EN29_EXP0* e);
void gkEne29_CollectChildHits(ORVEK_ENEMY_WORK* work, ORVEK_EN29_EXP0* e);
void gkEne29_DmgCheck(ORVEK_ENEMY_WORK* work, ORVEK_EN29_EXP0* e);
void gkEne29_SetDamageEffect(ORVEK_ENEMY_WORK* work, std::int32_t effect);
void gkEne29_CalcModel(ORVEK_ENEMY_WORK* work, ORVEK_EN29_EXP0* e);
void gkEne29_SetHitTabFlag(ORVEK_ENEMY_WORK* work, ORVEK_EN29_EXP0* e, std::uint32_t keep, std::uint32_t set);
void gkEne29_CallSE(ORVEK_ENEMY_WORK* work, ORVEK_EN29_EXP0* e, std::int32_t sound);
std::int32_t gkEne29_SetEffectTb(ORVEK_ENEMY_WORK* work, std::uint32_t bits, const void* record,
                                 const orvek::NJS_VECTOR* position, ORVEK_ENEMY_WORK* link, std::int32_t value);
std::int32_t gkEne29_GetJointPos(ORVEK_ENEMY_WORK* work, std::int32_t joint, orvek::NJS_VECTOR* out);

// The family's action table (40 records), for the checks.
const action_table::ActionRecord* orvek_en29_actions();

}  // namespace en29

using en29::gkEne29;
using en29::gkEne29_ActionSearch;
using en29::gkEne29_Brain0;
using en29::gkEne29_Brain2;
using en29::gkEne29_CalcModel;
using en29::gkEne29_CallSE;
using en29::gkEne29_CheckTentacleHit;
using en29::gkEne29_CollectChildHits;
using en29::gkEne29_Control;
using en29::gkEne29_DmgCheck;
using en29::gkEne29_EventMode;
using en29::gkEne29_GetJointPos;
using en29::gkEne29_HitPlayer;
using en29::gkEne29_Init;
using en29::gkEne29_PlyActionMain;
using en29::gkEne29_SearchPlayer;
using en29::gkEne29_SetAction;
using en29::gkEne29_SetDamageEffect;
using en29::gkEne29_SetEffectTb;
using en29::gkEne29_SetHitTabFlag;
using en29::orvek_en29_actions;
