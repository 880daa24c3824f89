// The slot lists of the enemy modules' service tables and their fills
// (module_tables.h).
#include "bridge/module_tables.h"

#include <array>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

#include "bridge/current_world.h"
#include "bridge/effect_entries.h"
#include "bridge/en01_callbacks.h"
#include "bridge/en04_services.h"
#include "bridge/enemy_model_parts.h"
#include "bridge/module_effect_requests.h"
#include "bridge/module_effect_services.h"
#include "bridge/module_model_services.h"
#include "bridge/module_world_services.h"
#include "bridge/service_entries.h"
#include "bridge/zonzon_services.h"
#include "enemies/en13.h"
#include "enemies/zonzon_blood.h"
#include "player/weapon_tables.h"
#include "world/world.h"

namespace orvek {
namespace {

using Entry = void (*)();

// Lets one list hold routines with different signatures, because every pointer is stored as the
// plain void() type. The real signature is lost here, so the compiler can't notice a routine
// placed in the wrong slot or given changed parameters; the slot order and the form the module
// calls must be kept in step by hand.
template <typename F>
Entry entry(F* function) {
  // A function pointer survives the trip to another function pointer type and back, but it may
  // only be called after being cast back to its own type. Nothing in this file calls through an
  // Entry.
  return reinterpret_cast<Entry>(function);
}

// Slot 12 of en19: the wall push with mirrored heading of the EN01 table,
// without a wall out.
std::int32_t wall_sweep_adapter(NJS_VECTOR* point, std::uint32_t flags, float radius, float height,
                                std::int32_t* angle) {
  // The last argument is the wall out parameter; null is passed because the five-parameter form of
  // this slot has nowhere to put it. The result and the angle go back to the caller as they come.
  return wall_hit_reflect_entry(point, flags, radius, height, angle, nullptr);
}

// Slot 10 of en19: the route of the running enemy toward the player. The
// primary point is the player's position, the alternative the centre of the
// next route zone on the way; the result is that zone, 255 when either end
// lies in no zone or both lie in the same one (the enemy then goes straight).
std::int32_t route_to_player_en19(const NJS_VECTOR*, NJS_VECTOR* primary, NJS_VECTOR* alternative) {
  // 255 is the straight-ahead answer and also stands for every early return below, so the caller
  // can't tell a missing world or player from two ends in the same zone.
  constexpr std::int32_t kNoRoute = 255;
  World* world = served_world();
  // Tested before anything is written, so a return from here or from the failed player read below
  // leaves the caller's two points as they were.
  if (!world || !primary || !alternative) return kNoRoute;
  ORVEK_ENEMY_PLAYER player{};
  // Both points are set to the player's position once this read succeeds. They are therefore
  // filled before the work is looked up, and a return for want of a work still hands back the
  // player's position in both.
  if (!world->read_player_state(player)) return kNoRoute;
  *primary = NJS_VECTOR{player.px, player.py, player.pz};
  *alternative = *primary;
  const ORVEK_ENEMY_TABLE& table = world->enemy_table;
  // The table's current index picks the work that is asking. An index of 128 or more counts as no
  // work, which keeps the lookup from running past the end of the work array.
  const ORVEK_ENEMY_WORK* work = table.cur < 128 ? table.ene[table.cur] : nullptr;
  if (!work) return kNoRoute;
  // The route starts at the current work's own position. The first parameter, which has no name,
  // is part of the slot's form but is not read, so a different start point passed by the caller
  // changes nothing.
  const NJS_VECTOR from{work->px, work->py, work->pz};
  // The primary point goes in already holding the player's position, which is the far end of the
  // route; the alternative is the point that receives the zone centre.
  return route_next_zone_entry(&from, primary, alternative);
}

// Slot 14 of en17: the axe afterimage (effect 364) at the offset carried
// through the 64-byte matrix.
void afterimage_ax_entry(ORVEK_ENEMY_WORK* work, const float* matrix, const NJS_VECTOR* offset, std::int32_t value) {
  World* world = served_world();
  // Without a world, a matrix or an offset no effect is made, and the caller isn't told, since the
  // slot returns nothing.
  if (!world || !matrix || !offset) return;
  BoneMatrix m;
  // Copies the raw floats into the matrix type the effect routine takes. The caller's pointer must
  // give as many bytes as m.m holds, and it stays untouched because the effect works from the
  // local copy.
  std::memcpy(m.m, matrix, sizeof m.m);
  gkEne17_AfterimageAxEffect(*world, work, m, *offset, value);
}

// en27 slot 6: the work hangs on the player instead of a work, so it is
// posed on the player's joint lkono and shown and run while the player is.
void enemy_link_to_player(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  // The link to another work is dropped in the same step that sets the player link, so the work
  // never leaves here with both. The joint number lkono is not written, so the work hangs on
  // whichever joint it already names.
  work->lkwkp = nullptr;
  work->lk_pl = 1;
}

constexpr std::size_t kWeapon13 = 13;  // its gun-spark kind is the en16 table's entry 7

// Writes the slots of a layout into a table of 8-byte entries.
template <typename Table>
Table fill(std::span<const ModuleSlot> slots) {
  // Entries are placed at multiples of 8 bytes, so a table type with a size that isn't a multiple
  // of 8 could not be covered exactly and is refused at compile time.
  static_assert(sizeof(Table) % 8 == 0);
  // Guards against a list paired with the wrong table type: 14 slots need a table of 112 bytes. It
  // compares lengths only. The length comes from the array's type, so a list with too few rows
  // written in it still passes and ends in empty entries.
  if (slots.size() * 8 != sizeof(Table)) throw std::logic_error("module table layout and table size differ");
  Table table{};
  // The table is written as bytes and not through its slot array because not every table has one
  // slot array throughout: the en16 type has two integers in the middle.
  auto* bytes = reinterpret_cast<std::uint8_t*>(&table);
  // Slot i lands at byte 8 * i, so slot 7 starts at byte 56. Only the pointer is copied; the name
  // in the list is a label that never reaches the table. A null entry is copied as it is and isn't
  // reported here.
  for (std::size_t i = 0; i < slots.size(); ++i) std::memcpy(bytes + 8 * i, &slots[i].entry, sizeof(Entry));
  return table;
}

// Reads slot n back out of a filled table, the reverse of the copy in fill, for tables that share
// an entry with an earlier one. There is no range test, so n must be below sizeof(Table) / 8, and
// the source table must be filled first or the result is null.
template <typename Table>
Entry slot_of(const Table& table, std::size_t n) {
  Entry e;
  std::memcpy(&e, reinterpret_cast<const std::uint8_t*>(&table) + 8 * n, sizeof e);
  return e;
}

// ---- The slot lists ----

std::array<ModuleSlot, 14> en02_slots(const ModuleTableSources& s) {
  // Slot 10 is copied out of the EN01 table when this list is made; the others are fixed
  // functions. en19 later takes slot 8 from the finished table by its number, so moving rows here
  // means changing that number too.
  return {{{"enemy_spawn_child_model", entry(&enemy_spawn_child_model)},
          {"enemy_link_model", entry(&enemy_link_model)},
          {"enemy_model_number_set", entry(&enemy_model_number_set)},
          {"world_enemy_mode_out", entry(&world_enemy_mode_out)},
          {"world_rm_flag_update", entry(&world_rm_flag_update)},
          {"camera_offset_set", entry(&camera_offset_set)},
          {"world_set_grab_work", entry(&world_set_grab_work)},
          {"world_player_hidden_clear", entry(&world_player_hidden_clear)},
          {"world_floor_area_find_count", entry(&world_floor_area_find_count)},
          {"enemy_se_request", entry(&enemy_se_request)},
          {"EN01 slot 37", entry(s.en01->gkAddSpeed)},
          {"effect_request_flags2", entry(&effect_request_flags2)},
          {"effect_set_transform", entry(&effect_set_transform)},
          {"gkCheckWall_dmy_ene", entry(&gkCheckWall_dmy_ene)}}};
}

// Slots 1 and 6 are read through s.en01 at the moment of the call, so the EN01 table must already
// be installed. What it holds at that time is what goes into the list, and a later change there
// doesn't reach a table already filled.
std::array<ModuleSlot, 10> en03_slots(const ModuleTableSources& s) {
  return {{{"enemy_spawn_child_model", entry(&enemy_spawn_child_model)},
          {"EN01 slot 26", entry(s.en01->route_next_zone)},
          {"world_enemy_mode_out", entry(&world_enemy_mode_out)},
          {"world_set_grab_work", entry(&world_set_grab_work)},
          {"effect_set_id", entry(&effect_set_id)},
          {"effect_request_plain", entry(&effect_request_plain)},
          {"EN01 slot 4", entry(s.en01->model_colour)},
          {"enemy_wall_push", entry(&enemy_wall_push)},
          {"world_point_set", entry(&world_point_set)},
          {"effect_pos_access", entry(&effect_pos_access)}}};
}

// Takes no sources: all the entries are fixed functions, so the list is the same on every call and
// one static table can serve the whole run.
std::array<ModuleSlot, 6> en03s_slots() {
  return {{{"enemy_hide_node_tree", entry(&enemy_hide_node_tree)},
          {"enemy_all_node_flags", entry(&enemy_all_node_flags)},
          {"enemy_node_flags_or", entry(&enemy_node_flags_or)},
          {"enemy_node_matrix", entry(&enemy_node_matrix)},
          {"enemy_set_node_matrix", entry(&enemy_set_node_matrix)},
          {"enemy_window_node_angle_set", entry(&enemy_window_node_angle_set)}}};
}

// Most of these entries come from the EN01 table, and this table is built anew by
// build_en09_table, so each build picks up what EN01 holds at that time. Slot 6 is the EN01 entry
// itself, whereas en05, en12 and en19 take gkCalcFixOffset_adapter.
std::array<ModuleSlot, 15> en09_slots(const ModuleTableSources& s) {
  return {{{"world_enemy_mode", entry(&world_enemy_mode)},
          {"EN01 slot 8", entry(s.en01->weapon_word)},
          {"EN01 slot 4", entry(s.en01->model_colour)},
          {"EN01 slot 22", entry(s.en01->node_pose)},
          {"EN01 slot 24", entry(s.en01->node_set_position)},
          {"EN01 slot 41", entry(s.en01->node_set_angle)},
          {"EN01 slot 34", entry(s.en01->gkCalcFixOffset)},
          {"enemy_reset_model_grey", entry(&enemy_reset_model_grey)},
          {"player_node_flags_clear_en09", entry(&player_node_flags_clear_en09)},
          {"EN01 slot 27", entry(s.en01->view_cone_angle)},
          {"EN01 slot 26", entry(s.en01->route_next_zone)},
          {"world_wall_hit_query", entry(&world_wall_hit_query)},
          {"EN01 slot 29", entry(s.en01->floor_find_shape2)},
          {"en09_player_link_matrix", entry(&en09_player_link_matrix)},
          {"effect_scatter_369", entry(&effect_scatter_369)}}};
}

// Draws on two source tables: slot 0 on EN04 and slot 1 on EN01. Slot 5, enemy_model_number_set,
// is the one build_from_slot5 places first, so it must stay at that position.
std::array<ModuleSlot, 20> en12_slots(const ModuleTableSources& s) {
  return {{{"EN04 slot 3", entry(s.en04->route_step)},
          {"EN01 slot 22", entry(s.en01->node_pose)},
          {"en12_head_angle_frame", entry(&en12_head_angle_frame)},
          {"enemy_node_angle_matrix_set", entry(&enemy_node_angle_matrix_set)},
          {"gkCalcFixOffset_adapter", entry(&gkCalcFixOffset_adapter)},
          {"enemy_model_number_set", entry(&enemy_model_number_set)},
          {"world_floor_area_find", entry(&world_floor_area_find)},
          {"world_flags_clear_en12", entry(&world_flags_clear_en12)},
          {"effect_request_flags", entry(&effect_request_flags)},
          {"effect_get_en12", entry(&effect_get_en12)},
          {"effect_set_en12", entry(&effect_set_en12)},
          {"effect_link_model_texture", entry(&effect_link_model_texture)},
          {"world_player_word_pair_get", entry(&world_player_word_pair_get)},
          {"world_player_word_pair_set", entry(&world_player_word_pair_set)},
          {"world_set_grab_work", entry(&world_set_grab_work)},
          {"enemy_wall_push_en12", entry(&enemy_wall_push_en12)},
          {"player_model_select_clear", entry(&player_model_select_clear)},
          {"world_set_en12_request", entry(&world_set_en12_request)},
          {"world_room_object_colour", entry(&world_room_object_colour)},
          {"fire_effect_adapter", entry(&fire_effect_adapter)}}};
}

// enemy_model_number_reset in slot 3 returns a result, while enemy_model_number_reset2 in en17's
// slot 2 returns none. The two are not interchangeable for a caller that reads the result.
std::array<ModuleSlot, 10> en13_slots() {
  return {{{"enemy_spawn_child_model_linked", entry(&enemy_spawn_child_model_linked)},
          {"enemy_copy_asset_type", entry(&enemy_copy_asset_type)},
          {"gkEne13_RestoreObject", entry(&gkEne13_RestoreObject)},
          {"enemy_model_number_reset", entry(&enemy_model_number_reset)},
          {"gkEne13_ScaleModel", entry(&gkEne13_ScaleModel)},
          {"camera_offset_set", entry(&camera_offset_set)},
          {"world_enemy_mode_out", entry(&world_enemy_mode_out)},
          {"world_set_grab_work", entry(&world_set_grab_work)},
          {"gkEne_AttackHitCheck", entry(&gkEne_AttackHitCheck)},
          {"enemy_node_point", entry(&enemy_node_point)}}};
}

// Slots 0 and 4 come from EN01. As in en12, slot 5 is enemy_model_number_set and is placed first
// by build_from_slot5. Slot 1 is this family's own form of the angle setter, which differs from
// en11's in the text it reports.
std::array<ModuleSlot, 12> en14_slots(const ModuleTableSources& s) {
  return {{{"EN01 slot 22", entry(s.en01->node_pose)},
          {"enemy_node_angle_set_en14", entry(&enemy_node_angle_set_en14)},
          {"gkEne14_LookPlayaer_frame", entry(&gkEne14_LookPlayaer_frame)},
          {"enemy_node_flags_merge_en14", entry(&enemy_node_flags_merge_en14)},
          {"EN01 slot 44", entry(s.en01->joint_matrix_copy)},
          {"enemy_model_number_set", entry(&enemy_model_number_set)},
          {"world_floor_area_find", entry(&world_floor_area_find)},
          {"effect_find_130_4", entry(&effect_find_130_4)},
          {"effect_pos_and_lo", entry(&effect_pos_and_lo)},
          {"effect_request_256", entry(&effect_request_256)},
          {"gkEne14_Acid", entry(&gkEne14_Acid)},
          {"world_enemy_mode_out", entry(&world_enemy_mode_out)}}};
}

// Slots 3 to 6 are family 13's entries, which family 18 calls back; slot 7
// the shared blood routine.
std::array<ModuleSlot, 8> en18_slots() {
  return {{{"enemy_part_model", entry(&enemy_part_model)},
          {"enemy_set_current_part", entry(&enemy_set_current_part)},
          {"enemy_set_part_pair", entry(&enemy_set_part_pair)},
          {"gkEne13_GetHatchNo", entry(&gkEne13_GetHatchNo)},
          {"gkEne13_GetTentaNo", entry(&gkEne13_GetTentaNo)},
          {"gkEne13_PutAttacker", entry(&gkEne13_PutAttacker)},
          {"gkEne13_Tentacle", entry(&gkEne13_Tentacle)},
          {"gkEne_SetBloodEffect", entry(&gkEne_SetBloodEffect)}}};
}

// Slots 2 and 8 are copied on by number: en19 takes both and en29 takes slot 8. A row inserted
// above either of them would hand those modules the wrong routine with no compile error.
std::array<ModuleSlot, 11> en23_slots(const ModuleTableSources& s) {
  return {{{"enemy_spawn_child", entry(&enemy_spawn_child)},
          {"EN01 slot 26", entry(s.en01->route_next_zone)},
          {"world_enemy_mode_out", entry(&world_enemy_mode_out)},
          {"world_set_grab_work", entry(&world_set_grab_work)},
          {"effect_set_id", entry(&effect_set_id)},
          {"enemy_model_texture_ref", entry(&enemy_model_texture_ref)},
          {"effect_pos_access", entry(&effect_pos_access)},
          {"EN01 slot 4", entry(s.en01->model_colour)},
          {"world_rm_flag_update", entry(&world_rm_flag_update)},
          {"effect_request_plain", entry(&effect_request_plain)},
          {"enemy_model_number_set", entry(&enemy_model_number_set)}}};
}

std::array<ModuleSlot, 1> en24_slots() { return {{{"effect_request_en24", entry(&effect_request_en24)}}}; }

// The constant tables take the EN01 entry itself: it is the same function
// the installation stores in that slot.
std::array<ModuleSlot, 6> en30_slots() {
  return {{{"enemy_part_node_positions", entry(&enemy_part_node_positions)},
          {"enemy_set_part_node_value", entry(&enemy_set_part_node_value)},
          {"enemy_set_part_node_hidden", entry(&enemy_set_part_node_hidden)},
          {"enemy_set_current_parts_node_value", entry(&enemy_set_current_parts_node_value)},
          {"enemy_model_number_set_ok", entry(&enemy_model_number_set_ok)},
          {"EN01 slot 26", entry(&route_next_zone_entry)}}};
}

// Slot 2 is the form of the model number setter that returns 1, as in en15 and en30. en02, en12,
// en14 and en23 hold the form without a result, so a module that tests the answer must not be
// given that one.
std::array<ModuleSlot, 5> en53_slots() {
  return {{{"en53_patch_model_ambient", entry(&en53_patch_model_ambient)},
          {"enemy_has_model", entry(&enemy_has_model)},
          {"enemy_model_number_set_ok", entry(&enemy_model_number_set_ok)},
          {"enemy_model_number_get", entry(&enemy_model_number_get)},
          {"enemy_model_texture_list", entry(&enemy_model_texture_list)}}};
}

// Slot 18 is read from the table passed as s.zonzon, so that table must be filled along with EN01
// before this list is made. Slots 5 and 17 are copied by number into en19 and must keep their
// places.
std::array<ModuleSlot, 19> en05_slots(const ModuleTableSources& s) {
  return {{{"enemy_spawn_child", entry(&enemy_spawn_child)},
          {"EN01 slot 26", entry(s.en01->route_next_zone)},
          {"world_enemy_mode_out", entry(&world_enemy_mode_out)},
          {"enemy_player_bearing", entry(&enemy_player_bearing)},
          {"EN01 slot 37", entry(s.en01->gkAddSpeed)},
          {"gkCalcFixOffset_adapter", entry(&gkCalcFixOffset_adapter)},
          {"EN01 slot 31", entry(s.en01->gkCheckWater)},
          {"water_splash_en05", entry(&water_splash_en05)},
          {"effect_request_en05", entry(&effect_request_en05)},
          {"effect_request_textured", entry(&effect_request_textured)},
          {"EN01 slot 4", entry(s.en01->model_colour)},
          {"world_interaction_flags", entry(&world_interaction_flags)},
          {"player_node_flag_set_en05", entry(&player_node_flag_set_en05)},
          {"player_model_select", entry(&player_model_select)},
          {"world_request_host_flag", entry(&world_request_host_flag)},
          {"world_player_action_word", entry(&world_player_action_word)},
          {"enemy_node_angle_access", entry(&enemy_node_angle_access)},
          {"enemy_node_flags_mask_or", entry(&enemy_node_flags_mask_or)},
          {"table B slot 33", entry(s.zonzon->default_wall_height)}}};
}

// Slot 1 comes from the zonzon table and slot 10 from EN01; the rest are fixed functions. Slot 1
// is the same source entry that en17 holds in its own slot 1.
std::array<ModuleSlot, 11> en06_slots(const ModuleTableSources& s) {
  return {{{"enemy_spawn_child", entry(&enemy_spawn_child)},
          {"table B slot 2", entry(s.zonzon->set_dispatch_slot)},
          {"enemy_all_node_flags", entry(&enemy_all_node_flags)},
          {"enemy_node_flags_or", entry(&enemy_node_flags_or)},
          {"enemy_node_matrix", entry(&enemy_node_matrix)},
          {"enemy_set_node_matrix", entry(&enemy_set_node_matrix)},
          {"effect_scale_y_access", entry(&effect_scale_y_access)},
          {"effect_request_simple", entry(&effect_request_simple)},
          {"effect_link_to_work", entry(&effect_link_to_work)},
          {"enemy_wall_push", entry(&enemy_wall_push)},
          {"EN01 slot 4", entry(s.en01->model_colour)}}};
}

// Slots 5 and 6 are en11's own forms, which report a node outside the model. The header gives each
// of these services its own text, so putting a sibling's form here would change what is filed.
std::array<ModuleSlot, 8> en11_slots() {
  return {{{"world_flags_clear_en11", entry(&world_flags_clear_en11)},
          {"effect_request_en11", entry(&effect_request_en11)},
          {"effect_get_searchlight", entry(&effect_get_searchlight)},
          {"effect_set_searchlight", entry(&effect_set_searchlight)},
          {"enemy_node_angle_get", entry(&enemy_node_angle_get)},
          {"enemy_node_angle_set_en11", entry(&enemy_node_angle_set_en11)},
          {"enemy_node_flags_en11", entry(&enemy_node_flags_en11)},
          {"enemy_se_request", entry(&enemy_se_request)}}};
}

// Slots 9 and 10, the flag word reader and updater, make up the whole of en25's table, which
// copies them from here by number.
std::array<ModuleSlot, 14> en15_slots(const ModuleTableSources& s) {
  return {{{"world_ambient_state_get", entry(&world_ambient_state_get)},
          {"world_ambient_state_set", entry(&world_ambient_state_set)},
          {"EN01 slot 52", entry(s.en01->player_set_motion)},
          {"world_set_grab_work", entry(&world_set_grab_work)},
          {"EN01 slot 34", entry(s.en01->gkCalcFixOffset)},
          {"world_room_point", entry(&world_room_point)},
          {"enemy_has_model", entry(&enemy_has_model)},
          {"enemy_model_number_set_ok", entry(&enemy_model_number_set_ok)},
          {"world_enemy_mode_out", entry(&world_enemy_mode_out)},
          {"world_flag_word", entry(&world_flag_word)},
          {"world_flag_word_update", entry(&world_flag_word_update)},
          {"world_ev_flag_set", entry(&world_ev_flag_set)},
          {"gkSetEffectTb_en15", entry(&gkSetEffectTb_en15)},
          {"effect_set_fields", entry(&effect_set_fields)}}};
}

std::array<ModuleSlot, 9> en16_slots() {
  // Entry 7 is a placeholder: it keeps the list at nine rows so that the last routine lands at
  // byte 64, and its null clears the two integers at bytes 56 to 63. build_en16_table writes the
  // real number afterwards.
  return {{{"effect_request_270", entry(&effect_request_270)},
          {"effect_get_laser", entry(&effect_get_laser)},
          {"effect_set_laser_mode", entry(&effect_set_laser_mode)},
          {"effect_run_native", entry(&effect_run_native)},
          {"world_floor_area_word", entry(&world_floor_area_word)},
          {"gkCheckWallAttrB89", entry(&gkCheckWallAttrB89)},
          {"gun_spark_adapter", entry(&gun_spark_adapter)},
          {"int", nullptr},
          {"gkSetGunSplash_adapter", entry(&gkSetGunSplash_adapter)}}};
}

// Slot 9 is null on purpose and must stay in the list, since dropping the row would move every
// later routine up one place. Slot 14 points to the local afterimage_ax_entry, which finds the
// world itself because the slot's form has no room for it.
std::array<ModuleSlot, 20> en17_slots(const ModuleTableSources& s) {
  return {{{"enemy_spawn_child_en17", entry(&enemy_spawn_child_en17)},
          {"table B slot 2", entry(s.zonzon->set_dispatch_slot)},
          {"enemy_model_number_reset2", entry(&enemy_model_number_reset2)},
          {"EN01 slot 26", entry(s.en01->route_next_zone)},
          {"EN01 slot 34", entry(s.en01->gkCalcFixOffset)},
          {"enemy_model_origin_reset", entry(&enemy_model_origin_reset)},
          {"player_model_origin_reset", entry(&player_model_origin_reset)},
          {"world_shared_value_get", entry(&world_shared_value_get)},
          {"world_shared_value_set", entry(&world_shared_value_set)},
          {"null", nullptr},
          {"gkEne_SetBlood2Player_adapter", entry(&gkEne_SetBlood2Player_adapter)},
          {"gkEff_SetPtcl1_scatter", entry(&gkEff_SetPtcl1_scatter)},
          {"gkEff_SetPtcl2_adapter", entry(&gkEff_SetPtcl2_adapter)},
          {"gkEff_SetPtcl2V_adapter", entry(&gkEff_SetPtcl2V_adapter)},
          {"gkEne17_AfterimageAxEffect", entry(&afterimage_ax_entry)},
          {"camera_offset_y_set", entry(&camera_offset_y_set)},
          {"camera_offset_clear", entry(&camera_offset_clear)},
          {"world_room_light_set_en17", entry(&world_room_light_set_en17)},
          {"capsule_overlap_check", entry(&capsule_overlap_check)},
          {"world_set_grab_work", entry(&world_set_grab_work)}}};
}

// en19 takes five of its entries from the tables filled before it; the
// builder reads them from those tables.
std::array<ModuleSlot, 26> en19_slots(const ModuleTableSources& s, const ORVEK_EN23_SERVICES& en23,
                                   const ORVEK_EN05_SERVICES& en05, const ORVEK_EN02_SERVICES& en02) {
  // The numbers given to slot_of are positions in the source table, not here: slot 6 of this table
  // is slot 17 of en05, and slot 9 is slot 8 of en02. The label beside each must name the routine
  // that really sits at that position.
  return {{{"world_enemy_mode_out", slot_of(en23, 2)},
          {"world_gm_flag_word", entry(&world_gm_flag_word)},
          {"world_rm_flag_update", slot_of(en23, 8)},
          {"EN01 slot 22", entry(s.en01->node_pose)},
          {"EN01 slot 24", entry(s.en01->node_set_position)},
          {"EN01 slot 41", entry(s.en01->node_set_angle)},
          {"enemy_node_flags_mask_or", slot_of(en05, 17)},
          {"enemy_record_u16", entry(&enemy_record_u16)},
          {"gkCalcFixOffset_adapter", slot_of(en05, 5)},
          {"world_floor_area_find_count", slot_of(en02, 8)},
          {"route_to_player_en19", entry(&route_to_player_en19)},
          {"EN01 slot 25", entry(s.en01->zone_of_point)},
          {"wall_sweep_adapter", entry(&wall_sweep_adapter)},
          {"enemy_wall_push", entry(&enemy_wall_push)},
          {"EN01 slot 49", entry(s.en01->player_extension_float)},
          {"world_set_grab_work", entry(&world_set_grab_work)},
          {"gkSetEffectTb_en19", entry(&gkSetEffectTb_en19)},
          {"effect_spawn_304", entry(&effect_spawn_304)},
          {"effect_spawn_310", entry(&effect_spawn_310)},
          {"effect_spawn_349", entry(&effect_spawn_349)},
          {"gkEne19_SetLeftClaw", entry(&gkEne19_SetLeftClaw)},
          {"effect_claw_matrix", entry(&effect_claw_matrix)},
          {"gkEne19_SetClawPlane", entry(&gkEne19_SetClawPlane)},
          {"gkSetEffSpark_adapter", entry(&gkSetEffSpark_adapter)},
          {"wnSetEffBlood_adapter", entry(&wnSetEffBlood_adapter)},
          {"wnSetEffBlood2_adapter", entry(&wnSetEffBlood2_adapter)}}};
}

// Slot 0 is read from EN01 on each build, because build_en21_table returns a new table every time
// instead of keeping one.
std::array<ModuleSlot, 4> en21_slots(const ModuleTableSources& s) {
  return {{{"EN01 slot 26", entry(s.en01->route_next_zone)},
          {"world_enemy_mode_out", entry(&world_enemy_mode_out)},
          {"world_set_player_way", entry(&world_set_player_way)},
          {"effect_request_textured_en21", entry(&effect_request_textured_en21)}}};
}

std::array<ModuleSlot, 7> en22_slots() {
  return {{{"gkSetEffectTb_en22", entry(&gkSetEffectTb_en22)},
          {"effect_set_fields_en22", entry(&effect_set_fields_en22)},
          {"effect_end_353", entry(&effect_end_353)},
          {"world_room_light_get", entry(&world_room_light_get)},
          {"world_room_light_set_en22", entry(&world_room_light_set_en22)},
          {"enemy_model_block", entry(&enemy_model_block)},
          {"gkSetWaterSplash2_adapter", entry(&gkSetWaterSplash2_adapter)}}};
}

// Takes the filled en15 table and not the sources, so en15 has to be finished first; from an empty
// one both entries would be null.
std::array<ModuleSlot, 2> en25_slots(const ORVEK_EN15_SERVICES& en15) {
  return {{{"world_flag_word", slot_of(en15, 9)}, {"world_flag_word_update", slot_of(en15, 10)}}};
}

std::array<ModuleSlot, 3> en26_slots() {
  return {{{"gkSetEffectTb_en26", entry(&gkSetEffectTb_en26)},
          {"effect_set_en26_words", entry(&effect_set_en26_words)},
          {"enemy_node_window_shift", entry(&enemy_node_window_shift)}}};
}

// The floor cache entries are the ones the installation stores in table B
// slots 34 and 35.
std::array<ModuleSlot, 8> en27_slots() {
  return {{{"table B slot 34", entry(&floor_cache_refresh_entry)},
          {"table B slot 35", entry(&floor_cache_read_entry)},
          {"enemy_set_floor_prm2", entry(&enemy_set_floor_prm2)},
          {"enemy_request_mdl_reload", entry(&enemy_request_mdl_reload)},
          {"enemy_bind_player_model", entry(&enemy_bind_player_model)},
          {"skin_copy_check_en27", entry(&skin_copy_check_en27)},
          {"enemy_link_to_player", entry(&enemy_link_to_player)},
          {"world_set_point_and_blood", entry(&world_set_point_and_blood)}}};
}

// Some entries arrive at second hand: slot 0 is en23's slot 8, and slots 1, 6, 7 and 8 are en19's
// slots 17, 16, 24 and 25. A routine replaced at its source therefore changes here as well, but a
// row moved there has to be followed by hand.
std::array<ModuleSlot, 10> en29_slots(const ORVEK_EN19_SERVICES& en19, const ORVEK_EN23_SERVICES& en23) {
  return {{{"world_rm_flag_update", slot_of(en23, 8)},
          {"effect_spawn_304", slot_of(en19, 17)},
          {"effect_set_words_en29", entry(&effect_set_words_en29)},
          {"effect_hidden_set", entry(&effect_hidden_set)},
          {"enemy_spawn_child", entry(&enemy_spawn_child)},
          {"enemy_share_model_owner", entry(&enemy_share_model_owner)},
          {"gkSetEffectTb_en19", slot_of(en19, 16)},
          {"wnSetEffBlood_adapter", slot_of(en19, 24)},
          {"wnSetEffBlood2_adapter", slot_of(en19, 25)},
          {"world_set_grab_work", entry(&world_set_grab_work)}}};
}

// en12 and en14 start from a block in which only slot 5 is set; the builder
// then writes the other slots, so a built table has no null entry.
template <typename Table, std::size_t N>
Table build_from_slot5(const std::array<ModuleSlot, N>& slots) {
  // Starts with empty entries, so until the loop below has run only slot 5 holds a routine. The
  // list must have at least six rows for the index 5 to exist.
  std::array<ModuleSlot, N> block{};
  block[5] = slots[5];
  // Passes over 5 because it is already in place. After the loop the block equals the list that
  // came in, row for row.
  for (std::size_t i = 0; i < N; ++i)
    if (i != 5) block[i] = slots[i];
  // The table is made only from the completed block, so the half-filled state is never seen
  // outside this function.
  return fill<Table>(block);
}

// Reads one field of row 13, so the table handed in must have at least 14 rows and must not be
// null; the caller picks the fallback before calling.
std::int32_t weapon13_word(const WpnTabRow* table) {
  std::int16_t word = 0;
  // Going through a 16-bit signed variable keeps the sign when the value is widened on return: the
  // bits 0xFFFE come out as -2 and not as 65534.
  word = table[kWeapon13].spark;
  return word;
}

// Counts how often the one-time fill has been started, so that a caller can check it ran once. It
// is not reset anywhere in this file.
std::uint32_t fills = 0;

}  // namespace

namespace {
// The slot lists have different lengths and so different types; copying each into a vector gives
// the layouts one common type to hold.
template <std::size_t N>
std::vector<ModuleSlot> listed(const std::array<ModuleSlot, N>& slots) {
  return {slots.begin(), slots.end()};
}
}  // namespace

// Lists every module's slots with the lifetime of its table, for a reader that wants names as well
// as pointers. It makes the lists afresh on each call and doesn't read the finished tables back,
// except for the entries that en19, en25 and en29 share.
std::vector<ModuleTableLayout> module_table_layouts(const ModuleTableSources& s) {
  // Runs the one-time fill if it hasn't happened yet, since the lists of en19, en25 and en29 need
  // filled tables. Those shared entries stay as they were at the first fill while the others
  // follow s, so the two agree only if s gives the same pointers as then.
  const OneTimeModuleTables& t = one_time_module_tables(s);
  using L = TableLifetime;
  // The tag must match how the table is really made: one_time for members of the shared static
  // block, constant for those made by the macro below, refilled and pass_local for those returned
  // by value from a build function. Moving a module from one group to another means changing its
  // tag here.
  return {
      {"EN02", L::one_time, listed(en02_slots(s))},   {"EN03", L::one_time, listed(en03_slots(s))},
      {"EN03S", L::constant, listed(en03s_slots())},  {"EN05", L::one_time, listed(en05_slots(s))},
      {"EN06", L::one_time, listed(en06_slots(s))},   {"EN09", L::pass_local, listed(en09_slots(s))},
      {"EN11", L::refilled, listed(en11_slots())},    {"EN12", L::one_time, listed(en12_slots(s))},
      {"EN13", L::constant, listed(en13_slots())},    {"EN14", L::one_time, listed(en14_slots(s))},
      {"EN15", L::one_time, listed(en15_slots(s))},   {"EN16", L::refilled, listed(en16_slots())},
      {"EN17", L::one_time, listed(en17_slots(s))},   {"EN18", L::constant, listed(en18_slots())},
      {"EN19", L::one_time, listed(en19_slots(s, t.en23, t.en05, t.en02))},
      {"EN21", L::pass_local, listed(en21_slots(s))}, {"EN22", L::constant, listed(en22_slots())},
      {"EN23", L::one_time, listed(en23_slots(s))},   {"EN24", L::constant, listed(en24_slots())},
      {"EN25", L::one_time, listed(en25_slots(t.en15))},
      {"EN26", L::constant, listed(en26_slots())},    {"EN27", L::constant, listed(en27_slots())},
      {"EN29", L::one_time, listed(en29_slots(t.en19, t.en23))},
      {"EN30", L::constant, listed(en30_slots())},    {"EN53", L::constant, listed(en53_slots())},
  };
}

// The first call decides the contents: it reads s, and every later call returns the same block
// whatever sources it is given. EN01, EN04 and the zonzon table must therefore be complete before
// anyone calls this or module_table_layouts. The reference stays valid for the rest of the run.
const OneTimeModuleTables& one_time_module_tables(const ModuleTableSources& s) {
  // Filled in dependency order: en19 copies en02, en05 and en23 slots, en29
  // copies en19 and en23 slots, en25 copies en15's.
  static const OneTimeModuleTables tables = [&s] {
    // Counted before the work is done. If a fill throws, the static stays unset and the next call
    // starts over, so the count then goes up again.
    ++fills;
    // All the tables start out zeroed, which is why a wrong order below would show up as null
    // entries and not as random pointers.
    OneTimeModuleTables t{};
    t.en02 = fill<ORVEK_EN02_SERVICES>(en02_slots(s));
    t.en03 = fill<ORVEK_EN03_SERVICES>(en03_slots(s));
    t.en05 = fill<ORVEK_EN05_SERVICES>(en05_slots(s));
    t.en06 = fill<ORVEK_EN06_SERVICES>(en06_slots(s));
    // en12 and en14 go through build_from_slot5, which ends in the same fill and so has the same
    // length check.
    t.en12 = build_from_slot5<ORVEK_EN12_SERVICES>(en12_slots(s));
    t.en14 = build_from_slot5<ORVEK_EN14_SERVICES>(en14_slots(s));
    t.en15 = fill<ORVEK_EN15_SERVICES>(en15_slots(s));
    t.en17 = fill<ORVEK_EN17_SERVICES>(en17_slots(s));
    // Must come before en19 and en29. With en19 filled first, its slots 0 and 2 would be copied
    // from a zeroed table and stay null for the whole run.
    t.en23 = fill<ORVEK_EN23_SERVICES>(en23_slots(s));
    t.en19 = fill<ORVEK_EN19_SERVICES>(en19_slots(s, t.en23, t.en05, t.en02));
    // Needs both en23 and en19 finished, so it can't move above either line.
    t.en29 = fill<ORVEK_EN29_SERVICES>(en29_slots(t.en19, t.en23));
    t.en25 = fill<ORVEK_EN25_SERVICES>(en25_slots(t.en15));
    return t;
  }();
  // Modules may keep pointers into this block, since it is never rebuilt or moved after the first
  // call.
  return tables;
}

// Gives 0 before the first use and 1 after a fill that went through without an exception.
std::uint32_t one_time_module_table_fills() { return fills; }

// Makes one accessor per table, for example en13_module_table(). The list is evaluated once, on
// the first call, and the same const table is returned from then on. Only lists that take no
// sources belong here, because the accessor has no parameter through which to receive them.
#define ORVEK_CONSTANT_MODULE_TABLE(name, TABLE, slots)          \
  const TABLE& name##_module_table() {                           \
    static const TABLE table = fill<TABLE>(slots);               \
    return table;                                                \
  }
