#pragma once
// The nested records of the state document (state_dump.h), each written in
// place of its key: the room and its actors (state_world_records.cpp,
// state_actor_records.cpp) and the screens a player or a script acts on
// (state_screen_records.cpp, state_menu_records.cpp). Writers that take a
// JsonWriter stream their value into it; the ones that return a string build
// it in memory for the writer to copy in, and the *_fields ones return keys
// that begin with the separator of their first key (or nothing).
//
// Every value is read where it lives, at writing time; a neighbour's lookup
// that throws ("file outside table", "fixed camera outside room cut table",
// "event flag outside matrix", ...) leaves the writer, except a room
// object's root position, whose failure leaves out that object's `root`.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/json_text.h"

namespace orvek {

struct Host;
class World;
class EventVm;
class CombatController;
class GameSound;
struct CollisionWall;
struct SceneCamera;

// ---- World, events and actors ----

// `door`: the running door transition and the host's shake counters.
void write_door_record(JsonWriter& w, const Host& host);
// `walls` and `floors`: one compact object per wall record.
void write_wall_records(JsonWriter& w, const std::vector<CollisionWall>& walls);
// `interactions`, `vm_flags`, `event_tasks` and `pending_commands` of the
// interpreter; empty arrays without one.
void write_interactions(JsonWriter& w, const EventVm* vm);
void write_vm_flags(JsonWriter& w, const EventVm* vm);
void write_event_tasks(JsonWriter& w, const EventVm* vm);
void write_pending_commands(JsonWriter& w, const EventVm* vm);
// `camera_pose`: the first eight members of a camera, compact.
void write_camera_pose(JsonWriter& w, const SceneCamera& camera);
// `camera_view`: the event camera's pose while one is valid, else null.
std::string camera_view_json(const World* world);
// `fog`: the world's fog state, null without a world.
void write_fog(JsonWriter& w, const World* world);
// `effects`, `room_items`, `room_objects`, `push`, `push_objects`; empty
// arrays (and a null `push`) without a world.
void write_effects(JsonWriter& w, const World* world);
// `effect_starts`: the effect works started in the run, by id.
void write_effect_starts(JsonWriter& w, const Host& host);
// `particles`: the particle pool's live emitters, their live points, its
// live blood pools and the emitters set in the room; zeros without a pool.
void write_particles(JsonWriter& w, const World* world);
// `weather`: the wind record's strength and direction, the lightning flash
// and the snow flakes shown by the live snow works.
void write_weather(JsonWriter& w, const World* world);
// `wave_max`: the highest cell of the room's wave grid, 0 without a grid.
float wave_grid_max();
// `effect_programs`: the dial lock (open, cursor, digits) and the pouring
// puzzle (exact levels, solved) from their live works, null for one without.
void write_effect_programs(JsonWriter& w, const World* world);
void write_room_items(JsonWriter& w, const World* world);
void write_room_objects(JsonWriter& w, World* world);
void write_push(JsonWriter& w, const World* world);
void write_push_objects(JsonWriter& w, const World* world);
// `sound_listener`: the listener's eye and camera angle, null without a
// sound context; `enemy_voices`: the enemy voices that play, each with its
// enemy, code and the place of that enemy's last request.
void write_sound_listener(JsonWriter& w, const GameSound* sound);
void write_enemy_voices(JsonWriter& w, const GameSound* sound);
// `enemy_gaps`: the world's gap texts as a string array.
std::string enemy_gap_list(const World* world);
// `player_joints`: the world's cached player node matrices (%.9g).
std::string player_joints_json(const World* world);
// `player_head` and `head`: the player's look and blink state.
void write_player_head(JsonWriter& w, const Host& host);
void write_head(JsonWriter& w, const Host& host);
// `hair`: the chain of the carried object, null without one.
void write_hair(JsonWriter& w, const Host& host);
// `combat_aim`: the combat controller's aim probes.
std::string combat_aim_json(const CombatController* combat);
// `player_work` and, with a partner, `player2`: nothing without a player.
std::string player_work_fields(World* world);

// ---- Menus, screens and sessions ----

// The four title keys while the title is not closed.
std::string title_state_fields(const Host& host);
void write_ranking(JsonWriter& w, const Host& host);
void write_typewriter(JsonWriter& w, const Host& host);
// The typewriter's text keys while its screen is open.
std::string typewriter_state_fields(const Host& host);
void write_control(JsonWriter& w, const Host& host);
void write_player_ai(JsonWriter& w, const Host& host);
// The first, short `stairs` record and the second, full one (or null).
void write_stairs_summary(JsonWriter& w, const Host& host);
void write_stairs(JsonWriter& w, const Host& host);
void write_lobby(JsonWriter& w, const Host& host);
// The top-level keys of the item exchange, the item box, the status screen
// and the dialog, each group in its order.
void write_trade_keys(JsonWriter& w, const Host& host);
void write_box_keys(JsonWriter& w, const Host& host);
void write_status_keys(JsonWriter& w, const Host& host);
void write_dialog_keys(JsonWriter& w, const Host& host);
// The inventory's menu keys while it is open.
std::string menu_state_fields(const Host& host);
// The plain name of an item word's item, or the empty text without menu
// resources or for item id 0.
std::string item_name_or_empty(const Host& host, std::uint32_t word);
void write_item_names(JsonWriter& w, const Host& host);
void write_box_items(JsonWriter& w, const Host& host);
void write_computer(JsonWriter& w, const Host& host);
void write_map(JsonWriter& w, const Host& host);
void write_screen_fade(JsonWriter& w, const Host& host);

}  // namespace orvek
