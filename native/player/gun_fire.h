#pragma once
// The effects of a shot: the muzzle light, the pad vibration, the two muzzle
// flashes of WpnEffTab placed at the firing joint and the weapon's extras
// (a linked flash for the handguns, weapon 11's blast, weapon 21's probe),
// launcher projectiles and the small water effects. All of them only build
// effect requests for the effect slot (16) of the combat work.
#include <cstdint>

#include "player/combat_work.h"

namespace orvek {

// The firing gun of a scripted gun fire: its action and aim flags, its light
// slot and the world matrix of the firing joint.
struct GunFireRecord {
  std::uint32_t act_flg = 0;  // 0x40000000: the pad-driven player's gun
  std::uint32_t aim_flg = 0;
  std::uint32_t lgt_no = 0;
  float matrix[16] = {};
};

// One shot's gun fire effects from `joint` (9, or 13 with left 1 for the
// second gun); yaw is the shot's.
void gkSetGunFire(ORVEK_COMBAT_WORK* work, std::int32_t weapon, std::int32_t joint, std::int32_t left,
                  std::int32_t yaw);

// The world's event gun fire: gkSetGunFire on a temporary work holding the
// gun's words and its joint matrix. Without a gun or with a joint outside
// 0..63 it reports "gkSetGunFire owP[jno]".
void set_gun_fire_from_nodes(const WeaponTableBlock* tables, const ORVEK_COMBAT_SERVICES* services,
                             ORVEK_COMBAT_SYS* sys, const GunFireRecord* gun, std::int32_t weapon,
                             std::int32_t joint, std::int32_t left, std::int32_t yaw);

// One unlinked request of the record with the vector as its extra vector.
void gkSetProjectile(ORVEK_COMBAT_WORK* work, const WpnEffRecord& record, const NJS_VECTOR& vector);
// A launcher's projectiles placed from the muzzle along the aim (the aim
// routine's shot of weapons 10, 14 to 20).
void place_launcher_projectile(ORVEK_COMBAT_WORK* work);
// Weapon 18's projectile in first person, from the head.
void place_scope_projectile(ORVEK_COMBAT_WORK* work);

// A water request (the first 40 bytes of a request) with global mode 1.
void gkSetWaterEffect(ORVEK_COMBAT_WORK* work, const ORVEK_CB_EFFECT& water);
// Numbered effect 108 at the size: variant 15 on a floor with attribute
// bit 0x10, else 19.
void gkSetSplash108(ORVEK_COMBAT_WORK* work, float size);
// Effect 108 of a turning step in water.
void gkTurnSplash(ORVEK_COMBAT_WORK* work);

// The request of a WpnEffTab record: its ten words, then nothing else set.
ORVEK_CB_EFFECT request_of(const WpnEffRecord& record);
// The record's words back from a request's first 40 bytes.
void store_record(WpnEffRecord& record, const ORVEK_CB_EFFECT& request);

}  // namespace orvek
