#pragma once
// The shared routines through which enemy families turn weapon hits into
// damage, test their attacks against the player's body, record where a blow
// landed, keep bodies from overlapping and read the player's struggle input.
// They reach the world only through the work's table and the bound shared
// table, and report a missing service as every shared routine does.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_records.h"
#include "enemies/enemy_work.h"

// One weapon row of a combat table: threshold, the strengths added under the
// near, middle and far distance bands (dmflg 0x10, 0x20, 0x40), the
// accumulation time in frames and the bonus percent.
struct ORVEK_COMBAT_WEAPON_ROW {
  std::int32_t threshold;
  std::int32_t strength[3];
  std::int32_t time;
  std::int32_t bonus;
};
static_assert(sizeof(ORVEK_COMBAT_WEAPON_ROW) == 24);

// One object row of a combat table: bit 0 of `flags` keeps hits on the
// object from accumulating strength; `percent` is its extra damage.
struct ORVEK_COMBAT_OBJECT_ROW {
  std::uint32_t flags;
  std::int32_t percent;
};
static_assert(sizeof(ORVEK_COMBAT_OBJECT_ROW) == 8);

// The row counts the callback form assumes for tables handed over without
// them: the smallest combat tables the families carry.
inline constexpr std::int32_t kCombatWeaponRows = 21;
inline constexpr std::int32_t kCombatObjectRows = 18;

// This frame's damage of the work: dm_sum and the dmflg bits 0x1, 0x4, 0x8.
// A weapon number or an object outside its table reads a row of zeros.
void orvek_enemy_calc_damage(ORVEK_ENEMY_WORK* work, const ORVEK_COMBAT_WEAPON_ROW* rows, std::int32_t row_count,
                             const ORVEK_COMBAT_OBJECT_ROW* objects, std::int32_t object_count);
// The callback form: tables of kCombatWeaponRows and kCombatObjectRows rows.
void gkEne_CalcDamage(ORVEK_ENEMY_WORK* work, const void* weapon_rows, const void* object_rows);

// 1 when the sphere touches the player's capsule and a player joint lies
// strictly within the radius; the nearest such joint becomes the player's hit.
std::int32_t gkEne_HitCheckPlayer(const orvek::NJS_VECTOR* centre, float radius);
// Records a blow at the point on the player or on the work, at the nearest
// joint other than the first and the last.
void gkEne_HitPlayerJoint(ORVEK_ENEMY_REF owner, const orvek::NJS_VECTOR* point);
// 1 with `out` = the world position of the work's joint; 0 after a report.
std::int32_t gkEne_GetJointPos(ORVEK_ENEMY_WORK* work, std::int32_t joint, orvek::NJS_VECTOR* out);
// The player's hit fields (joint, direction, position); 0 after a report.
std::int32_t gkEne_GetPlayerHit(std::int32_t* joint, orvek::NJS_VECTOR* direction, orvek::NJS_VECTOR* position);
// Writes the player's hit fields; 1, or 0 after a report.
std::int32_t gkEne_PutPlayerHit(std::int32_t joint, const orvek::NJS_VECTOR* direction,
                                const orvek::NJS_VECTOR* position);
// Moves the work out of every other solid body it overlaps, each overlap
// resolved from the centre the work had on entry (the last one decides).
// Coincident centres leave the work where it is and mark nothing.
void gkEne_PushCheck(ORVEK_ENEMY_WORK* work);
// 7 for buttons and a direction held, 3 buttons only, 4 direction only, else 0.
std::int32_t gkEne_GetStruggleInput(ORVEK_ENEMY_WORK* work);
