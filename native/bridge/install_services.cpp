// World::install_services: fills the world's ORVEK_ENEMY_SERVICES and
// ORVEK_ZONZON_SERVICES and the process-wide ORVEK_EN01_CALLBACKS and
// ORVEK_EN04_SERVICES, in that order, so that every slot that copies another
// table's slot reads the value stored in the same installation. A slot whose
// service is not part of the program stays null; its callers report it.
#include <cstring>

#include "assets/console_rand.h"
#include "bridge/bind_scope.h"
#include "bridge/en01_callbacks.h"
#include "bridge/en04_services.h"
#include "bridge/enemy_model_pass.h"
#include "bridge/service_entries.h"
#include "enemies/subpl.h"
#include "enemies/zonzon.h"
#include "events/event_vm.h"
#include "player/map_motion_frame.h"
#include "world/world.h"

// Both tables lie outside the namespace and start out with null slots. They are shared by all
// worlds in the process, so installing another world writes them again. That works because the
// entries are plain functions that carry no world; those for flags and stairs, for example, ask
// served_world() at each call.
ORVEK_EN01_CALLBACKS orvek_en01_callbacks{};
ORVEK_EN04_SERVICES orvek_en04_services{};

namespace orvek {
namespace {

// Clearing first makes slots that are not assigned below null, also on a repeated installation. It
// wipes player_flag_word too, which publish_player_flag_word() has to fill again afterwards. The
// byte-wise clear requires the table to stay plain data.
void install_enemy_services(ORVEK_ENEMY_SERVICES& e) {
  std::memset(static_cast<void*>(&e), 0, sizeof e);
  e.report = &enemy_report;
  e.random = &console_rand;
  e.ground_position = &ground_position_entry;
  e.floor_level = &floor_level_entry;
  e.floor_height = &floor_height_entry;
  e.last_line_normal = &last_line_normal_entry;
  e.gkCollisionCheckLine = &collision_check_line_entry;
  e.sphere_hits_capsule = &sphere_hits_capsule_entry;
  e.gkEne03_Collision = &gkEne03_collision_entry;
  e.table_count = &enemy_table_count;
  e.table_work = &enemy_table_work;
  e.table_current = &enemy_table_current;
  e.spawn_explosion = &spawn_explosion_entry;
  e.gkEne_SetMinceEffect = &gkEne_SetMinceEffect;
  e.gkEne_SetBloodEffect4 = &gkEne_SetBloodEffect4;
  e.gkEne_SetBloodEffectBurst = &blood_burst_entry;
  e.gkEne_SetFireEffect = &gkEne_SetFireEffect;
  e.gkEne_SetAcidEffect = &gkEne_SetAcidEffect;
  e.player_offset_clear = &enemy_control_first_hook;
  e.choose_target = &choose_target_entry;
  e.gkEne_Event = &gkEne_Event;
  // The leading :: picks the function at global scope, even if orvek has one of the same name.
  e.gkCalcModel = &::gkCalcModel;
  e.player_get = &player_get_entry;
  e.player_set = &player_set_entry;
  e.player_node_matrix = &player_node_matrix_entry;
  e.player_node_point = &player_node_point_entry;
  e.enemy_damage_player = &enemy_damage_player_entry;
  e.player_status_code = &player_status_code_entry;
  e.vibration = &vibration_entry;
  e.room_object_read_link = &room_object_read_link_entry;
  e.room_object_write_link = &room_object_write_link_entry;
  e.ufo_read = &ufo_read_entry;
  e.ufo_pos_write = &ufo_pos_write_entry;
  e.ufo_md_write = &ufo_md_write_entry;
  e.ufo_oidx_write = &ufo_oidx_write_entry;
  e.world_alloc = &world_alloc_entry;
  e.gkControlMask = &control_mask_entry;
  e.effect_model_version = &effect_model_version_entry;
  e.gkSetEffect = &set_effect_entry;
  e.effect_slot_start = &effect_slot_start_entry;
  // Takes a different function from the blood_pool slot of the en01 table, so the two slots cannot
  // stand in for each other.
  e.gkEne_BloodPool = &blood_pool_by_type_entry;
  e.object_count = &object_count_entry;
  e.motion_frames = &motion_frames_entry;
  e.motion_channels = &motion_channels_entry;
  e.gkSetMotion = &set_motion_entry;
  e.control_matrix = &control_matrix_entry;
  e.control_point = &control_point_entry;
  e.motion_root_key = &motion_root_key_entry;
  e.motion_second_key = &motion_second_key_entry;
  e.window_node_position = &window_node_position_entry;
  e.node_hide = &node_hide_entry;
  e.motion_frame_count = &motion_frame_count_entry;
  e.gkEne_SetWeponAtr = &set_weapon_line_entry;
  e.wall_in_way = &wall_in_way_entry;
  e.enemy_push_apart = &enemy_push_apart_entry;
  e.work_move_to = &work_move_to_entry;
  e.work_check_walls = &work_check_walls_entry;
  e.enemy_player_push = &enemy_player_push_entry;
  e.enemy_select_model = &select_model_entry;
  e.enemy_switch_model_slot = &switch_model_slot_entry;
  e.mwal_add = &mwal_add_entry;
  e.mwal_read = &mwal_read_entry;
  e.mwal_write = &mwal_write_entry;
  // Accepts banks 0 to 3. Without an event interpreter, bank 3 is still answered from the world's
  // sp_flags, while the others report and read as 0.
  e.system_flags = &system_flags_entry;
  // Has no such fallback: without an event interpreter the bits are reported and dropped, for bank
  // 3 as well.
  e.system_flags_or = &system_flags_or_entry;
  e.gkCkFlg = &check_flag_entry;
  // Marks the area and its partner together. Partner 255 means a neighbour: for area 4 that is 5
  // when its kind is 0, and 3 otherwise.
  e.gkSetUseKaidanFlag = &set_use_stair_flag_entry;
  // Clears the work's trigger bit 0x20000 before testing, so the result holds for the position at
  // the time of the call and has to be asked for again after a move.
  e.floor_trigger_check = &floor_trigger_check_entry;
  e.enemy_se = &enemy_se_entry;
  e.enemy_se_ex = &enemy_se_ex_entry;
  e.enemy_se_playing = &enemy_se_playing_entry;
  e.voice = &voice_entry;
  e.CallSystemSeBasic = &system_se_entry;
}

// Unlike the enemy and zonzon tables, this one is not cleared first: a slot without an assignment
// here keeps its value, which is null from program start unless something else writes it. The
// tables for zonzon and en04 copy from here, so this has to run before them.
void install_en01_callbacks(ORVEK_EN01_CALLBACKS& c) {
  c.create_child = &create_child_entry;
  c.gkEne_SetCallFunc = &set_call_func_entry;
  c.enemy_bind_model_slot = &bind_model_slot_entry;
  c.object_window_shift = &object_window_shift_entry;
  c.gkEne_CalcDamage = &gkEne_CalcDamage;
  c.link_blood = &link_blood_nothing;
  c.gkEne_SetBlood = &set_blood_entry;
  // This slot gets the copy variant; the en04 slot of the same name is filled with another
  // function.
  c.gkEne_SetBlood2 = &set_blood2_copy_entry;
  c.gkEne_SetBlood4 = &gkEne_SetBlood4;
  c.gkEne_SetNikuhenEffect2 = &gkEne_SetNikuhenEffect2;
  c.gkEne_SetNikuhenEffect = &gkEne_SetNikuhenEffect;
  c.gkEne_SetBlood3 = &gkEne_SetBlood3;
  c.gkEne_SetSanEffect = &gkEne_SetSanEffect;
  c.map_motion_frame = &map_motion_frame;
  c.gkCheckWater = &check_water_entry;
  c.ground_effect = &ground_effect_entry;
  c.model_colour = &model_colour_entry;
  c.node_pose = &node_pose_entry;
  c.node_clear_xz = &node_clear_xz_entry;
  c.node_set_position = &node_set_position_entry;
  c.gkCalcFixOffset = &calc_fix_offset_entry;
  c.gkEne_GetTranslateMtn = &translate_motion_entry;
  c.gkAddSpeed = &add_speed_entry;
  c.node_angle = &node_angle_entry;
  c.node_set_angle = &node_set_angle_entry;
  c.joint_matrix_copy = &joint_matrix_copy_entry;
  c.joint_flags_or = &joint_flags_or_entry;
  c.work_matrix = &work_matrix_entry;
  c.link_to_player = &link_to_player_entry;
  c.player_set_motion = &player_set_motion_entry;
  c.weapon_word = &weapon_word_entry;
  c.player_weapon_status = &player_weapon_status_entry;
  c.player_joint_pair = &player_joint_pair_entry;
  c.player_event_state = &player_event_state_entry;
  c.player_push_offset = &player_push_offset_entry;
  c.player_matrix = &player_matrix_entry;
  c.player_extension_float = &extension_float_entry;
  c.player_control_node_clear = &player_control_node_clear_entry;
  c.game_hook = &game_hook_entry;
  c.blood_pool = &blood_pool_entry;
  c.gkSetEffectTb = &set_effect_table_short_entry;
  c.effect_slot_write2 = &effect_slot_write2_entry;
  c.zone_of_point = &zone_of_point_entry;
  c.route_next_zone = &route_next_zone_entry;
  c.view_cone_angle = &view_cone_angle_entry;
  c.line_hits_round_walls = &line_hits_round_walls_entry;
  c.wall_hit_compact = &wall_hit_compact_entry;
  c.wall_hit_reflect = &wall_hit_reflect_entry;
  // Passes over areas carrying attribute 0x400000, the bit that gkSetUseKaidanFlag sets. The work
  // itself must also stand half a unit inside the area's sides: for x 10 and width 4, between 10.5
  // and 13.5.
  c.stair_area_ahead = &stair_area_ahead_entry;
  // Runs the same search as floor_find_shape2 with no record to fill, so both give the same answer
  // for the same arguments.
  c.floor_find_shape2_test = &floor_find_shape2_test_entry;
  c.floor_find_shape2 = &floor_find_shape2_entry;
  c.floor_find_shape3 = &floor_find_shape3_entry;
}

// Both source tables must be filled already, as the slots are copied by value: an empty source
// slot would leave null here, and a later change to e or c does not reach z.
void install_zonzon_services(ORVEK_ZONZON_SERVICES& z, const ORVEK_ENEMY_SERVICES& e, const ORVEK_EN01_CALLBACKS& c) {
  std::memset(static_cast<void*>(&z), 0, sizeof z);
  z.report = &enemy_report;
  z.set_dispatch_slot = &set_dispatch_slot_entry;
  z.node_pose = c.node_pose;
  z.model_texture_list = &model_texture_list_entry;
  z.model_row_texture_list = &model_row_texture_list_entry;
  z.line_hits_round_walls = c.line_hits_round_walls;
  z.floor_trigger_check = e.floor_trigger_check;
  z.game_hook = c.game_hook;
  z.vibration = e.vibration;
  // Not copied from e: this table uses the untraced entry, so a change to the enemy_se slot there
  // has no effect here.
  z.enemy_se = &enemy_se_untraced_entry;
  z.voice = e.voice;
  z.enemy_se_playing = e.enemy_se_playing;
  z.player_joint_pair = c.player_joint_pair;
  // Shares one function with answers_zero_40 below, so both slots are callable rather than null.
  z.answers_zero_23 = &answer_zero;
  z.player_node_matrix = e.player_node_matrix;
  z.player_get = e.player_get;
  z.player_set = e.player_set;
  z.sphere_hits_capsule = e.sphere_hits_capsule;
  z.wall_cache_refresh = &wall_cache_refresh_entry;
  z.wall_cache_read = &wall_cache_read_entry;
  z.default_wall_height = &default_wall_height_entry;
  z.floor_cache_refresh = &floor_cache_refresh_entry;
  z.floor_cache_read = &floor_cache_read_entry;
  z.area_cache_refresh = &area_cache_refresh_entry;
  z.area_cache_read = &area_cache_read_entry;
  // The en01 slot of this name holds the short entry, so this one is set on its own instead of
  // being copied.
  z.gkSetEffectTb = &set_effect_table_entry;
  z.effect_slot_write = &effect_slot_write_entry;
  z.gkEne_EraseArrow = &erase_arrow_entry;
  z.gkSetEffParticle = &particle_entry;
  z.gkSetEffParticleMk2 = &particle_mk2_entry;
  z.player_status_bits = &player_status_bits_entry;
  z.weapon_status = &weapon_status_entry;
  z.player_joint_count = &player_joint_count_entry;
  z.subevent_set = &subevent_set_entry;
  z.subevent_get = &subevent_get_entry;
  z.player_push_summary = &player_push_summary_entry;
  z.table_count = e.table_count;
  z.table_work = e.table_work;
  z.answers_zero_40 = &answer_zero;
  z.player_flag_or = &player_flag_or_entry;
}

// Runs last because it copies from both the en01 and the zonzon table. Like the en01 table it is
// not cleared first.
void install_en04_services(ORVEK_EN04_SERVICES& f, const ORVEK_EN01_CALLBACKS& c, const ORVEK_ZONZON_SERVICES& z) {
  // The two floor cache slots get entries of their own, although z has slots with the same names.
  f.floor_cache_refresh = &en04_floor_cache_refresh_entry;
  f.floor_cache_read = &en04_floor_cache_read_entry;
  f.stair_area_ahead = c.stair_area_ahead;
  f.route_step = &route_step_entry;
  f.gkEne_CheckStepWallType = &gkEne_CheckStepWallType;
  f.gkEne_CalcDamage = c.gkEne_CalcDamage;
  f.weapon_word = c.weapon_word;
  f.model_colour = c.model_colour;
  f.node_pose = c.node_pose;
  f.node_set_position = c.node_set_position;
  f.node_set_angle = c.node_set_angle;
  f.gkEne_SetBlood = c.gkEne_SetBlood;
  // Set directly, since c holds the copy variant in its slot of this name.
  f.gkEne_SetBlood2 = &set_blood2_entry;
  f.gkEne_SetBloodPlayer = &set_blood_player_entry;
  f.gkEne_SetBlood2Player = &set_blood2_player_entry;
  f.gkEne_SetBloodDrip = &gkEne_SetBloodDrip;
  f.gkEne_SetSanEffect = c.gkEne_SetSanEffect;
  f.gkEne_SetNikuhenEffect2 = c.gkEne_SetNikuhenEffect2;
  f.blood_pool = c.blood_pool;
  f.hit_player_joint = &hit_player_joint_entry;
  // The subevent pair is what makes this table depend on z; the other copied slots come from c.
  f.subevent_set = z.subevent_set;
  f.subevent_get = z.subevent_get;
  f.player_joint_pair = c.player_joint_pair;
  f.player_extension_float = c.player_extension_float;
  f.game_hook = c.game_hook;
  f.player_control_node_set = &player_control_node_set_entry;
  f.room_object_count = &room_object_count_entry;
  f.room_object_read = &room_object_read_entry;
  f.room_object_write = &room_object_write_entry;
  f.host_word = &host_word_entry;
  f.player_node_push_offset = &player_node_push_offset_entry;
}

}  // namespace

// The order matters: each table is filled before another one copies from it. Calling it again is
// possible and rewrites the assigned slots with the same functions.
void World::install_services() {
  install_enemy_services(enemy_services);
  // Must come after the enemy table is installed, whose clearing would otherwise set the pointer
  // back to null.
  publish_player_flag_word();
  install_en01_callbacks(orvek_en01_callbacks);
  install_zonzon_services(zonzon_services, enemy_services, orvek_en01_callbacks);
  install_en04_services(orvek_en04_services, orvek_en01_callbacks, zonzon_services);
}

// Stores an address, not a value, so readers see later changes to the word directly. The choice is
// made at the time of the call: when event_vm is created, replaced or dropped, this has to run
// again, or the pointer stays on the previous word. Bits gathered in the substitute word are not
// carried over to the interpreter here.
void World::publish_player_flag_word() {
  enemy_services.player_flag_word = event_vm ? &event_vm->flags.word0(kPlayerStFlg) : &flag_substitutes.bank14;
}

}  // namespace orvek
