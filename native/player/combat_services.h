#pragma once
// ORVEK_COMBAT_SERVICES: everything the weapon code may do to the world. A
// context word, then 29 slots; every slot takes the context as its first
// argument. The combat state (combat_original.h) binds it for an armed
// character; the world binds its own forms for a single call (flying shots,
// scripted gun fire and cases, the nearest-target search). A null slot is a
// service the caller does not offer: the weapon routine reports the text its
// caller names through slot 0 and goes on with the unbound result below.
#include <cstddef>
#include <cstdint>

#include "player/combat_records.h"

struct ORVEK_ENEMY_TABLE;

struct ORVEK_COMBAT_SERVICES {
  // The context handed back to every slot.
  void* context = nullptr;
  // 0: keeps the text among the caller's reports.
  void (*report)(void* context, const char* text) = nullptr;
  // 1: bullets in the current weapon (16 bits, -1 infinite); unbound 0.
  std::int32_t (*check_bullet)(void* context) = nullptr;
  // 2: takes one bullet; non-zero while one was taken; unbound 0.
  std::int32_t (*count_bullet)(void* context) = nullptr;
  // 3: reloads from matching ammunition; non-zero when done; unbound 0.
  std::int32_t (*search_bullet)(void* context) = nullptr;
  // 4: event flag n of bank 1 is set; unbound 0.
  std::int32_t (*test_flag)(void* context, std::uint32_t n) = nullptr;
  // 5: sets event flag n of bank 1.
  void (*set_flag)(void* context, std::uint32_t n) = nullptr;
  // 6: ors bits into the weapon status word (0x1: the weapon model is drawn).
  void (*status_set)(void* context, std::uint32_t bits) = nullptr;
  // 7: clears bits of the weapon status word.
  void (*status_clear)(void* context, std::uint32_t bits) = nullptr;
  // 8: the enemy table; unbound null.
  ORVEK_ENEMY_TABLE* (*enemy_table)(void* context) = nullptr;
  // 9: sweeps a sphere along the line through the room walls with the flags;
  // the distance travelled into *distance, the wall into *hit (either may be
  // null); non-zero on a hit; unbound 0.
  std::int32_t (*sweep_walls)(void* context, const ORVEK_CB_LINE* line, std::uint32_t flags, float* distance,
                              ORVEK_CB_WALL_HIT* hit) = nullptr;
  // 10: non-zero when the capsule touches a room wall of the flags; unbound 0.
  std::int32_t (*check_wall_capsule)(void* context, const ORVEK_CB_CAPSULE* capsule, std::uint32_t flags) = nullptr;
  // 11: non-zero when the line meets water; the meeting point into out; unbound 0.
  std::int32_t (*line_water)(void* context, const ORVEK_CB_LINE* line, ORVEK_CB_VEC* out) = nullptr;
  // 12: non-zero when the point lies in water; unbound 0.
  std::int32_t (*point_water)(void* context, const ORVEK_CB_VEC* point) = nullptr;
  // 13: an explosion of the radius at the point (flying shots only).
  void (*explosion)(void* context, const ORVEK_CB_VEC* point, float radius) = nullptr;
  // 14: sets a room object's mode flag (object, value) (flying shots only).
  void (*object_mode_flag)(void* context, std::int32_t object, std::int32_t value) = nullptr;
  // 15: clears attribute bit 0x1 of the wall (flying shots only).
  void (*clear_wall_flag)(void* context, std::int32_t wall) = nullptr;
  // 16: starts an effect; its slot, unbound -1.
  std::int32_t (*set_effect)(void* context, const ORVEK_CB_EFFECT* request) = nullptr;
  // 17: releases an effect slot (0, slot) (flying shots only).
  void (*release_effect)(void* context, std::int32_t zero, std::int32_t slot) = nullptr;
  // 18: a gun spark at the point along the direction with the two colour
  // words and the spark kind; its effect slot, unbound -1.
  std::int32_t (*gun_spark)(void* context, const ORVEK_CB_VEC* point, const ORVEK_CB_VEC* direction,
                            std::uint32_t colour, std::uint32_t colour2, std::int32_t kind) = nullptr;
  // 19: the water splash of a shot (gkSetGunSplash).
  void (*gun_splash)(void* context, const ORVEK_CB_VEC* dir, const ORVEK_CB_VEC* pos, std::int32_t type,
                     std::int32_t weapon, std::int32_t angle) = nullptr;
  // 20: the water splash pair at the point (angle, size class, scales).
  void (*water_splash)(void* context, const ORVEK_CB_VEC* point, std::int32_t angle, std::int32_t size_class,
                       float sx, float sy, float sz) = nullptr;
  // 21: numbered effect 108 (variant, size); no caller binds it.
  void (*effect_108)(void* context, std::int32_t variant, float size) = nullptr;
  // 22: sets the muzzle light.
  void (*muzzle_light)(void* context, const ORVEK_CB_LIGHT* light) = nullptr;
  // 23: the weapon's sound at the position.
  void (*weapon_sound)(void* context, const ORVEK_CB_VEC* position, std::int32_t sound, std::int32_t variant) = nullptr;
  // 24: a vibration request (kind, pattern).
  void (*vibration)(void* context, std::int32_t kind, std::int32_t pattern) = nullptr;
  // 25: the footstep sound of the floor at (x, z).
  void (*footstep)(void* context, std::int32_t ignored, float x, float z) = nullptr;
  // 26: key `key` of one node (control index) of a player motion: three
  // words into out; non-zero when found; unbound 0.
  std::int32_t (*motion_key)(void* context, std::int32_t motion, std::int32_t control, std::int32_t key,
                             std::uint32_t* out) = nullptr;
  // 27: sets the player's motion (motion, frame, mode, interpolation, rate).
  void (*set_motion)(void* context, std::uint32_t motion, std::int32_t frame, std::uint32_t mode,
                     std::uint32_t interpolation, std::int32_t rate) = nullptr;
  // 28: the world matrix of a weapon model node; non-zero when found; unbound 0.
  std::int32_t (*weapon_matrix)(void* context, const ORVEK_CB_WEAPON_OBJECT* object, std::uint32_t node,
                                float* matrix) = nullptr;
};

static_assert(sizeof(ORVEK_COMBAT_SERVICES) == 240);
static_assert(offsetof(ORVEK_COMBAT_SERVICES, report) == 8);
static_assert(offsetof(ORVEK_COMBAT_SERVICES, enemy_table) == 9 * 8);
static_assert(offsetof(ORVEK_COMBAT_SERVICES, sweep_walls) == 10 * 8);
static_assert(offsetof(ORVEK_COMBAT_SERVICES, set_effect) == 17 * 8);
static_assert(offsetof(ORVEK_COMBAT_SERVICES, gun_spark) == 19 * 8);
static_assert(offsetof(ORVEK_COMBAT_SERVICES, muzzle_light) == 23 * 8);
static_assert(offsetof(ORVEK_COMBAT_SERVICES, weapon_sound) == 24 * 8);
static_assert(offsetof(ORVEK_COMBAT_SERVICES, weapon_matrix) == 29 * 8);

namespace orvek {

// Slot 0 of a services block with its context; nothing for a null block,
// an empty slot or a null text.
inline void combat_report(const ORVEK_COMBAT_SERVICES* services, const char* text) {
  if (services && services->report && text) services->report(services->context, text);
}

}  // namespace orvek
