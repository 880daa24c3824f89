#pragma once
// The enemy-01 family's damage check: the first phase of its frame turns the
// hits the weapon code recorded on the work (per-object damage, hit joint,
// hit direction, weapon number and bands) into damage through the shared
// combat-table routine, books it on the body parts and decides the reaction:
// bleed only, flinch, stagger, fall down a stair, lose a leg or the head,
// or bite back. A reaction is written as the mode bytes (mode0 3 = hurt,
// mode2 picks the damage state).
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"
#include "enemies/zonzon_hits.h"

// A weapon's row: w0 flags, w1 reaction below the threshold, w2 read by the
// damage states, w3 reaction at the threshold, w4 read by the hit blood.
struct EN01_WPN_DAMAGE_ROW {
  std::int32_t w[5];
};
static_assert(sizeof(EN01_WPN_DAMAGE_ROW) == 20);

// One group of a motion-change row: the mode word (-1 keeps the modes), the
// flag and- and or-masks, the new motion (-1 none) and the upper body's,
// root flag, start frame (16.16), blend and frame step.
struct EN01_CHG_GROUP {
  std::int32_t mode;
  std::uint32_t and_mask;
  std::uint32_t or_mask;
  std::int32_t motion;
  std::int32_t upper_motion;
  std::int32_t root;
  std::int32_t start;
  std::int32_t blend;
  std::int32_t mtn_add;
};

// A motion-change row: motion, frame window (inclusive) and the groups for a
// hit from the front and from behind. A motion of -1 ends the table.
struct EN01_CHG_ROW {
  std::int32_t motion;
  std::int32_t first;
  std::int32_t last;
  EN01_CHG_GROUP front;
  EN01_CHG_GROUP back;
};
static_assert(sizeof(EN01_CHG_ROW) == 84);

inline constexpr std::int32_t kEn01WeaponRows = 22;
extern const EN01_WPN_DAMAGE_ROW En01_WpnDamageTbl[kEn01WeaponRows];
extern const ORVEK_COMBAT_WEAPON_ROW CombWepTbl[21];
extern const ORVEK_COMBAT_OBJECT_ROW CombJointTbl[18];
extern const EN01_CHG_ROW chg_mtn_tbl[28];

// The row of weapon n in a bound weapon damage table; a number past the
// table's rows reads as a row of zeros (no reaction).
const EN01_WPN_DAMAGE_ROW& orvek_en01_weapon_row(const EN01_WPN_DAMAGE_ROW* table, std::int32_t n);

void gkEne01_DmgCheck(ORVEK_ENEMY_WORK* work);
void gkEne01_DmgCheckType00(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne01_DmgModeJumpCheck(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne01_CheckExpHead(ORVEK_ENEMY_WORK* work);
