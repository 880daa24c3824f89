#pragma once
// ORVEK_EN01_CALLBACKS: the process-wide table of the enemy-01 family (its
// main work, upper body and child parts). en01 code reaches it through the
// `callbacks` field of the bound ORVEK_EN01_CONTEXT. World::install_services
// fills it for the world current then; it is never cleared, and its entries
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

struct ORVEK_ENEMY_PLAYER;

struct ORVEK_EN01_CALLBACKS {
  // 0: creates and registers a child enemy of the work (a, b unused); the child, unbound: null.
  ORVEK_ENEMY_WORK* (*create_child)(ORVEK_ENEMY_WORK* work, std::int32_t a, std::int32_t b);
  // 1: installs the en01 child routine of that id into the world's dispatch table.
  void (*gkEne_SetCallFunc)(std::int32_t child_id);
  // 2: binds the work to model k of the source's model row.
  void (*enemy_bind_model_slot)(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* source, std::int32_t k);
  // 3: never filled.
  void (*unused_3)();
  // 4: sets the colour override (0xAARRGGBB) of the work's model record.
  void (*model_colour)(ORVEK_ENEMY_WORK* work, std::uint32_t colour);
  // 5: moves the work's object window 8 nodes up (1) or back (0).
  void (*object_window_shift)(ORVEK_ENEMY_WORK* work, std::int32_t up);
  // 6: this frame's damage of the work from its weapon and object rows (gkEne_CalcDamage).
  void (*gkEne_CalcDamage)(ORVEK_ENEMY_WORK* work, const void* weapon_rows, const void* object_rows);
  // 7: the stair area ahead of the work and its index; ok.
  std::int32_t (*stair_area_ahead)(ORVEK_ENEMY_WORK* work, float distance, ORVEK_WALL* out, std::int32_t* index);
  // 8: the first word of weapon table row n (0 to 22); ok.
  std::int32_t (*weapon_word)(std::int32_t weapon, std::uint32_t* out);
  // 9: the player's way (the direction the last damage came from); ok.
  std::int32_t (*player_weapon_status)(std::uint32_t* out);
  // 10: the player's body capsule (nodes 4 and 0, radius 2.5); ok.
  std::int32_t (*player_joint_pair)(ORVEK_ENEMY_CAPSULE* out);
  // 11: does nothing.
  void (*link_blood)(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* vector, float scale);
  // 12: blood at the work's hit joint (gkEne_SetBlood, type cut to a byte).
  void (*gkEne_SetBlood)(ORVEK_ENEMY_WORK* work, std::int32_t type, const void* joint_table);
  // 13: blood of a kind at a point (gkEne_SetBlood2 with a copy of the point).
  void (*gkEne_SetBlood2)(ORVEK_ENEMY_WORK* work, std::int32_t type, const orvek::NJS_VECTOR* position,
                          std::int32_t angle);
  // 14: blood pools by pattern (gkEne_SetBlood4).
  void (*gkEne_SetBlood4)(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* position,
                          std::int32_t word, std::int32_t pattern);
  // 15: flesh pieces along the hit direction (gkEne_SetNikuhenEffect2).
  void (*gkEne_SetNikuhenEffect2)(ORVEK_ENEMY_WORK* work, std::int32_t type, const orvek::NJS_VECTOR* position,
                                  std::int32_t count, std::int32_t word);
  // 16: one flesh piece (gkEne_SetNikuhenEffect).
  void (*gkEne_SetNikuhenEffect)(ORVEK_ENEMY_WORK* work, std::int32_t type, const orvek::NJS_VECTOR* position,
                                 const orvek::NJS_VECTOR* direction, std::int32_t word);
  // 17: a blood drop effect (gkEne_SetBlood3).
  void (*gkEne_SetBlood3)(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* position,
                          const orvek::NJS_VECTOR* direction, std::int32_t size, std::int32_t word,
                          std::int32_t type, std::int32_t variant);
  // 18: a ground effect under the work; its result byte, unbound: 0.
  std::uint8_t (*ground_effect)(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t a, float x,
                                std::int32_t b, std::int32_t c);
  // 19: a blood pool of a type from a pool parameter table, linked to the work; 1 when one was set, unbound: 0.
  std::int32_t (*blood_pool)(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t angle,
                             const void* pool_table, std::int32_t type);
  // 20: starts an effect from a 36-byte request; the slot, unbound: -1.
  std::int32_t (*gkSetEffectTb)(const void* request, const orvek::NJS_VECTOR* point, ORVEK_ENEMY_WORK* link,
                                std::int32_t extra);
  // 21: writes chosen fields of an effect slot from a 76-byte request.
  void (*effect_slot_write2)(std::int32_t slot, std::uint32_t flags, const void* request);
  // 22: position and angles of node n after the object window; each output may be null; ok.
  std::int32_t (*node_pose)(ORVEK_ENEMY_WORK* work, std::int32_t node, orvek::NJS_VECTOR* position,
                            std::int32_t* angles);
  // 23: sets x and z of node n's position to 0.
  void (*node_clear_xz)(ORVEK_ENEMY_WORK* work, std::int32_t node);
  // 24: sets one component (0 x, 1 y, 2 z) of node n's position.
  void (*node_set_position)(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t component, float value);
  // 25: the first route zone holding the point; none: 255.
  std::int32_t (*zone_of_point)(const orvek::NJS_VECTOR* point);
  // 26: the next route zone from from toward to, its centre in out; none: 255.
  std::int32_t (*route_next_zone)(const orvek::NJS_VECTOR* from, const orvek::NJS_VECTOR* to,
                                  orvek::NJS_VECTOR* out);
  // 27: whether the point lies in the view cone, with the heading in out; ok.
  std::int32_t (*view_cone_angle)(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t angle,
                                  std::int32_t half_width, std::int32_t* out);
  // 28: slot 29 without an output; 0/1.
  std::int32_t (*floor_find_shape2_test)(const orvek::NJS_VECTOR* point, std::int32_t floor, std::int32_t kind,
                                         std::int32_t group);
  // 29: the shape-2 floor record at the point; 0/1.
  std::int32_t (*floor_find_shape2)(const orvek::NJS_VECTOR* point, std::int32_t floor, std::int32_t kind,
                                    std::int32_t group, ORVEK_WALL* out);
  // 30: the shape-3 floor record at x, z; 0/1.
  std::int32_t (*floor_find_shape3)(std::int32_t floor, float x, float z, ORVEK_WALL* out);
  // 31: whether the point lies in the room's water; unbound: 0.
  std::uint8_t (*gkCheckWater)(const orvek::NJS_VECTOR* point);
  // 32: 1 with the hit point when the segment meets a round wall; unbound: 0.
  std::int32_t (*line_hits_round_walls)(const orvek::NJS_VECTOR* from, const orvek::NJS_VECTOR* to,
                                        orvek::NJS_VECTOR* hit);
  // 33: blood at a joint and its three nearest joints (gkEne_SetSanEffect); -1 when the joints cannot be ranked.
  std::int32_t (*gkEne_SetSanEffect)(ORVEK_ENEMY_WORK* work, std::int32_t joint, const void* joint_table);
  // 34: how far the end of a node chain moved since the previous pose.
  void (*gkCalcFixOffset)(ORVEK_ENEMY_WORK* work, const std::uint8_t* chain, const orvek::NJS_VECTOR* offset,
                          orvek::NJS_VECTOR* out);
  // 35: a 16.16 frame rescaled from a clip of old_count frames to one of new_count (map_motion_frame).
  std::int32_t (*map_motion_frame)(std::int32_t old_count, std::int32_t new_count, std::int32_t frame);
  // 36: applies a motion's root translation at a frame.
  void (*gkEne_GetTranslateMtn)(ORVEK_ENEMY_WORK* work, std::int32_t variant, std::int32_t frame);
  // 37: moves the work by its speed along its facing plus the offset.
  void (*gkAddSpeed)(ORVEK_ENEMY_WORK* work, std::int32_t angle_offset);
  // 38: rewrites the player's event state; ok.
  std::int32_t (*player_event_state)(ORVEK_ENEMY_WORK* ignored, std::int32_t aim);
  // 39: the player's displacement after a wall-checked move; ok.
  std::int32_t (*player_push_offset)(ORVEK_ENEMY_WORK* owner, const orvek::NJS_VECTOR* position,
                                     std::int32_t angle, const float* offset, orvek::NJS_VECTOR* out);
  // 40: one angle component of node n; unbound: 0.
  std::int32_t (*node_angle)(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t component);
  // 41: sets one angle component of node n.
  void (*node_set_angle)(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t component, std::int32_t value);
  // 42: the wall touched at a point; 0/1.
  std::int32_t (*wall_hit_compact)(const orvek::NJS_VECTOR* point, std::uint32_t flags, float radius, float height,
                                   ORVEK_WALL* out);
  // 43: the wall touched, the point pushed out and the heading mirrored; 0/1.
  std::int32_t (*wall_hit_reflect)(orvek::NJS_VECTOR* point, std::uint32_t flags, float radius, float height,
                                   std::int32_t* angle, ORVEK_WALL* out);
  // 44: overwrites the matrix of joint n; ok.
  std::int32_t (*joint_matrix_copy)(ORVEK_ENEMY_WORK* work, std::int32_t joint, const float* matrix);
  // 45: ORs bits into the flag word of joint n.
  void (*joint_flags_or)(ORVEK_ENEMY_WORK* work, std::int32_t joint, std::uint32_t bits);
  // 46: the work's own matrix; 0 for no work.
  std::int32_t (*work_matrix)(ORVEK_ENEMY_WORK* work, float* matrix);
  // 47: links the work to the player (1) or releases it (0); always 1.
  std::int32_t (*link_to_player)(ORVEK_ENEMY_WORK* work, std::int32_t on);
  // 48: player 1's world matrix; ok.
  std::int32_t (*player_matrix)(float* matrix);
  // 49: queues a write into the player's extension floats.
  void (*player_extension_float)(std::uint32_t offset, float value);
  // 50: clears a player control node override.
  void (*player_control_node_clear)(std::int32_t control);
  // 51: calls the world's game hook; without world or hook: the code.
  std::int32_t (*game_hook)(std::int32_t code, std::int32_t a, std::int32_t b);
  // 52: runs the player's motion step; unbound: 0.
  std::int32_t (*player_set_motion)(ORVEK_ENEMY_PLAYER* state, std::int32_t step);
};

static_assert(sizeof(ORVEK_EN01_CALLBACKS) == 53 * 8);
static_assert(offsetof(ORVEK_EN01_CALLBACKS, gkEne_CalcDamage) == 6 * 8);
static_assert(offsetof(ORVEK_EN01_CALLBACKS, link_blood) == 11 * 8);
static_assert(offsetof(ORVEK_EN01_CALLBACKS, gkEne_SetSanEffect) == 33 * 8);
static_assert(offsetof(ORVEK_EN01_CALLBACKS, map_motion_frame) == 35 * 8);
static_assert(offsetof(ORVEK_EN01_CALLBACKS, player_set_motion) == 52 * 8);

// The one table of the process.
extern ORVEK_EN01_CALLBACKS orvek_en01_callbacks;
