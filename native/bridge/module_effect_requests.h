#pragma once
// The effect-request services of the enemy modules: they copy the module's
// arguments into the global EF, build a request from its words 0 to 12 and
// start it on the current world, unlinked or linked to the player, a room
// figure or an enemy-table slot; some give the new effect the texture list
// of the caller's model, and the adapters call the particle, blood, fire,
// splash and spark routines with converted arguments.
//
// Results are the effect slot, negative when no effect started. A link work
// that is neither a room figure nor a live enemy of the table starts nothing
// and files "gkSetEffectTb: Linkwork ohne ene[]-Platz (<module>)".
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_work.h"

// ---- Global EF to request, unlinked ----
// EF id, flg, type, position, scale and y angle; request word 13 := 0.
std::int32_t effect_request_simple(std::int32_t id, std::uint32_t flg, std::int32_t type,
                                   const orvek::NJS_VECTOR* position, const orvek::NJS_VECTOR* scale, std::int32_t ay);
// EF id, type, flg, position and scale; the angles stay as the global EF has them.
std::int32_t effect_request_plain(std::int32_t id, std::int32_t type, std::uint32_t flg,
                                  const orvek::NJS_VECTOR* position, const orvek::NJS_VECTOR* scale);
std::int32_t effect_request_en24(std::int32_t id, std::int32_t type, std::uint32_t flg,
                                 const orvek::NJS_VECTOR* position, const orvek::NJS_VECTOR* scale, std::int32_t ax,
                                 std::int32_t ay);
// The type only with a non-zero type flag; request word 13 := value.
std::int32_t effect_request_en05(std::int32_t id, std::int32_t type, std::uint32_t flg,
                                 const orvek::NJS_VECTOR* position, const orvek::NJS_VECTOR* scale,
                                 std::int32_t value, std::int32_t type_flag);
// Effect 256 with flg 1 and one scale value for all three axes.
std::int32_t effect_request_256(std::int32_t ignored, std::int32_t type, const orvek::NJS_VECTOR* position,
                                float scale);
// Ten record words chosen by bits: 0 id, 1 type, 2 flg, 5 word 4, 3 position, 4 scale.
std::int32_t effect_request_flags2(std::uint32_t bits, const void* record);

// ---- Through the world's linking request ----
// Eleven record words chosen by bits 0 to 8: id, flg, type, word 4,
// position, scale x, y, z, y angle.
std::int32_t effect_request_flags(const void* record, std::uint32_t bits, ORVEK_ENEMY_WORK* link,
                                  const orvek::NJS_VECTOR* link_point, std::int32_t value);
std::int32_t effect_request_270(ORVEK_ENEMY_WORK* link);  // the laser sight on the work
// The 40-byte record {u16 id, u32 flg, u16 type, u8 word 3, position, scale, y angle}.
std::int32_t effect_request_en11(const void* record, ORVEK_ENEMY_WORK* link);

// ---- Per-module linking requests ----
// Thirteen record words chosen by bits 0 to 10: flg, id, type, word 4, word 3,
// position, scale x, y, z, x angle, y angle; value is request word 13.
std::int32_t gkSetEffectTb_en19(std::uint32_t bits, const void* record, const orvek::NJS_VECTOR* link_point,
                                ORVEK_ENEMY_WORK* link, std::int32_t value);
// Twelve words {flg, id, type, word 4, position, scale, x angle, y angle},
// passed on through slot 16 of the bound en19 table.
std::int32_t gkSetEffectTb_en15(std::uint32_t bits, const void* record, const orvek::NJS_VECTOR* link_point,
                                ORVEK_ENEMY_WORK* link, std::int32_t value);
// {flg, id, type, position, scale, y angle}.
std::int32_t gkSetEffectTb_en26(const void* record, const orvek::NJS_VECTOR* link_point, ORVEK_ENEMY_WORK* link,
                                std::int32_t value);
// {flg, id, type, position, scale, x angle, y angle, word 4, bits}: the x angle
// with bit 0, word 4 with bit 1. The player flag links player 1.
std::int32_t gkSetEffectTb_en22(const void* record, const orvek::NJS_VECTOR* link_point, ORVEK_ENEMY_WORK* link,
                                std::int32_t player_flag, std::int32_t value);

// en05 slot 7: a water splash at the point with three sizes, at the work's
// height and heading; 0 without a world, a work or a point.
std::uint8_t water_splash_en05(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t type, float x,
                               float y, float z);

// ---- Textured effects ----
// The texture list of the work's model and the texture into an existing slot.
void effect_request_textured(std::int32_t slot, ORVEK_ENEMY_WORK* work, std::int32_t texture);
std::int32_t effect_request_textured_en21(ORVEK_ENEMY_WORK* work, std::int32_t id, std::int32_t type,
                                          const orvek::NJS_VECTOR* position, const std::int32_t* ax,
                                          const std::int32_t* ay, std::int32_t texture);
// Three effects 369 scattered around the point, each drawing x, z and its
// size from the console generator.
std::int32_t effect_scatter_369(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t value);

// ---- Adapters ----
std::int32_t gkEff_SetPtcl1_scatter(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t value);
std::int32_t gkEff_SetPtcl2_adapter(std::int32_t ignored, const orvek::NJS_VECTOR* point, const void* parameters);
std::int32_t gkEff_SetPtcl2V_adapter(const orvek::NJS_VECTOR* point, orvek::NJS_VECTOR* velocity, std::int32_t value);
void fire_effect_adapter(std::int32_t a, const orvek::NJS_VECTOR* point, float x, std::int32_t b);
void gkEne_SetBlood2Player_adapter(std::int32_t type, orvek::NJS_VECTOR* position, std::int32_t angle);
std::int32_t world_set_point_and_blood(std::int32_t a, std::int32_t b, const orvek::NJS_VECTOR* point,
                                       std::int32_t c, const orvek::NJS_VECTOR* vector);
void gkSetGunSplash_adapter(const orvek::NJS_VECTOR* a, const orvek::NJS_VECTOR* b, std::int32_t p, std::int32_t q,
                            std::int32_t r);
std::int32_t gkSetWaterSplash2_adapter(const orvek::NJS_VECTOR* point, std::int32_t type, float x, float y, float z);
std::int32_t gun_spark_adapter(const orvek::NJS_VECTOR* a, const orvek::NJS_VECTOR* b, std::int32_t x,
                               std::int32_t y, std::int32_t z);
