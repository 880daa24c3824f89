#pragma once
// The shared enemy routines (the console game's zonzon sources) that the
// bridge's service tables hand to the families directly: damage, blood,
// flesh, fire and acid effects, the step-wall test and the player hit.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_records.h"
#include "enemies/enemy_work.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_walls.h"

// count meat chunks of the work's blood type at its hit position.
void gkEne_SetMinceEffect(ORVEK_ENEMY_WORK* work, std::int32_t type, std::int32_t count);
// Particles of a blood colour (0 to 3), then effect 5, at the position.
void gkEne_SetBloodEffect4(const orvek::NJS_VECTOR* position, const orvek::NJS_VECTOR* direction,
                           std::int32_t colour, std::int32_t count, std::int32_t type);
// Effect 297 along the hit direction at a joint of the owner.
void gkEne_SetBloodEffectBurst(ORVEK_ENEMY_REF owner, std::int32_t type, std::int32_t joint,
                               const orvek::NJS_VECTOR* position, std::int32_t local);
// Effect 252 at a joint of the work.
void gkEne_SetFireEffect(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* position, float scale,
                         std::int32_t ct0);
// Effect 298 at a joint of the work (a negative joint: at the position).
void gkEne_SetAcidEffect(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* position, float scale);
// Blood at the work's hit joint from a joint table of 32-byte rows.
void gkEne_SetBlood(ORVEK_ENEMY_WORK* work, std::uint8_t type, const void* joint_table);
// The same on the player.
void gkEne_SetBloodPlayer(std::uint8_t type, const void* joint_table);
// Blood of a type at a position.
void gkEne_SetBlood2(ORVEK_ENEMY_WORK* work, std::uint8_t type, orvek::NJS_VECTOR* position, std::int16_t angle);
// The same on the player.
void gkEne_SetBlood2Player(std::uint8_t type, orvek::NJS_VECTOR* position, std::int16_t angle);
// Effect 370 owned by the work.
void gkEne_SetBlood3(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* position,
                     const orvek::NJS_VECTOR* direction, std::int32_t size, std::int32_t word, std::int32_t type,
                     std::int32_t variant);
// Blood pools by pattern (0 to 3).
void gkEne_SetBlood4(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* position, std::int32_t word,
                     std::int32_t pattern);
// Drips at a joint and its nearest joints.
void gkEne_SetBloodDrip(ORVEK_ENEMY_WORK* work, std::int32_t joint, const void* drip_table, std::int32_t kind);
// Blood at a joint and its nearest joints.
void gkEne_SetJointBlood(ORVEK_ENEMY_WORK* work, std::int32_t joint, const void* joint_table);
// One flesh piece (effect 362).
void gkEne_SetNikuhenEffect(ORVEK_ENEMY_WORK* work, std::int32_t type, const orvek::NJS_VECTOR* position,
                            const orvek::NJS_VECTOR* direction, std::int32_t word);
// count flesh pieces along the hit direction.
void gkEne_SetNikuhenEffect2(ORVEK_ENEMY_WORK* work, std::int32_t type, const orvek::NJS_VECTOR* position,
                             std::int32_t count, std::int32_t word);
// Non-zero when the point lies in front of a body facing `angle`.
std::int32_t gkEne01_IsInFront(const orvek::NJS_VECTOR* point, std::int32_t angle);