// Each line must pair a table type with its own list. A pair of unequal length compiles and throws
// only when that accessor is first called.
ORVEK_CONSTANT_MODULE_TABLE(en03s, ORVEK_EN03S_SERVICES, en03s_slots())
ORVEK_CONSTANT_MODULE_TABLE(en13, ORVEK_EN13_SERVICES, en13_slots())
ORVEK_CONSTANT_MODULE_TABLE(en18, ORVEK_EN18_SERVICES, en18_slots())
ORVEK_CONSTANT_MODULE_TABLE(en22, ORVEK_EN22_SERVICES, en22_slots())
ORVEK_CONSTANT_MODULE_TABLE(en24, ORVEK_EN24_SERVICES, en24_slots())
ORVEK_CONSTANT_MODULE_TABLE(en26, ORVEK_EN26_SERVICES, en26_slots())
ORVEK_CONSTANT_MODULE_TABLE(en27, ORVEK_EN27_SERVICES, en27_slots())
ORVEK_CONSTANT_MODULE_TABLE(en30, ORVEK_EN30_SERVICES, en30_slots())
ORVEK_CONSTANT_MODULE_TABLE(en53, ORVEK_EN53_SERVICES, en53_slots())
#undef ORVEK_CONSTANT_MODULE_TABLE

