#pragma once
// The model and node services of the enemy modules: what the modules' service
// tables hand their carried-over routines for the node records, joint flags,
// joint matrices and evaluation flags of a work's model record, its object
// window, its current model number, the model bytes some enemies edit (a
// private copy per model record), and the attack hit test. Node n means node
// window + n of the model record's lists unless a service says otherwise.
// Results are 1 for done and 0 for not done unless stated; no service throws,
// and every index is tested before use; a stated report files its text among
// the world's enemy gaps.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_state.h"
#include "enemies/enemy_work.h"

// ---- Node access ----
// Copies joint matrix n (64 bytes) out / writes it.
std::int32_t enemy_node_matrix(ORVEK_ENEMY_WORK* work, std::int32_t n, float* out);
std::int32_t enemy_set_node_matrix(ORVEK_ENEMY_WORK* work, std::int32_t n, const float* in);
// The angles of the node record at the window itself.
std::int32_t enemy_window_node_angle_set(ORVEK_ENEMY_WORK* work, const std::int32_t* angles);
std::int32_t enemy_node_angle_get(ORVEK_ENEMY_WORK* work, std::int32_t n, std::int32_t* angles);
// Gets (set 0) or sets the angles of node n.
std::int32_t enemy_node_angle_access(ORVEK_ENEMY_WORK* work, std::int32_t n, std::int32_t* angles, std::int32_t set);
// Sets the angles of node n; outside the model each reports its own text.
std::int32_t enemy_node_angle_set_en11(ORVEK_ENEMY_WORK* work, std::int32_t n, const std::int32_t* angles);
std::int32_t enemy_node_angle_set_en14(ORVEK_ENEMY_WORK* work, std::int32_t n, const std::int32_t* angles);
// The angles and the joint matrix of node n, only when both exist.
std::int32_t enemy_node_angle_matrix_set(ORVEK_ENEMY_WORK* work, std::int32_t n, const std::int32_t* angles,
                                         const float* matrix);
// Joint flags of node n: |= bits; := set | (keep & flags); merged under a
// mask (reports outside); (flags | set) & ~clear (reports outside).
std::int32_t enemy_node_flags_or(ORVEK_ENEMY_WORK* work, std::int32_t n, std::uint32_t bits);
std::int32_t enemy_node_flags_mask_or(ORVEK_ENEMY_WORK* work, std::int32_t n, std::uint32_t keep, std::uint32_t set);
std::int32_t enemy_node_flags_merge_en14(ORVEK_ENEMY_WORK* work, std::int32_t n, std::uint32_t mask,
                                         std::uint32_t value);
std::int32_t enemy_node_flags_en11(ORVEK_ENEMY_WORK* work, std::int32_t n, std::uint32_t set, std::uint32_t clear);
// set | (keep & flags) for every channel of the first key table of motion 0.
std::int32_t enemy_all_node_flags(ORVEK_ENEMY_WORK* work, std::uint32_t keep, std::uint32_t set);
// Sets or clears the hidden bit of node n's evaluation flags and of its subtree.
std::int32_t enemy_hide_node_tree(ORVEK_ENEMY_WORK* work, std::int32_t n, std::int32_t hide);
// Moves the object window; a shift below zero past the window reports and does nothing.
std::int32_t enemy_node_window_shift(ORVEK_ENEMY_WORK* work, std::int32_t shift);
// The translation of the joint model control n maps to.
std::int32_t enemy_node_point(ORVEK_ENEMY_WORK* work, std::int32_t n, orvek::NJS_VECTOR* out);
// Frame `frame` of node row `row` of a motion's first key table; a frame past
// the row is the last after a report (each service its own text).
std::int32_t gkEne14_LookPlayaer_frame(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t row,
                                       std::int32_t frame, orvek::NJS_VECTOR* out);
std::int32_t en12_head_angle_frame(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t row, std::int32_t frame,
                                   orvek::NJS_VECTOR* out);
// x := 0 and z := 0 in node record 0 of the model record.
std::int32_t enemy_model_origin_reset(ORVEK_ENEMY_WORK* work);

// ---- Model numbers ----
void enemy_model_number_set(ORVEK_ENEMY_WORK* work, std::int32_t current, std::int32_t second);
std::int32_t enemy_model_number_set_ok(ORVEK_ENEMY_WORK* work, std::int32_t current, std::int32_t second);
void enemy_model_number_reset2(ORVEK_ENEMY_WORK* work);
std::int32_t enemy_model_number_reset(ORVEK_ENEMY_WORK* work);
std::int32_t enemy_model_number_get(ORVEK_ENEMY_WORK* work, std::int32_t* current, std::int32_t* second);

