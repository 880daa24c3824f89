#pragma once
// The shared routines that show blood bursts, sprays, drips and pools at hit
// joints, flying flesh pieces, meat chunks, fire and acid, and remove bolts
// stuck in a work. They never create effects themselves: they fill compact
// effect requests for the shared table's effect service, add particles, and
// fill a started effect's extra fields. The target of a blood routine is a
// work or, through a reference with the player flag, the player.
//
// Random numbers come from the work's random service, or from the console
// generator directly when the work has none; the draws are made in a fixed
// order so replays and two-player games stay in step.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_records.h"
#include "enemies/enemy_work.h"

// The request handed to the effect service with a position (or none), an
// owner and a joint. Fields a routine does not name stay 0.
struct ORVEK_EFFECT_SET {
  std::uint32_t flags;  // 0x1 set; 0x80 follows the owner's joint
  std::int32_t id;
  std::int32_t type;
  std::int32_t param;   // the blood colour index where a routine sets it
  float position[3];    // used when no position is handed over
  float scale[3];
  std::int32_t ax;
  std::int32_t ay;
};
static_assert(sizeof(ORVEK_EFFECT_SET) == 48);
static_assert(offsetof(ORVEK_EFFECT_SET, scale) == 28);

// The extra fields of a started effect, written by mask: 0x1 flags, 0x2 the
// texture list, 0x4 the variant word, 0x8 the direction, 0x10 two counters,
// 0x20 ct3, 0x40 the water height, 0x80 shp_ct, 0x100 mode1.
struct ORVEK_EFFECT_FIELDS {
  std::uint32_t mask;
  std::uint32_t flags;
  const void* texture_list;
  std::int32_t variant;
  float direction[3];
  std::int32_t counter[2];
  std::int32_t ct3;
  float water_height;
  float shp_ct;
  std::int32_t mode1;
  std::int32_t spare[2];
};
static_assert(sizeof(ORVEK_EFFECT_FIELDS) == 64);
static_assert(offsetof(ORVEK_EFFECT_FIELDS, variant) == 16);
static_assert(offsetof(ORVEK_EFFECT_FIELDS, counter) == 32);
static_assert(offsetof(ORVEK_EFFECT_FIELDS, shp_ct) == 48);
static_assert(offsetof(ORVEK_EFFECT_FIELDS, mode1) == 52);

// Joint tables are one 32-byte row per joint of an 18-joint body (joint to
// hang on, offset x, y, z in that joint's frame, x and y range, base scale,
// shape word); a joint past them takes the routine's no-table path.
inline constexpr std::int32_t kEnemyJointTableRows = 18;

// Blood at the target's hit joint from a joint table (or from the hit
// position without one), then the type's splash.
void gkEne_SetBloodBody(ORVEK_ENEMY_REF owner, ORVEK_ENEMY_WORK* target, std::int32_t type, const void* joint_table);
void gkEne_SetBlood(ORVEK_ENEMY_WORK* work, std::uint8_t type, const void* joint_table);
void gkEne_SetBloodPlayer(std::uint8_t type, const void* joint_table);
// The splash of a type (0 to 11) at a position; types 3, 6, 7, 8, 10 and 11
// set the position's z to 0.
void gkEne_SetBlood2Body(ORVEK_ENEMY_REF owner, ORVEK_ENEMY_WORK* target, std::int32_t type,
                         orvek::NJS_VECTOR* position, std::int32_t angle);
void gkEne_SetBlood2(ORVEK_ENEMY_WORK* work, std::uint8_t type, orvek::NJS_VECTOR* position, std::int16_t angle);
void gkEne_SetBlood2Player(std::uint8_t type, orvek::NJS_VECTOR* position, std::int16_t angle);
// A blood pool (effect 370) owned by the work at a joint, or at a world
// position for joint -1.
void gkEne_SetBlood3(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* position,
                     const orvek::NJS_VECTOR* direction, std::int32_t size, std::int32_t word, std::int32_t type,
                     std::int32_t variant);
// Blood pools by pattern (0 to 3).
void gkEne_SetBlood4(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* position, std::int32_t word,
                     std::int32_t pattern);
// Particles against the hit direction, then a splash; the count is the
// word's high half, the splash type its low byte.
void gkEne_SetBloodSpray(ORVEK_ENEMY_WORK* work, std::int32_t word, std::int32_t joint,
                         const orvek::NJS_VECTOR* position);
void gkEne_SetBloodEffect4(const orvek::NJS_VECTOR* position, const orvek::NJS_VECTOR* direction,
                           std::int32_t colour, std::int32_t count, std::int32_t type);
// Particles and a splash at the target's hit joint.
void gkEne_SetHitBloodEffect(ORVEK_ENEMY_REF owner, std::int32_t count, std::int32_t type);
void gkEne_SetHitBloodEffectLocal(ORVEK_ENEMY_REF owner, std::int32_t type);
// A burst (effect 297) along the hit direction at a joint of the owner.
void gkEne_SetBloodEffectBurst(ORVEK_ENEMY_REF owner, std::int32_t type, std::int32_t joint,
                               const orvek::NJS_VECTOR* position, std::int32_t local);
// Four blood effects (301) at a joint, a point or the work, aimed along the
// hit direction.
void gkEne_SetBloodEffect(ORVEK_ENEMY_WORK* work, std::int32_t type, std::int32_t joint,
                          const orvek::NJS_VECTOR* point);
// The model's joints ranked by distance from `joint` (joint 0 and the joint
// itself last); the number ranked, or -1 (more than 42 objects, a missing
// count or matrix).
std::int32_t gkEne_SortJointsByDistance(ORVEK_ENEMY_WORK* work, std::int32_t joint, std::int32_t* ranking);
// Drips at a joint and its 2 nearest joints (5 for kind 2, which then counts
// as kind 1).
void gkEne_SetBloodDrip(ORVEK_ENEMY_WORK* work, std::int32_t joint, const void* drip_table, std::int32_t kind);
// Blood at a joint and its 3 nearest joints; 0, or -1 when the ranking fails.
std::int32_t gkEne_SetSanEffect(ORVEK_ENEMY_WORK* work, std::int32_t joint, const void* joint_table);
// count meat chunks of the work's blood type at its hit position, of a
// random scale or of the given one.
void gkEne_SetMinceEffect(ORVEK_ENEMY_WORK* work, std::int32_t type, std::int32_t count);
void gkEne_SetMinceEffect2(ORVEK_ENEMY_WORK* work, std::int32_t type, float scale, std::int32_t count);
// One flesh piece (effect 362), and count of them along the hit direction.
void gkEne_SetNikuhenEffect(ORVEK_ENEMY_WORK* work, std::int32_t type, const orvek::NJS_VECTOR* position,
                            const orvek::NJS_VECTOR* direction, std::int32_t word);
void gkEne_SetNikuhenEffect2(ORVEK_ENEMY_WORK* work, std::int32_t type, const orvek::NJS_VECTOR* position,
                             std::int32_t count, std::int32_t word);
// Fire (effect 252) at a joint of the owner.
void gkEne_SetFireEffectBody(ORVEK_ENEMY_REF owner, std::int32_t joint, const orvek::NJS_VECTOR* position, float scale,
                             std::int32_t ct0);
void gkEne_SetFireEffect(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* position, float scale,
                         std::int32_t ct0);
// Acid (effect 298 type 20) at a joint of the work (a negative joint: at the
// position).
void gkEne_SetAcidEffect(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* position, float scale);
// Removes the bolts stuck in the work.
void gkEne_EraseArrow(ORVEK_ENEMY_WORK* work, std::int32_t word);