ORVEK_EN11_SERVICES build_en11_table(const ModuleTableSources&) { return fill<ORVEK_EN11_SERVICES>(en11_slots()); }

// Returns a new table on each call, so a changed weapon row is seen at the next build; a table
// built earlier keeps its old number.
ORVEK_EN16_SERVICES build_en16_table(const ModuleTableSources& s) {
  // Has to come first: fill writes the null of entry 7 over both integers, so a number stored
  // before it would be lost.
  ORVEK_EN16_SERVICES table = fill<ORVEK_EN16_SERVICES>(en16_slots());
  // Sources without a weapon table fall back to the built-in WpnTab, so the row read is always
  // made on a table that was chosen here and not on null.
  table.weapon13_word = weapon13_word(s.weapon_table ? s.weapon_table : WpnTab);
  // The other half of entry 7. It is already zero after the fill, and writing it keeps the 8-byte
  // entry fully defined without relying on that.
  table.spare_7 = 0;
  return table;
}

// Returned by value, so the caller owns the table and must keep it alive for as long as the module
// is bound to it. The same holds for en21, en11 and en16.
ORVEK_EN09_SERVICES build_en09_table(const ModuleTableSources& s) { return fill<ORVEK_EN09_SERVICES>(en09_slots(s)); }
ORVEK_EN21_SERVICES build_en21_table(const ModuleTableSources& s) { return fill<ORVEK_EN21_SERVICES>(en21_slots(s)); }

// Collects addresses only and copies no table. The zonzon services must outlive the returned
// sources, but not the tables built from them, because a build copies the function pointers out.
ModuleTableSources current_module_table_sources(const ORVEK_ZONZON_SERVICES& zonzon) {
  // The order has to follow the member order of ModuleTableSources, since the values are matched
  // by position. The weapon table is given outright, so the fallback in build_en16_table isn't
  // used with these sources.
  return {&orvek_en01_callbacks, &orvek_en04_services, &zonzon, WpnTab};
}

}  // namespace orvek
