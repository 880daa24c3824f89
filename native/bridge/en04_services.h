#pragma once
// ORVEK_EN04_SERVICES: the process-wide table of the enemy-04 family, bound
// with orvek_en04_set_services together with the world's mode word. Several
// slots hold the same entries as ORVEK_EN01_CALLBACKS or
// ORVEK_ZONZON_SERVICES slots, copied in the same installation; the entries
// act on whatever world is current when they are called.
//
// A null slot is a service that does not exist (yet): the family reports it
// and goes on with the neutral result named below.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "bridge/orvek_wall.h"
#include "enemies/enemy_records.h"
#include "enemies/enemy_work.h"

struct ORVEK_EN04_SERVICES {
  // 0: refreshes the current world's floor cache; its length, without a world 0.
  std::int32_t (*floor_cache_refresh)();
  // 1: floor cache entry i of the current world; ok.
  std::int32_t (*floor_cache_read)(std::int32_t i, ORVEK_WALL* out);
  // 2: the stair area ahead of the work (ORVEK_EN01_CALLBACKS 7).
  std::int32_t (*stair_area_ahead)(ORVEK_ENEMY_WORK* work, float distance, ORVEK_WALL* out, std::int32_t* index);
  // 3: 1 after stepping along the route when both points lie in route zones, else 0.
  std::int32_t (*route_step)(const orvek::NJS_VECTOR* from, const orvek::NJS_VECTOR* to, orvek::NJS_VECTOR* out);
  // 4: the wall type met by the extended wall check from `from` (gkEne_CheckStepWallType); unbound: 0.
  std::int32_t (*gkEne_CheckStepWallType)(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point,
                                          const orvek::NJS_VECTOR* from, orvek::NJS_VECTOR* out, float radius,
                                          float height);
  // 5: this frame's damage (ORVEK_EN01_CALLBACKS 6).
  void (*gkEne_CalcDamage)(ORVEK_ENEMY_WORK* work, const void* weapon_rows, const void* object_rows);
  // 6: the first word of a weapon table row (ORVEK_EN01_CALLBACKS 8).
  std::int32_t (*weapon_word)(std::int32_t weapon, std::uint32_t* out);
  // 7: the colour override of the work's model (ORVEK_EN01_CALLBACKS 4).
  void (*model_colour)(ORVEK_ENEMY_WORK* work, std::uint32_t colour);
  // 8: position and angles of node n (ORVEK_EN01_CALLBACKS 22).
  std::int32_t (*node_pose)(ORVEK_ENEMY_WORK* work, std::int32_t node, orvek::NJS_VECTOR* position,
                            std::int32_t* angles);
  // 9: sets one component of node n's position (as ORVEK_EN01_CALLBACKS 24).
  void (*node_set_position)(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t component, float value);
  // 10: sets one angle component of node n (ORVEK_EN01_CALLBACKS 41).
  void (*node_set_angle)(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t component, std::int32_t value);
  // 11: blood at the work's hit joint (ORVEK_EN01_CALLBACKS 12).
  void (*gkEne_SetBlood)(ORVEK_ENEMY_WORK* work, std::int32_t type, const void* joint_table);
  // 12: blood of a kind at a point, the point passed unchanged (gkEne_SetBlood2).
  void (*gkEne_SetBlood2)(ORVEK_ENEMY_WORK* work, std::int32_t type, orvek::NJS_VECTOR* position, std::int32_t angle);
  // 13: blood on the player (gkEne_SetBloodPlayer, type cut to a byte).
  void (*gkEne_SetBloodPlayer)(std::int32_t type, const void* joint_table);
  // 14: blood of a kind on the player (gkEne_SetBlood2Player, type cut to a byte).
  void (*gkEne_SetBlood2Player)(std::int32_t type, orvek::NJS_VECTOR* position, std::int32_t angle);
  // 15: drips at a joint and its nearest joints (gkEne_SetBloodDrip).
  void (*gkEne_SetBloodDrip)(ORVEK_ENEMY_WORK* work, std::int32_t joint, const void* drip_table, std::int32_t kind);
  // 16: blood at a joint and its nearest joints (ORVEK_EN01_CALLBACKS 33).
  std::int32_t (*gkEne_SetSanEffect)(ORVEK_ENEMY_WORK* work, std::int32_t joint, const void* joint_table);
  // 17: flesh pieces (ORVEK_EN01_CALLBACKS 15).
  void (*gkEne_SetNikuhenEffect2)(ORVEK_ENEMY_WORK* work, std::int32_t type, const orvek::NJS_VECTOR* position,
                                  std::int32_t count, std::int32_t word);
  // 18: a blood pool linked to the work (ORVEK_EN01_CALLBACKS 19).
  std::int32_t (*blood_pool)(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t angle,
                             const void* pool_table, std::int32_t type);
  // 19: records a blow at the point on the player (gkEne_HitPlayerJoint).
  void (*hit_player_joint)(const orvek::NJS_VECTOR* point);
  // 20: sets the sub-event state (ORVEK_ZONZON_SERVICES 25).
  void (*subevent_set)(std::int32_t number, const orvek::NJS_VECTOR* p1, const orvek::NJS_VECTOR* p2);
  // 21: reads the sub-event state (ORVEK_ZONZON_SERVICES 26).
  std::int32_t (*subevent_get)(std::int32_t* number, orvek::NJS_VECTOR* p1, orvek::NJS_VECTOR* p2);
  // 22: the player's body capsule (ORVEK_EN01_CALLBACKS 10).
  std::int32_t (*player_joint_pair)(ORVEK_ENEMY_CAPSULE* out);
  // 23: sets a player control node override component.
  void (*player_control_node_set)(std::int32_t control, std::int32_t component, float value);
  // 24: queues a write into the player's extension floats (ORVEK_EN01_CALLBACKS 49).
  void (*player_extension_float)(std::uint32_t offset, float value);
  // 25: calls the world's game hook (ORVEK_EN01_CALLBACKS 51).
  std::int32_t (*game_hook)(std::int32_t code, std::int32_t a, std::int32_t b);
  // 26: one more than the highest room object index; none: 0.
  std::int32_t (*room_object_count)();
  // 27: reads a room object (36-byte record); ok.
  std::int32_t (*room_object_read)(std::int32_t object, void* record);
  // 28: writes a room object (36-byte record).
  void (*room_object_write)(std::int32_t object, const void* record);
  // 29: the word the host mirrors into the world each tick; always 1.
  std::int32_t (*host_word)(std::uint32_t* out);
  // 30: the player's displacement by a node push offset; ok.
  std::int32_t (*player_node_push_offset)(std::int32_t count, std::int32_t index, orvek::NJS_VECTOR* out);
};

static_assert(sizeof(ORVEK_EN04_SERVICES) == 31 * 8);
static_assert(offsetof(ORVEK_EN04_SERVICES, gkEne_CheckStepWallType) == 4 * 8);
static_assert(offsetof(ORVEK_EN04_SERVICES, hit_player_joint) == 19 * 8);
static_assert(offsetof(ORVEK_EN04_SERVICES, player_node_push_offset) == 30 * 8);

// The one table of the process.
extern ORVEK_EN04_SERVICES orvek_en04_services;
