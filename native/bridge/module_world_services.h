#pragma once
// The world-state services of the enemy modules: event flag words, the
// world's mode word and grab holder, the shared words the host copies, the
// camera shake offset, the player's node flags and model choice, room lights,
// floor areas and walls, the enemy sound request, the skin copy check and
// the player link matrix. Each acts on the current world; without one it
// returns its neutral result. Results are 1 for done and 0 for not possible
// unless a line says otherwise; a stated report files its text among the
// world's enemy gaps (once per text) and the service then does nothing.
#include <cstdint>

#include "assets/vector.h"
#include "bridge/orvek_wall.h"
#include "enemies/enemy_records.h"
#include "enemies/enemy_work.h"
#include "world/collision_wall.h"

// ---- Event flags ----
// Flag table index 0..3: gm_flg, st_flg, the world's pt_flg, ts_flg (word 0
// of each bank). Index 2 needs no interpreter; the others do.
std::uint32_t world_flag_word(std::int32_t index);
// word := set | (word & ~clear): a bit in both stays set.
std::int32_t world_flag_word_update(std::int32_t index, std::uint32_t set, std::uint32_t clear);
std::int32_t world_gm_flag_word(std::uint32_t* out);
// Clear table index 0..3: cb_flg, rm_flg, st_flg, sp_flg (word 0); &= ~bits.
void world_flags_clear_en12(std::int32_t index, std::uint32_t bits);
void world_flags_clear_en11(std::int32_t index, std::uint32_t bits);
// rm_flg word 0 := (word | set) & ~clear: a bit in both ends clear.
void world_rm_flag_update(std::uint32_t set, std::uint32_t clear);
// Sets (set non-zero) or clears event flag n of the ev_flg bank.
void world_ev_flag_set(std::int32_t flag, std::int32_t set);
// *old := the interaction's flag word, then (word | set) & ~clear.
std::int32_t world_interaction_flags(std::int32_t interaction, std::uint32_t set, std::uint32_t clear,
                                     std::uint32_t* old);
// The floor trigger's prm2 byte := value & 0xFF.
void enemy_set_floor_prm2(std::int32_t trigger, std::int32_t value);

// ---- World words ----
std::int32_t world_enemy_mode_out(std::int32_t* out);
std::int32_t world_enemy_mode();  // the mode word itself
// on: the work holds the player (mtn_enemy, its id, the motion owner); off:
// nobody holds it (the owner id is kept).
void world_set_grab_work(ORVEK_ENEMY_WORK* work, std::int32_t on);
// 1 clears player_hidden, 0 changes nothing; other values give 0.
std::int32_t world_player_hidden_clear(std::int32_t value);
// Stores the angle as the player's way, the direction the damage came from
// (the word the player record carries as wk2).
void world_set_player_way(std::int32_t angle);
void world_shared_value_set(std::int32_t value, float shared);  // the changed flag is left alone
std::int32_t world_shared_value_get(std::int32_t* value, std::uint32_t* shared_bits);
// The player's push record (36 bytes): dvx, dvy, dvz, dax, day, the push
// speed (the shared float) and the player's stored position.
std::int32_t world_ambient_state_get(void* record);
// dvx, dvy, dvz, dax, day from the first five words; word 5, the push speed,
// becomes the shared float, raising its changed flag for the player side when
// it differs (NaN always does). The stored position is never written.
void world_ambient_state_set(const void* record);
void world_point_set(const orvek::NJS_VECTOR* vector);  // the hit vector dvx, dvy, dvz
std::int32_t world_player_action_word(std::int32_t* out);  // 0 while the word holds nothing
void world_request_host_flag();  // raises stflg 0x80000 for the host while enemies may attack
std::int32_t world_room_point(std::int32_t n, orvek::NJS_VECTOR* out);
std::int32_t world_player_word_pair_get(std::int32_t* first, std::int32_t* second);
std::int32_t world_player_word_pair_set(std::int32_t first, std::int32_t second);
// Model n (0 the main model, up to the model count) of the player asset, when not empty.
std::int32_t player_model_select(std::int32_t n);
void player_model_select_clear();
std::int32_t world_set_en12_request(std::int32_t value);
void world_room_object_colour(std::int32_t object, std::int32_t ignored, std::uint32_t colour);

// ---- Camera shake offset (reports without a camera owner) ----
void camera_offset_clear();
void camera_offset_set(float x, float y, float z);
void camera_offset_y_set(float y);

// ---- Player nodes ----
// en05 slot 12: sets the bits of `value` in the player's joint flag word; 0 outside the model.
std::int32_t player_node_flag_set_en05(std::int32_t node, std::uint32_t value);
std::int32_t player_node_flags_clear_en09(std::int32_t node, std::uint32_t bits);
std::int32_t player_model_origin_reset();  // node record 0: x := 0, z := 0

// ---- Room lights: light words in the console's 44-word record ----
// Light 2 in the 84-byte form; 0 without a third light.
std::int32_t world_room_light_get(void* record);
void world_room_light_set_en22(const void* record);
void world_room_light_set_en17(std::int32_t light, const void* record);  // 68-byte form

// ---- Floors and walls ----
// The first active shape-2 floor record holding (x, z) on that floor word,
// over the room's floor records and then the native ones.
std::int32_t world_floor_area_find(std::int32_t floor, float x, float z, ORVEK_WALL* out);
// The same; *count := the records before the match over both lists.
std::int32_t world_floor_area_find_count(std::int32_t floor, float x, float z, ORVEK_WALL* out, std::int32_t* count);
// The same match; *out := its whole kind word.
std::int32_t world_floor_area_word(std::int32_t floor, float x, float z, std::int32_t* out);
std::int32_t world_wall_hit_query(const orvek::NJS_VECTOR* point, std::uint32_t flags, float radius, float step,
                                  ORVEK_WALL* out);
// Pushes the point out of the room's walls with the player's wall fields.
std::int32_t enemy_wall_push(orvek::NJS_VECTOR* point, float radius, float height);
std::int32_t enemy_wall_push_en12(orvek::NJS_VECTOR* point);
// The wall push for a dummy work of flag word a (its floor left at 0); *out
// (may be null) gets bit 0x1 when the point was pushed. 0 after a report in
// a room with an active wall of attribute bit 0x1, else 1.
std::int32_t gkCheckWall_dmy_ene(std::int32_t a, std::uint32_t* out, orvek::NJS_VECTOR* point, float radius,
                                 float height);
// Whether a shot passes the wall: its kind word goes to *out. A shot wall
// (attribute 0x100) stops shots unless st_flg flag 31 is set; one that also
// has 0x200 stops them only while the room's current cut is one of its three
// groups.
std::int32_t gkCheckWallAttrB89(const orvek::CollisionWall* wall, std::int32_t* out);
std::int32_t capsule_overlap_check(const ORVEK_ENEMY_CAPSULE* a, const ORVEK_ENEMY_CAPSULE* b);

// ---- Sound, skins, player link ----
void enemy_se_request(std::int32_t enemy, const orvek::NJS_VECTOR* position, std::int32_t value);
// Only skin 8 from skin 7 is supported; it copies nothing.
std::int32_t skin_copy_check_en27(std::int32_t ignored, std::int32_t destination, std::int32_t source);
// The matrix of the player's node chain 0..5 as en09 links to it.
std::int32_t en09_player_link_matrix(float* out);