// ---- Model bytes ----
// Node records back from the model and model 0's private bytes emptied.
std::int32_t gkEne13_RestoreObject(ORVEK_ENEMY_WORK* work);
// Node record n scaled by node_scale and the vertices of object n's mesh in
// model 0's private bytes by vertex_scale (the object window does not apply).
std::int32_t gkEne13_ScaleModel(ORVEK_ENEMY_WORK* work, std::int32_t n, const orvek::NJS_VECTOR* node_scale,
                                const orvek::NJS_VECTOR* vertex_scale);
// A pointer into the private bytes of a model at the data block of an
// object's first part, and the bytes from there to the end of the copy.
std::int32_t enemy_model_block(ORVEK_ENEMY_WORK* work, std::int32_t model, std::int32_t object, void** out,
                               std::int32_t* size);
// The bytes equal to `value` in the data block of the object node 0's first
// child names.
std::int32_t en53_patch_model_ambient(ORVEK_ENEMY_WORK* work, std::int32_t model, std::int32_t value);

// ---- Model links ----
// 1 when the work's entity has model `n` (0 its own model).
std::int32_t enemy_has_model(ORVEK_ENEMY_WORK* work, std::int32_t n);
// The entry of the u16 list (frame track) of a motion of the work's model:
// *out and 1; an empty list gives 0 and 1; 0 for a missing motion or entry.
std::int32_t enemy_record_u16(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t entry, std::int32_t* out);
// The work shows the other work's model record; 0 when that record is its own entity.
std::int32_t enemy_share_model_owner(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* other);
// The work takes model `number` of the player asset (0 its main model) with
// fresh nodes; its private model bytes go to the world's retired list.
std::int32_t enemy_bind_player_model(ORVEK_ENEMY_WORK* work, std::int32_t number);
// The work takes model `number` of the other work's model row; a changed
// model gives fresh nodes and retires its private model bytes.
std::int32_t enemy_link_model(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* other, std::int32_t number);

// The texture list of the room's loaded model that is the work's own
// model, or null.
const void* enemy_model_texture_list(ORVEK_ENEMY_WORK* work);
// The texture list of model n of the work's model row: the first entry at or
// below n with textures, else the loaded model's list, else null.
const void* enemy_model_texture_ref(ORVEK_ENEMY_WORK* work, std::int32_t n);
// The destination takes the source's model source type (its identity when
// it has none), its model-set byte and its motion library, so a child plays
// its parent's motions by number.
void enemy_copy_asset_type(ORVEK_ENEMY_WORK* destination, ORVEK_ENEMY_WORK* source);
// Asks for the work's model to be loaded again; 0 without a player asset.
std::int32_t enemy_request_mdl_reload(ORVEK_ENEMY_WORK* work);

// Child works of `work`, or null when none can be made: one without a model
// (its identity the record's type word), one with model part `part` of the
// parent's row, one sharing `linked`'s model, and the en17 form that hands
// the child `value` and the caller's model source.
ORVEK_ENEMY_WORK* enemy_spawn_child(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_SPAWN* spawn);
ORVEK_ENEMY_WORK* enemy_spawn_child_model(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_SPAWN* spawn, std::int32_t part);
ORVEK_ENEMY_WORK* enemy_spawn_child_model_linked(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_SPAWN* spawn,
                                                 std::int32_t part, ORVEK_ENEMY_WORK* linked);
ORVEK_ENEMY_WORK* enemy_spawn_child_en17(ORVEK_ENEMY_WORK* work, std::int32_t value, std::int32_t part,
                                         std::int32_t child_type);
// Current part 0 and second part 1, then the model's colour override 0xFFB2B2B2; 1.
std::int32_t enemy_reset_model_grey(ORVEK_ENEMY_WORK* work);
// How far the end of a node chain moved (without an offset); always 1.
std::int32_t gkCalcFixOffset_adapter(ORVEK_ENEMY_WORK* work, const std::uint8_t* chain, orvek::NJS_VECTOR* out);
// The view-cone angle of the player from the work's position and facing.
std::int32_t enemy_player_bearing(ORVEK_ENEMY_WORK* work, std::int32_t half_width, std::int32_t* out);

// ---- Hit test ----
// The joint nearest to the point within the radius, when the point touches
// the work's body capsule: the work's hit joint, point and direction.
std::int32_t gkEne_AttackHitCheck(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, float radius);
