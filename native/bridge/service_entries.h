/*
 * Lets enemy code that holds nothing but tables of function pointers act on a World. No signature
 * takes a World, so the one to serve is looked up during the call and has to be current by then;
 * World::setup_room_enemies, World::create_child_enemy and gkCheckMothEgg open a OneShotEntry
 * before they register works. Data crosses as plain pointers, numbers and small structs, and
 * answers come back as return values or through out pointers. The forwards to the shared enemy
 * routines are the exception: they adapt their arguments and pass the call on without looking up a
 * world.
 */
#pragma once
// The entries behind the slots of the service tables, by group. Each entry
// finds its world through served_world() and, when none is current, returns
// its neutral result (debug builds assert). World::install_services stores
// them (install_services.cpp); the tables' headers say what each slot does.
#include <cstdint>

#include "assets/vector.h"
#include "bridge/orvek_wall.h"
#include "enemies/enemy_records.h"
#include "enemies/enemy_table.h"
#include "world/collision_wall.h"

// Only pointers to these two structs appear below, so an incomplete type is enough here; code that
// reads their fields needs the full definitions.
struct ORVEK_ENEMY_SERVICES;
struct ORVEK_ENEMY_PLAYER;

namespace orvek {

// The enemy table and the dispatch table (table_services.cpp).
std::int32_t enemy_table_count();
// A registered work is a member of its WorldEntity, not a separate allocation. A pointer to the
// work of a child enemy or moth therefore dies when the next set-up drops the extra entities.
ORVEK_ENEMY_WORK* enemy_table_work(std::int32_t slot);
std::int32_t enemy_table_current();
// World::setup_room_enemies fills the dispatch table again, and register_room_enemy then looks at
// the routine of the enemy's id, for ids below 100, to set enemy_driven. That choice rests on the
// table as it stands at that moment.
void set_dispatch_slot_entry(std::int32_t id, ORVEK_ENEMY_ROUTINE routine);
// Entries that do nothing or always answer 0.
void enemy_control_first_hook(ORVEK_ENEMY_TABLE*, ORVEK_ENEMY_DISPATCH*, std::uint32_t, ORVEK_ENEMY_SERVICES*);
// The bare ellipsis accepts any argument list, so one function can answer for slots of different
// shapes. Its type still differs from that of a slot with fixed parameters, so storing it in one
// takes a cast.
std::int32_t answer_zero(...);
void link_blood_nothing(ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, float);

// World queries (world_query_services.cpp).
float ground_position_entry(const NJS_VECTOR* point);
std::int32_t floor_level_entry(float height);
float floor_height_entry(std::int32_t j);
std::int32_t last_line_normal_entry(NJS_VECTOR* out);
// The start point is const but the end point is not, so the call may change it. A caller that
// needs its own end point afterwards has to pass a copy.
std::int32_t collision_check_line_entry(std::int32_t variant, const NJS_VECTOR* from, NJS_VECTOR* to,
                                        NJS_VECTOR* normal_out, std::uint32_t flags, std::int32_t floor,
                                        ORVEK_WALL* wall, std::int32_t* wall_number);
// The first radius goes with the centre, radius2 with the segment from p1 to p2. Both are plain
// floats, so the compiler does not notice when they are swapped.
std::int32_t sphere_hits_capsule_entry(const NJS_VECTOR* centre, float radius, const NJS_VECTOR* p1,
                                       const NJS_VECTOR* p2, float radius2);
std::int32_t spawn_explosion_entry(const NJS_VECTOR* point);
void choose_target_entry(ORVEK_ENEMY_WORK* work);
float default_wall_height_entry();

// The player state, its nodes, status and hit points, the pushes enemies
// give it, its control-node overrides, the sub-event state and the water
// (player_services.cpp).
std::int32_t player_get_entry(ORVEK_ENEMY_PLAYER* state);
// Takes the whole state block with no hint of which fields changed. To alter one field, start from
// a block that player_get_entry filled, so the others do not carry stale or zero values.
void player_set_entry(const ORVEK_ENEMY_PLAYER* state);
// A bare float pointer carries no length, so the caller must provide room for the full matrix; the
// same goes for the other entries with a float matrix output.
std::int32_t player_node_matrix_entry(std::int32_t node, float* matrix);
std::int32_t player_node_point_entry(std::int32_t node, const NJS_VECTOR* point, NJS_VECTOR* out);
std::int32_t player_joint_pair_entry(ORVEK_ENEMY_CAPSULE* out);
void enemy_damage_player_entry(std::int32_t ignored_a, std::int32_t ignored_b, std::int32_t damage);
std::int32_t player_status_code_entry();
std::uint32_t player_status_bits_entry();
// The summary is untyped, so the compiler cannot check that the caller's block has the layout the
// entry fills.
std::int32_t player_push_summary_entry(void* summary);
std::int32_t player_joint_count_entry();
std::int32_t player_matrix_entry(float* matrix);
std::int32_t player_event_state_entry(ORVEK_ENEMY_WORK* ignored, std::int32_t aim);
std::int32_t player_push_offset_entry(ORVEK_ENEMY_WORK* owner, const NJS_VECTOR* position, std::int32_t angle,
                                      const float* offset, NJS_VECTOR* out);
std::int32_t player_node_push_offset_entry(std::int32_t count, std::int32_t index, NJS_VECTOR* out);
void player_control_node_clear_entry(std::int32_t control);
void player_control_node_set_entry(std::int32_t control, std::int32_t component, float value);
void subevent_set_entry(std::int32_t number, const NJS_VECTOR* p1, const NJS_VECTOR* p2);
// Counterpart of subevent_set_entry: the same three values, but through pointers that are not
// const, so they come back to the caller.
std::int32_t subevent_get_entry(std::int32_t* number, NJS_VECTOR* p1, NJS_VECTOR* p2);
// Gives only a byte as its answer. World::check_water, as the effect hooks call it, also has a
// `top` output, which this form has no place for.
std::uint8_t check_water_entry(const NJS_VECTOR* point);
std::uint8_t ground_effect_entry(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t type, float sx,
                                 std::int32_t sy, std::int32_t sz);

// Effects, particle sets, blood pools and effect slot edits (effect_services.cpp).
std::int32_t set_effect_entry(std::int32_t effect, const NJS_VECTOR* point, const NJS_VECTOR* second,
                              ORVEK_ENEMY_WORK* link, std::int32_t extra);
std::int32_t effect_slot_start_entry(const std::uint8_t* chain, void* data, std::int32_t word, float x, float y,
                                     float z);
void effect_model_version_entry(std::int32_t slot, std::int32_t version);
// No type is passed here and no result comes back; blood_pool_entry takes the type as its last
// argument and returns a value.
void blood_pool_by_type_entry(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t angle,
                              const void* pool_table);
std::int32_t blood_pool_entry(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t angle,
                              const void* pool_table, std::int32_t type);
// The link is an owner reference passed by value, which can stand for more than a work:
// blood_burst_entry builds {work, 0, 0} and hit_player_joint_entry {nullptr, 1, 0}. The short form
// below takes a bare work pointer instead.
std::int32_t set_effect_table_entry(const void* request, const NJS_VECTOR* point, ORVEK_ENEMY_REF link,
                                    std::int32_t extra);
std::int32_t set_effect_table_short_entry(const void* request, const NJS_VECTOR* point, ORVEK_ENEMY_WORK* link,
                                          std::int32_t extra);
void effect_slot_write_entry(std::int32_t slot, const void* request);
void effect_slot_write2_entry(std::int32_t slot, std::uint32_t flags, const void* request);
void erase_arrow_entry(ORVEK_ENEMY_WORK* work, std::int32_t arrow);
std::int32_t particle_entry(ORVEK_ENEMY_REF link, std::int32_t value, const NJS_VECTOR* p1, const NJS_VECTOR* p2,
                            std::uint32_t colour, std::int32_t type);
// Two words, a and b, stand where particle_entry has one colour. The effect code's own hook in
// bind_effect_particle_hooks passes such a pair to set_particle_mk2, after it has checked the
// type.
std::int32_t particle_mk2_entry(ORVEK_ENEMY_REF link, std::int32_t value, const NJS_VECTOR* p1, const NJS_VECTOR* p2,
                                std::uint32_t a, std::uint32_t b, std::int32_t type);

// Room objects, world blocks, host requests, the game hook, the hit info
// block and the mirrored words (world_state_services.cpp).
std::int32_t room_object_read_entry(std::int32_t object, void* record);
void room_object_write_entry(std::int32_t object, const void* record);
std::int32_t room_object_read_link_entry(std::int32_t object, void* record);
void room_object_write_link_entry(std::int32_t object, const void* record, ORVEK_ENEMY_WORK* link);
std::int32_t room_object_count_entry();
// The enemy side allocations a world keeps are cleared whenever setup_room_enemies runs, so a
// pointer into them must not be carried past the next set-up.
void* world_alloc_entry(std::uint32_t length);
void control_mask_entry(ORVEK_ENEMY_WORK* work);
std::int32_t vibration_entry(std::int32_t code, std::int32_t value);
void extension_float_entry(std::uint32_t offset, float value);
std::int32_t game_hook_entry(std::int32_t code, std::int32_t a, std::int32_t b);
std::int32_t ufo_read_entry(NJS_VECTOR* ufo_pos, std::int32_t* ufo_md, std::int32_t* ufo_flg, std::int32_t* ufo_oidx);
// ufo_read_entry returns four values, while the writers take position, md and oidx one at a time.
// There is no writer for ufo_flg in this group.
void ufo_pos_write_entry(const NJS_VECTOR* ufo_pos);
void ufo_md_write_entry(std::int32_t ufo_md);
void ufo_oidx_write_entry(std::int32_t ufo_oidx);
std::int32_t weapon_status_entry();
std::int32_t player_weapon_status_entry(std::uint32_t* out);
std::int32_t host_word_entry(std::uint32_t* out);
std::int32_t weapon_word_entry(std::int32_t weapon, std::uint32_t* out);

// Forwards to the shared enemy routines (shared_routine_services.cpp).
std::int32_t gkEne03_collision_entry(ORVEK_ENEMY_WORK* work);
// Wraps the work as ORVEK_ENEMY_REF{work, 0, 0} and passes the other arguments on unchanged.
void blood_burst_entry(ORVEK_ENEMY_WORK* work, std::int32_t type, std::int32_t joint, const NJS_VECTOR* point,
                       std::int32_t local);
// Only the low byte of the type reaches the routine: 0x101 arrives as 1 and -1 as 255.
void set_blood_entry(ORVEK_ENEMY_WORK* work, std::int32_t type, const void* joint_table);
// The routine works on a local copy, so what it does to the point ends with the call and the
// caller's const point stays as it was. A null position is passed on as null, not as a zero point.
void set_blood2_copy_entry(ORVEK_ENEMY_WORK* work, std::int32_t type, const NJS_VECTOR* position,
                           std::int32_t angle);
// Hands over the caller's own point, so changes the routine makes are visible afterwards. The
// angle keeps its low 16 bits as a signed value: 0x12000 arrives as 0x2000, and 0x8000 as -32768.
void set_blood2_entry(ORVEK_ENEMY_WORK* work, std::int32_t type, NJS_VECTOR* position, std::int32_t angle);
void set_blood_player_entry(std::int32_t type, const void* joint_table);
// Cuts type and angle as set_blood2_entry does, but takes no work, and the point is again the
// caller's own.
void set_blood2_player_entry(std::int32_t type, NJS_VECTOR* position, std::int32_t angle);
// The reference holds no work; the 1 in its second field is what tells it from an enemy reference,
// where blood_burst_entry puts 0.
void hit_player_joint_entry(const NJS_VECTOR* point);

// The wall, floor and area caches (collision_caches.cpp).
std::int32_t wall_cache_refresh_entry();
// Fills a CompactWall, while the floor and area caches fill an ORVEK_WALL, so the callers' buffers
// are not interchangeable.
std::int32_t wall_cache_read_entry(std::int32_t i, CompactWall* out);
std::int32_t floor_cache_refresh_entry();
std::int32_t floor_cache_read_entry(std::int32_t i, ORVEK_WALL* out);
std::int32_t area_cache_refresh_entry();
std::int32_t area_cache_read_entry(std::int32_t i, ORVEK_WALL* out);
// The enemy-04 forms, through the current world's shared table.
std::int32_t en04_floor_cache_refresh_entry();
std::int32_t en04_floor_cache_read_entry(std::int32_t i, ORVEK_WALL* out);

// Motions, nodes and joints of a work's model (motion_node_services.cpp).
std::int32_t set_motion_entry(ORVEK_ENEMY_WORK* work, std::int32_t step, std::int32_t mode);
std::int32_t player_set_motion_entry(ORVEK_ENEMY_PLAYER* state, std::int32_t step);
std::int32_t object_count_entry(ORVEK_ENEMY_WORK* work);
std::int32_t motion_frames_entry(ORVEK_ENEMY_WORK* work, std::int32_t motion);
std::int32_t motion_channels_entry(ORVEK_ENEMY_WORK* work, std::int32_t motion);
// A control number is not a node index. PlayerAsset::control_node maps one to the other, as
// mask_face_nodes does, and throws when the control lies outside the model tree. Entries with a
// `node` parameter must not be given a control.
std::int32_t control_matrix_entry(ORVEK_ENEMY_WORK* work, std::int32_t control, float* matrix);
std::int32_t control_point_entry(ORVEK_ENEMY_WORK* work, std::int32_t control, const NJS_VECTOR* point,
                                 NJS_VECTOR* out);
std::int32_t motion_root_key_entry(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t frame, NJS_VECTOR* out);
std::int32_t motion_second_key_entry(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t n, NJS_VECTOR* out);
std::int32_t window_node_position_entry(ORVEK_ENEMY_WORK* work, NJS_VECTOR* out);
void node_hide_entry(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t on);
void model_colour_entry(ORVEK_ENEMY_WORK* work, std::uint32_t colour);
// The position comes back as a vector, the angles through a bare integer pointer, so the caller
// must know how many values it has to hold.
std::int32_t node_pose_entry(ORVEK_ENEMY_WORK* work, std::int32_t node, NJS_VECTOR* position, std::int32_t* angles);
void node_clear_xz_entry(ORVEK_ENEMY_WORK* work, std::int32_t node);
void node_set_position_entry(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t component, float value);
std::int32_t node_angle_entry(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t component);
// Angles are integers, unlike the float that node_set_position_entry takes. A float argument
// converts silently and loses its fraction: 1.57f would arrive as 1.
void node_set_angle_entry(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t component, std::int32_t value);
std::int32_t joint_matrix_copy_entry(ORVEK_ENEMY_WORK* work, std::int32_t joint, const float* matrix);
void joint_flags_or_entry(ORVEK_ENEMY_WORK* work, std::int32_t joint, std::uint32_t bits);
std::int32_t work_matrix_entry(ORVEK_ENEMY_WORK* work, float* matrix);
std::int32_t link_to_player_entry(ORVEK_ENEMY_WORK* work, std::int32_t on);
void translate_motion_entry(ORVEK_ENEMY_WORK* work, std::int32_t variant, std::int32_t frame);
void add_speed_entry(ORVEK_ENEMY_WORK* work, std::int32_t angle_offset);
void calc_fix_offset_entry(ORVEK_ENEMY_WORK* work, const std::uint8_t* chain, const NJS_VECTOR* offset,
                           NJS_VECTOR* out);
void set_weapon_line_entry(ORVEK_ENEMY_WORK* work, std::int32_t joint_a, std::int32_t joint_b, float radius);
// The motion comes first and the enemy is a number, while motion_frames_entry takes the work
// first. Both parameters are std::int32_t, so swapped arguments still compile.
std::int32_t motion_frame_count_entry(std::int32_t motion, std::int32_t enemy);

// Walls, movable walls, pushes and route zones (collision_route_services.cpp).
std::int32_t wall_in_way_entry(const NJS_VECTOR* point, std::uint32_t flags, float radius, float height);
std::int32_t wall_hit_compact_entry(const NJS_VECTOR* point, std::uint32_t flags, float radius, float height,
                                    ORVEK_WALL* out);
// Unlike the compact form, this one gets a point it may change, as well as the angle. Pass copies
// when the values before the hit are still needed.
std::int32_t wall_hit_reflect_entry(NJS_VECTOR* point, std::uint32_t flags, float radius, float height,
                                    std::int32_t* angle, ORVEK_WALL* out);
std::int32_t line_hits_round_walls_entry(const NJS_VECTOR* from, const NJS_VECTOR* to, NJS_VECTOR* hit);
std::int32_t mwal_add_entry();
std::int32_t mwal_read_entry(std::int32_t index, ORVEK_WALL* out);
void mwal_write_entry(std::int32_t index, const ORVEK_WALL* wall);
std::int32_t zone_of_point_entry(const NJS_VECTOR* point);
std::int32_t route_next_zone_entry(const NJS_VECTOR* from, const NJS_VECTOR* to, NJS_VECTOR* out);
std::int32_t route_step_entry(const NJS_VECTOR* from, const NJS_VECTOR* to, NJS_VECTOR* out);
std::int32_t view_cone_angle_entry(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t angle,
                                   std::int32_t half_width, std::int32_t* out);
std::int32_t enemy_push_apart_entry(ORVEK_ENEMY_WORK* work);

// Body moves against the walls and the push against the player (body_move_services.cpp).
std::uint8_t work_move_to_entry(ORVEK_ENEMY_WORK* work, NJS_VECTOR* probe, const NJS_VECTOR* from, float size1,
                                float size2, std::int32_t ignored);
std::uint8_t work_check_walls_entry(ORVEK_ENEMY_WORK* work);
std::int32_t enemy_player_push_entry(ORVEK_ENEMY_WORK* work);
void player_flag_or_entry(std::uint32_t bits);

// Child enemies, model binding, model rows and texture lists (model_binding_services.cpp).
ORVEK_ENEMY_WORK* create_child_entry(ORVEK_ENEMY_WORK* parent, std::int32_t a, std::int32_t b);
void set_call_func_entry(std::int32_t id);
void bind_model_slot_entry(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* source, std::int32_t k);
std::int32_t select_model_entry(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* source, std::int32_t k);
std::int32_t switch_model_slot_entry(ORVEK_ENEMY_WORK* work, std::int32_t k);
void object_window_shift_entry(ORVEK_ENEMY_WORK* work, std::int32_t up);
const void* model_texture_list_entry(ORVEK_ENEMY_WORK* work);
const void* model_row_texture_list_entry(ORVEK_ENEMY_WORK* work, std::int32_t k);

// System flags, event flags, stair marks and floor finds (flag_stair_services.cpp).
std::uint32_t system_flags_entry(std::int32_t bank);
void system_flags_or_entry(std::int32_t bank, std::uint32_t bits);
std::int32_t check_flag_entry(std::int32_t n);
void set_use_stair_flag_entry(std::int32_t index, std::int32_t on);
void floor_trigger_check_entry(ORVEK_ENEMY_WORK* work);
std::int32_t stair_area_ahead_entry(ORVEK_ENEMY_WORK* work, float distance, ORVEK_WALL* out, std::int32_t* index);
std::int32_t floor_find_shape2_entry(const NJS_VECTOR* point, std::int32_t floor, std::int32_t kind,
                                     std::int32_t group, ORVEK_WALL* out);
// Takes the same arguments as floor_find_shape2_entry without the wall output, for callers that
// need only the answer and not the area.
std::int32_t floor_find_shape2_test_entry(const NJS_VECTOR* point, std::int32_t floor, std::int32_t kind,
                                          std::int32_t group);
// Takes the floor first and a loose x and z, so no height enters the search; the shape 2 forms
// take a full point.
std::int32_t floor_find_shape3_entry(std::int32_t floor, float x, float z, ORVEK_WALL* out);

// Enemy sounds, voices and system sounds (enemy_sound_services.cpp).
void enemy_se_entry(std::int32_t enemy, const NJS_VECTOR* point, std::int32_t sound);
void enemy_se_untraced_entry(std::int32_t enemy, const NJS_VECTOR* point, std::int32_t sound);
void enemy_se_ex_entry(std::int32_t enemy, const NJS_VECTOR* point, std::int32_t sound, std::int32_t extra);
// The sound comes first and the owner second, the reverse of enemy_se_entry, and swapped arguments
// compile here too.
std::int32_t enemy_se_playing_entry(std::int32_t sound, std::int32_t owner);
void voice_entry(std::int32_t voice);
void system_se_entry(std::uint32_t code);

}  // namespace orvek
