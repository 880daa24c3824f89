#pragma once
// ORVEK_ENEMY_SERVICES: the table every enemy work points to (its `svc`).
// Carried-over enemy routines reach random numbers, collision, sound,
// motion, models, effects, event flags, the player and the world's lists
// through these slots and nothing else. The table lives in the World of the
// current room; World::install_services fills it, and every service works on
// the world that is current when it is called.
//
// A null slot is a service that does not exist (yet): callers test the slot,
// report through slot 0 and go on with the neutral result named below.
// Results marked ok are 1 on success and 0 otherwise; angles are 16-bit
// units of 65536 per turn; matrices are 16 floats, row vectors, translation
// in row 3.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "bridge/orvek_wall.h"
#include "enemies/enemy_records.h"
#include "enemies/enemy_table.h"

struct ORVEK_ENEMY_PLAYER;
struct ORVEK_ENEMY_SERVICES;

struct ORVEK_ENEMY_SERVICES {
  // 0: files the text among the world's enemy gaps.
  void (*report)(const char* text);
  // 1: the next number of the console game's random generator; unbound: 0.
  std::int32_t (*random)();
  // 2: 1 when a body at the point touches a wall; unbound: 0.
  std::int32_t (*wall_in_way)(const orvek::NJS_VECTOR* point, std::uint32_t flags, float radius, float height);
  // 3: moves the work's body from the from-point toward the probe against the walls, pushing the
  // probe out of them; the hit bits, unbound: 0.
  std::uint8_t (*work_move_to)(ORVEK_ENEMY_WORK* work, orvek::NJS_VECTOR* probe, const orvek::NJS_VECTOR* from,
                               float size1, float size2, std::int32_t ignored);
  // 4: sets or clears the work's flg 0x20000 from the areas under it.
  void (*floor_trigger_check)(ORVEK_ENEMY_WORK* work);
  // 5: line test against the walls (variants 1, 2, 3); to is shortened to the hit and normal gets the hit
  // face's normal; 1 on a hit, unbound: 0.
  std::int32_t (*gkCollisionCheckLine)(std::int32_t variant, const orvek::NJS_VECTOR* from, orvek::NJS_VECTOR* to,
                                       orvek::NJS_VECTOR* normal, std::uint32_t a, std::int32_t b, ORVEK_WALL* wall,
                                       std::int32_t* wall_number);
  // 6: the ground height under the point; unbound: 0.
  float (*ground_position)(const orvek::NJS_VECTOR* point);
  // 7: the floor level the height falls in; unbound: 0.
  std::int32_t (*floor_level)(float height);
  // 8: the room's floor height j (0 to 31), 0.0 for other j; unbound: 0.
  float (*floor_height)(std::int32_t j);
  // 9: the normal of the face the world's last line check hit; always 1.
  std::int32_t (*last_line_normal)(orvek::NJS_VECTOR* out);
  // 10: never filled.
  void (*unused_10)();
  // 11: 1 when the sphere touches the capsule (p1, p2, radius2); unbound: 0.
  std::int32_t (*sphere_hits_capsule)(const orvek::NJS_VECTOR* centre, float radius, const orvek::NJS_VECTOR* p1,
                                      const orvek::NJS_VECTOR* p2, float radius2);
  // 12: never filled.
  void (*unused_12)();
  // 13: marks a stair area and its partner as in use (on 1) or free (on 0).
  void (*gkSetUseKaidanFlag)(std::int32_t area, std::int32_t on);
  // 14: the enemy 03 body collision step; 1 when a wall was touched, unbound: 0.
  std::int32_t (*gkEne03_Collision)(ORVEK_ENEMY_WORK* work);
  // 15: an enemy sound request at the point.
  void (*enemy_se)(std::int32_t enemy, const orvek::NJS_VECTOR* point, std::int32_t sound);
  // 16: the same with an extra word.
  void (*enemy_se_ex)(std::int32_t enemy, const orvek::NJS_VECTOR* point, std::int32_t sound, std::int32_t extra);
  // 17: 1 while that sound plays for the owner; unbound: 0.
  std::int32_t (*enemy_se_playing)(std::int32_t sound, std::int32_t owner);
  // 18: plays a voice line of the player or of the partner.
  void (*voice)(std::int32_t voice);
  // 19: plays a system sound word (bit 31 set).
  void (*CallSystemSeBasic)(std::uint32_t code);
  // 20: the nodes of the work's model after its object window; unbound: 0.
  std::int32_t (*object_count)(ORVEK_ENEMY_WORK* work);
  // 21: the frame count of motion n of the work's motion set; unbound: 0.
  std::int32_t (*motion_frames)(ORVEK_ENEMY_WORK* work, std::int32_t motion);
  // 22: the channels of the first key table of motion n; unbound: 0.
  std::int32_t (*motion_channels)(ORVEK_ENEMY_WORK* work, std::int32_t motion);
  // 23: plays the work's current motion one step; 0 running, -1 wrapped; unbound: 0.
  std::int32_t (*gkSetMotion)(ORVEK_ENEMY_WORK* work, std::int32_t step, std::int32_t mode);
  // 24: computes the work's joint matrices.
  void (*gkCalcModel)(ORVEK_ENEMY_WORK* work);
  // 25: the matrix of the node a model control maps to; ok.
  std::int32_t (*control_matrix)(ORVEK_ENEMY_WORK* work, std::int32_t control, float* matrix);
  // 26: a point through that matrix; ok.
  std::int32_t (*control_point)(ORVEK_ENEMY_WORK* work, std::int32_t control, const orvek::NJS_VECTOR* point,
                                orvek::NJS_VECTOR* out);
  // 27: never filled.
  void (*unused_27)();
  // 28: the root translation key of a motion at a frame; ok.
  std::int32_t (*motion_root_key)(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t frame,
                                  orvek::NJS_VECTOR* out);
  // 29: key n of channel 0 of the motion's second key table; ok.
  std::int32_t (*motion_second_key)(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t n,
                                    orvek::NJS_VECTOR* out);
  // 30: the position of the node at the object window; ok.
  std::int32_t (*window_node_position)(ORVEK_ENEMY_WORK* work, orvek::NJS_VECTOR* out);
  // 31: sets (on 1) or clears the value 8 in a node's evaluation flags.
  void (*node_hide)(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t on);
  // 32: the live high-water count of the enemy table; unbound: 0.
  std::int32_t (*table_count)();
  // 33: the work of a table slot, null past slot 127; unbound: null.
  ORVEK_ENEMY_WORK* (*table_work)(std::int32_t slot);
  // 34: the slot the enemy control is running; unbound: 0.
  std::int32_t (*table_current)();
  // 35: word 0 of one of four flag banks; unbound: 0.
  std::uint32_t (*system_flags)(std::int32_t bank);
  // 36: ORs bits into word 0 of one of four flag banks.
  void (*system_flags_or)(std::int32_t bank, std::uint32_t bits);
  // 37: sets the model version word of an effect slot.
  void (*effect_model_version)(std::int32_t slot, std::int32_t version);
  // 38: starts an effect; the slot, unbound: -1.
  std::int32_t (*gkSetEffect)(std::int32_t effect, const orvek::NJS_VECTOR* point, const orvek::NJS_VECTOR* second,
                              ORVEK_ENEMY_WORK* link, std::int32_t extra);
  // 39: starts a node-linked effect in a free slot; the slot, unbound: -1.
  std::int32_t (*effect_slot_start)(const std::uint8_t* chain, void* data, std::int32_t word, float x, float y,
                                    float z);
  // 40: an explosion at the point; its slot, unbound: -1.
  std::int32_t (*spawn_explosion)(const orvek::NJS_VECTOR* point);
  // 41: meat chunks of the work's blood type (gkEne_SetMinceEffect).
  void (*gkEne_SetMinceEffect)(ORVEK_ENEMY_WORK* work, std::int32_t type, std::int32_t count);
  // 42: a blood spray of a colour at a point (gkEne_SetBloodEffect4).
  void (*gkEne_SetBloodEffect4)(const orvek::NJS_VECTOR* position, const orvek::NJS_VECTOR* direction,
                                std::int32_t colour, std::int32_t count, std::int32_t type);
  // 43: a blood burst along the hit direction at a joint of the work (gkEne_SetBloodEffectBurst).
  void (*gkEne_SetBloodEffectBurst)(ORVEK_ENEMY_WORK* work, std::int32_t type, std::int32_t joint,
                                    const orvek::NJS_VECTOR* point, std::int32_t local);
  // 44: a fire effect at a joint of the work (gkEne_SetFireEffect).
  void (*gkEne_SetFireEffect)(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* position,
                              float scale, std::int32_t ct0);
  // 45: an acid effect at a joint of the work (gkEne_SetAcidEffect).
  void (*gkEne_SetAcidEffect)(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* position,
                              float scale);
  // 46: a blood pool of the work's blood type from a pool parameter table; ids of 31 and more report.
  void (*gkEne_BloodPool)(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t angle,
                          const void* pool_table);
  // 47: queues a controller vibration (code, value); without a world: the code.
  std::int32_t (*vibration)(std::int32_t code, std::int32_t value);
  // 48: reads the player state; ok (0 without a player).
  std::int32_t (*player_get)(ORVEK_ENEMY_PLAYER* state);
  // 49: writes the player state back.
  void (*player_set)(const ORVEK_ENEMY_PLAYER* state);
  // 50: a player node matrix; ok.
  std::int32_t (*player_node_matrix)(std::int32_t node, float* matrix);
  // 51: a point through a player node matrix; ok.
  std::int32_t (*player_node_point)(std::int32_t node, const orvek::NJS_VECTOR* point, orvek::NJS_VECTOR* out);
  // 52: the frame count of a motion of the current enemy or of the player; unbound: 0.
  std::int32_t (*motion_frame_count)(std::int32_t motion, std::int32_t enemy);
  // 53: pushes the work and the player apart; 1 done, 0 for no work.
  std::int32_t (*enemy_player_push)(ORVEK_ENEMY_WORK* work);
  // 54: pushes the work out of the other enemies; 1 done, 0 for no work.
  std::int32_t (*enemy_push_apart)(ORVEK_ENEMY_WORK* work);
  // 55: pushes the work's body out of the walls; the hit bits, unbound: 0.
  std::uint8_t (*work_check_walls)(ORVEK_ENEMY_WORK* work);
  // 56: takes damage off the player.
  void (*enemy_damage_player)(std::int32_t ignored_a, std::int32_t ignored_b, std::int32_t damage);
  // 57: the player's status code 0, 3, 4 or 7; unbound: 0.
  std::int32_t (*player_status_code)();
  // 58: the enemy control's first hook; does nothing.
  void (*player_offset_clear)(ORVEK_ENEMY_TABLE* table, ORVEK_ENEMY_DISPATCH* dispatch, std::uint32_t flags,
                              ORVEK_ENEMY_SERVICES* services);
  // 59: chooses the work's target (player 1 or the partner) before the work runs.
  void (*choose_target)(ORVEK_ENEMY_WORK* work);
  // 60: the event-motion routine (gkEne_Event).
  void (*gkEne_Event)(ORVEK_ENEMY_WORK* work);
  // 61: places the work's weapon volume between two joints.
  void (*gkEne_SetWeponAtr)(ORVEK_ENEMY_WORK* work, std::int32_t joint_a, std::int32_t joint_b, float radius);
  // 62: binds the work to model k of the source's model row; ok.
  std::int32_t (*enemy_select_model)(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* source, std::int32_t k);
  // 63: switches the work to slot k of its own model row; ok.
  std::int32_t (*enemy_switch_model_slot)(ORVEK_ENEMY_WORK* work, std::int32_t k);
  // 64: adds a movable wall; its index, unbound: -1.
  std::int32_t (*mwal_add)();
  // 65: reads a movable wall; ok.
  std::int32_t (*mwal_read)(std::int32_t index, ORVEK_WALL* out);
  // 66: writes a movable wall.
  void (*mwal_write)(std::int32_t index, const ORVEK_WALL* wall);
  // 67: tests bit n of event flag bank 1; unbound: 0.
  std::int32_t (*gkCkFlg)(std::int32_t n);
  // 68: reads a room object with its link fields (52-byte record); ok.
  std::int32_t (*room_object_read_link)(std::int32_t object, void* record);
  // 69: writes a room object's fields and link (52-byte record, link work or null).
  void (*room_object_write_link)(std::int32_t object, const void* record, ORVEK_ENEMY_WORK* link);
  // 70: reads the lifting machine's fields (position, mode, flag word, room
  // object); each output may be null; always 1.
  std::int32_t (*ufo_read)(orvek::NJS_VECTOR* ufo_pos, std::int32_t* ufo_md, std::int32_t* ufo_flg,
                           std::int32_t* ufo_oidx);
  // 71: writes the machine's position.
  void (*ufo_pos_write)(const orvek::NJS_VECTOR* ufo_pos);
  // 72: writes the machine's mode.
  void (*ufo_md_write)(std::int32_t ufo_md);
  // 73: writes the index of the room object the machine works on.
  void (*ufo_oidx_write)(std::int32_t ufo_oidx);
  // 74: a zeroed block owned by the world; unbound: null.
  void* (*world_alloc)(std::uint32_t length);
  // 75: advances the face (mask) stream of the work's model.
  void (*gkControlMask)(ORVEK_ENEMY_WORK* work);
  // 76: not a routine: the player's flag word (event flag bank 14 word 0 of
  // the bound interpreter, else the world's own copy).
  std::uint32_t* player_flag_word;
};

static_assert(sizeof(ORVEK_ENEMY_SERVICES) == 77 * 8);
static_assert(offsetof(ORVEK_ENEMY_SERVICES, floor_height) == 8 * 8);
static_assert(offsetof(ORVEK_ENEMY_SERVICES, gkCalcModel) == 24 * 8);
static_assert(offsetof(ORVEK_ENEMY_SERVICES, table_count) == 32 * 8);
static_assert(offsetof(ORVEK_ENEMY_SERVICES, gkEne_SetMinceEffect) == 41 * 8);
static_assert(offsetof(ORVEK_ENEMY_SERVICES, player_offset_clear) == 58 * 8);
static_assert(offsetof(ORVEK_ENEMY_SERVICES, world_alloc) == 74 * 8);
static_assert(offsetof(ORVEK_ENEMY_SERVICES, player_flag_word) == 76 * 8);
