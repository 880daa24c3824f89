#pragma once
// ORVEK_ZONZON_SERVICES: the table of the shared enemy routines (the console
// game's zonzon routines). They do not use a work's table: they reach the
// world through the one process-wide binding orvek_zonzon_set_services /
// orvek_zonzon_get_services, which the passes set to the current world's
// table. World::install_services fills it; slots that name another table's
// slot hold the same entry, copied in the same installation.
//
// A null slot is a service that does not exist (yet): the routines report
// through slot 0 and go on with the neutral result named below.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "bridge/orvek_wall.h"
#include "enemies/enemy_records.h"
#include "enemies/enemy_table.h"
#include "world/collision_wall.h"

struct ORVEK_ENEMY_PLAYER;

struct ORVEK_ZONZON_SERVICES {
  // 0: files the text among the world's enemy gaps (as ORVEK_ENEMY_SERVICES 0).
  void (*report)(const char* text);
  // 1: never filled.
  void (*unused_1)();
  // 2: stores a routine in dispatch slot id of the world; ids of 100 and more are ignored.
  void (*set_dispatch_slot)(std::int32_t id, ORVEK_ENEMY_ROUTINE routine);
  // 3: starts an effect from a 48-byte request, linked to the owner; the slot, unbound: -1.
  std::int32_t (*gkSetEffectTb)(const void* request, const orvek::NJS_VECTOR* point, ORVEK_ENEMY_REF link,
                                std::int32_t extra);
  // 4: writes chosen fields of an effect slot from a 64-byte request.
  void (*effect_slot_write)(std::int32_t slot, const void* request);
  // 5: removes that work's arrow effects.
  void (*gkEne_EraseArrow)(ORVEK_ENEMY_WORK* work, std::int32_t arrow);
  // 6: starts a particle set; the first slot, unbound: -1.
  std::int32_t (*gkSetEffParticle)(ORVEK_ENEMY_REF link, std::int32_t value, const orvek::NJS_VECTOR* p1,
                                   const orvek::NJS_VECTOR* p2, std::uint32_t colour, std::int32_t type);
  // 7: starts a particle set, second form; the first slot, unbound: -1.
  std::int32_t (*gkSetEffParticleMk2)(ORVEK_ENEMY_REF link, std::int32_t value, const orvek::NJS_VECTOR* p1,
                                      const orvek::NJS_VECTOR* p2, std::uint32_t a, std::uint32_t b,
                                      std::int32_t type);
  // 8: position and angles of node n after the object window; each output may be null; ok.
  std::int32_t (*node_pose)(ORVEK_ENEMY_WORK* work, std::int32_t node, orvek::NJS_VECTOR* position,
                            std::int32_t* angles);
  // 9: the texture list of the work's model; unbound: null.
  const void* (*model_texture_list)(ORVEK_ENEMY_WORK* work);
  // 10: the texture list of model k of the work's model row; unbound: null.
  const void* (*model_row_texture_list)(ORVEK_ENEMY_WORK* work, std::int32_t k);
  // 11: 1 with the hit point when the segment meets a round wall; unbound: 0.
  std::int32_t (*line_hits_round_walls)(const orvek::NJS_VECTOR* from, const orvek::NJS_VECTOR* to,
                                        orvek::NJS_VECTOR* hit);
  // 12: sets or clears the work's flg 0x20000 from the areas under it.
  void (*floor_trigger_check)(ORVEK_ENEMY_WORK* work);
  // 13, 14: never filled.
  void (*unused_13)();
  void (*unused_14)();
  // 15: the world's player status bits; 0 without a world.
  std::uint32_t (*player_status_bits)();
  // 16: calls the world's game hook; without world or hook: the code.
  std::int32_t (*game_hook)(std::int32_t code, std::int32_t a, std::int32_t b);
  // 17: queues a controller vibration (code, value); without a world: the code.
  std::int32_t (*vibration)(std::int32_t code, std::int32_t value);
  // 18: plays a voice line.
  void (*voice)(std::int32_t voice);
  // 19: an enemy sound request with extra word 0.
  void (*enemy_se)(std::int32_t enemy, const orvek::NJS_VECTOR* point, std::int32_t sound);
  // 20: 1 while that sound plays for the owner; unbound: 0.
  std::int32_t (*enemy_se_playing)(std::int32_t sound, std::int32_t owner);
  // 21: the player's way (the direction the last damage came from); unbound: 0.
  std::int32_t (*weapon_status)();
  // 22: the player's body capsule; ok.
  std::int32_t (*player_joint_pair)(ORVEK_ENEMY_CAPSULE* out);
  // 23: answers 0 and does nothing, whatever the arguments.
  std::int32_t (*answers_zero_23)(...);
  // 24: the number of the player's joint matrices; unbound: 0.
  std::int32_t (*player_joint_count)();
  // 25: sets the sub-event state (number, points may be null).
  void (*subevent_set)(std::int32_t number, const orvek::NJS_VECTOR* p1, const orvek::NJS_VECTOR* p2);
  // 26: reads the sub-event state; each output may be null; always 1.
  std::int32_t (*subevent_get)(std::int32_t* number, orvek::NJS_VECTOR* p1, orvek::NJS_VECTOR* p2);
  // 27: a player node matrix; ok.
  std::int32_t (*player_node_matrix)(std::int32_t node, float* matrix);
  // 28: reads the player state; ok.
  std::int32_t (*player_get)(ORVEK_ENEMY_PLAYER* state);
  // 29: writes the player state back.
  void (*player_set)(const ORVEK_ENEMY_PLAYER* state);
  // 30: 1 when the sphere touches the capsule; unbound: 0.
  std::int32_t (*sphere_hits_capsule)(const orvek::NJS_VECTOR* centre, float radius, const orvek::NJS_VECTOR* p1,
                                      const orvek::NJS_VECTOR* p2, float radius2);
  // 31: refreshes the wall cache from the world's walls; its length.
  std::int32_t (*wall_cache_refresh)();
  // 32: wall cache entry i in the packed form; ok (0 past the cache, out untouched).
  std::int32_t (*wall_cache_read)(std::int32_t i, orvek::CompactWall* out);
  // 33: the world's default wall height; unbound: 0.
  float (*default_wall_height)();
  // 34: refreshes the floor cache; its length.
  std::int32_t (*floor_cache_refresh)();
  // 35: floor cache entry i; ok (0 past the cache, out untouched).
  std::int32_t (*floor_cache_read)(std::int32_t i, ORVEK_WALL* out);
  // 36: refreshes the area cache; its length.
  std::int32_t (*area_cache_refresh)();
  // 37: area cache entry i; ok (0 past the cache, out untouched).
  std::int32_t (*area_cache_read)(std::int32_t i, ORVEK_WALL* out);
  // 38: the live high-water count of the enemy table; unbound: 0.
  std::int32_t (*table_count)();
  // 39: the work of a table slot, null past slot 127; unbound: null.
  ORVEK_ENEMY_WORK* (*table_work)(std::int32_t slot);
  // 40: answers 0 and does nothing, whatever the arguments.
  std::int32_t (*answers_zero_40)(...);
  // 41: the player's 36-byte push summary; ok (0 without a player state).
  std::int32_t (*player_push_summary)(void* summary);
  // 42: ORs bits into the player's flag word.
  void (*player_flag_or)(std::uint32_t bits);
};

static_assert(sizeof(ORVEK_ZONZON_SERVICES) == 43 * 8);
static_assert(offsetof(ORVEK_ZONZON_SERVICES, set_dispatch_slot) == 2 * 8);
static_assert(offsetof(ORVEK_ZONZON_SERVICES, floor_trigger_check) == 12 * 8);
static_assert(offsetof(ORVEK_ZONZON_SERVICES, sphere_hits_capsule) == 30 * 8);
static_assert(offsetof(ORVEK_ZONZON_SERVICES, wall_cache_refresh) == 31 * 8);
static_assert(offsetof(ORVEK_ZONZON_SERVICES, table_count) == 38 * 8);
static_assert(offsetof(ORVEK_ZONZON_SERVICES, player_flag_or) == 42 * 8);
