#pragma once
// Which enemy a shot, a blade or a flying object hits, where, and how much
// damage it adds to the enemy's damage record (dam[64], djnt_no, the hit
// position, direction and weapon, dmflg's range band), which the enemy's own
// code reads and clears on its next pass.
#include <cstdint>

#include "assets/vector.h"
#include "player/combat_work.h"

struct ORVEK_ENEMY_WORK;
struct ORVEK_ENEMY_TABLE;

namespace orvek {

// Resolves one shot against the enemy table, the walls and the water:
// damage to the nearest enemy hit (every one on the ray for a piercing
// weapon), else a water splash or a wall spark. 1 when an enemy was hit.
std::int32_t gkCheckShotAtari(ORVEK_COMBAT_WORK* work, ORVEK_GA_WORK* shot);

// The shot on a temporary combat work built from the two blocks and the
// system record; 0 without a record or memory.
std::int32_t resolve_shot_record(const WeaponTableBlock* tables, const ORVEK_COMBAT_SERVICES* services,
                                 ORVEK_COMBAT_SYS* sys, ORVEK_GA_WORK* shot);

// The work's shot record filled from the weapon's entry and a firing joint
// (9 the right hand, 13 the left) with pitch aim_ax and the yaw; gkSetShot
// uses joint 9 and ay and does not resolve, gkSetShotFromJoint stores the
// yaw as shot_ay (shot_az 0) and resolves.
ORVEK_GA_WORK* gkSetShotFromJoint(ORVEK_COMBAT_WORK* work, std::int32_t weapon, std::int32_t joint, std::int32_t yaw);
void gkSetShot(ORVEK_COMBAT_WORK* work, ORVEK_GA_WORK* shot, std::int32_t weapon);

// The nearest capsule-list entry the shot capsule touches: its jnt_a (and
// the hit point), or -1.
std::int32_t gkCheckCapCol2Capsule(ORVEK_COMBAT_WORK* work, ORVEK_ENEMY_WORK* enemy, const ORVEK_CB_CAPSULE& shot,
                                   NJS_VECTOR& point);

// Damage of weapon column `column` to joint `joint` by the range band of the
// distance.
void gkAddShotDamage(ORVEK_COMBAT_WORK* work, ORVEK_ENEMY_WORK* enemy, std::int32_t joint, std::int32_t column,
                     float distance);

// The joint (1 and up) nearest to the point; 0 when none can be read. The
// hit variant reports unreadable joints through the fly services.
std::int32_t gkSearchNearJoint(ORVEK_ENEMY_WORK* enemy, const NJS_VECTOR& point);
std::int32_t gkSearchHitJoint(ORVEK_ENEMY_WORK* enemy, const NJS_VECTOR& point, const ORVEK_FLY_SERVICES* services);

// The blade of one knife pass.
struct KnifeRecord {
  std::uint32_t aim_flg = 0;
  std::int32_t weapon = 0;
  float radius = 0;
  std::int32_t pitch = 0;
  std::int32_t yaw = 0;
  NJS_VECTOR blade{};      // the blade point
  NJS_VECTOR direction{};  // from the wrist to the blade point
  NJS_VECTOR wrist{};      // joint 8
};
void gkCheckKnifeAtari(ORVEK_COMBAT_WORK* work, const KnifeRecord& knife);

// The flying object against the first min(count, 128) enemies but `skip`:
// every one it touches is damaged; the index of the last, or -1.
std::int32_t gkCheckFlyAtari(ORVEK_ENEMY_TABLE* table, const ORVEK_FLY_SHOT* object, std::int32_t skip,
                             const ORVEK_FLY_SERVICES* services);
// Bow damage (half the hit points) to every enemy the bow affects.
void gkSetBowDamage(ORVEK_ENEMY_TABLE* table, const ORVEK_FLY_SERVICES* services);

// The shot record in the world's order and back.
ORVEK_GA_WORK shot_from_fly(const ORVEK_FLY_SHOT& shot);
ORVEK_FLY_SHOT fly_from_shot(const ORVEK_GA_WORK& shot);

// Whether a spark may be made at the wall: attribute 0x100 walls only with
// st_flg 0x1, or with 0x200 when none of their group bytes is the room's.
bool wall_takes_spark(ORVEK_COMBAT_WORK* work, const ORVEK_CB_WALL_HIT& wall);

}  // namespace orvek
