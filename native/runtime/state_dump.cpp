/*
 * Turns the host's state into one JSON document and writes it to disk. The section writers run in
 * a fixed order over one shared JsonWriter and string, each adding keys to the same open object,
 * so the call order decides the order of keys and lines. Parts of the host that may be absent,
 * such as the world, the event interpreter or the sound, are replaced by neutral values. The text
 * is complete before a file is touched; it then goes either to a file that must not exist yet or
 * over an existing one through a temporary file.
 */
#include "runtime/state_dump.h"

#include <initializer_list>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "assets/room_source.h"
#include "assets/texture_overrides.h"
#include "bridge/back_color.h"
#include "bridge/enemy_dump.h"
#include "enemies/enemy_player.h"
#include "menus/item_tables.h"
#include "platform/create_new_file.h"
#include "platform/replace_file.h"
#include "render/chunk_blend.h"
#include "runtime/host.h"
#include "runtime/state_records.h"

namespace orvek {

namespace {

// The sprite id that the blood_pools count looks for in the world's effect slots.
constexpr std::uint32_t kStateBloodPool = 300;
// The mode2 value that, together with the world's turn flag, makes the turning key true.
constexpr std::uint32_t kStateTurnMode = 22;

// Writes one digit per listed slot, in list order, using the given predicate. With slots 27, 28,
// 29 and only 28 playing the digits are 0, 1, 0. Without sound each digit is 0, but the array
// keeps its length.
void state_dump_slots(JsonWriter& w, const GameSound* sound, std::initializer_list<std::uint32_t> slots,
                      bool (*playing)(const GameSound&, std::uint32_t)) {
  w.begin_array(", ");
  for (const std::uint32_t slot : slots) w.digit(sound && playing(*sound, slot));
  w.end_array();
}

// A null list gives an empty array, so the key written before the call still gets a value.
void state_dump_texts(JsonWriter& w, const std::vector<std::string>* texts) {
  w.begin_array();
  if (texts)
    for (const std::string& text : *texts) w.str(text);
  w.end_array();
}

// There is no bounds check: the caller has to pass at least count readable words.
void state_dump_words(JsonWriter& w, const std::uint32_t* words, std::uint32_t count) {
  w.begin_array();
  for (std::uint32_t i = 0; i < count; ++i) w.u(words[i]);
  w.end_array();
}

// Line 1 and 2: the debug menu and the title screen.
void state_dump_menus(JsonWriter& w, const Host& host) {
  const DebugMenu* d = host.debug_menu.get();
  w.key("debug_open").b(d && d->open).key("debug_selected").u(d ? d->selected : 0);
  w.key("debug_status").str(d ? d->status : std::string());
  w.key("player_entry").u(static_cast<std::uint32_t>(host.options.player)).key("player_owner").u(host.item_work.player);
  w.key("wireframe").b(host.wireframe);
  const TitleMenu* t = host.main_menu.get();
  // title_active needs a menu that exists and is not running the game, so without a menu it is
  // false.
  w.new_line().key("title_active").b(t && !t->game_running());
  w.key("settings_active").b(t && t->screen == kOptionScreen);
  // The title screen reports its own cursor, any other screen the option cursor. With title_cursor
  // 2 and option_cursor 5 the value is 2 on the title and 5 elsewhere; without a menu it is 0.
  w.key("settings_selected").u(static_cast<std::uint32_t>(t ? (t->screen == kTitleScreen ? t->title_cursor : t->option_cursor) : 0));
  w.key("title_mode").i(t ? t->title_mode : 0).key("title_cursor").u(static_cast<std::uint32_t>(t ? t->title_cursor : 0));
  w.key("title_attract").u(static_cast<std::uint32_t>(t ? t->title_attract : 0));
  w.fields(title_state_fields(host));
}

// Line 3: room, door, ranking, typewriter, collision, events, control and
// the partner.
void state_dump_room(JsonWriter& w, const Host& host) {
  // All three pointers may be null here. They are either tested on the spot or handed on as they
  // are, so the record writers that take them have to accept null.
  const World* world = host.world.get();
  const EventVm* vm = host.event_vm.get();
  const GameSound* sound = host.game_sound.get();
  w.new_line().key("room").str(room_file_name(host.room_index));
  w.key("room_changes").u(host.room_change_count).key("door_active").b(host.door_active);
  w.key("door_ticks").u(static_cast<std::uint32_t>(host.door_transition.work.time));
  w.key("door_skipped").b(host.door_transition.skipped);
  w.key("door_voices_active");
  // The same helper and predicate serve the door voices and the system sounds; only the slot list
  // differs.
  state_dump_slots(w, sound, {27, 28, 29}, sound_slot_playing);
  w.key("system_sound_active");
  state_dump_slots(w, sound, {2, 3}, sound_slot_playing);
  w.key("door");
  write_door_record(w, host);
  w.key("render_clip").floats(host.frame.render_clip, 2).key("ranking");
  write_ranking(w, host);
  w.key("typewriter");
  write_typewriter(w, host);
  w.key("walls");
  // Without a world an empty list is passed, so the key keeps its place. The temporary vector
  // lives until the call returns, so the writer must not keep a reference to it.
  write_wall_records(w, world ? world->collision_walls() : std::vector<CollisionWall>{});
  w.key("floors");
  write_wall_records(w, world ? world->sound_floors : std::vector<CollisionWall>{});
  w.key("interactions");
  write_interactions(w, vm);
  w.key("vm_flags");
  write_vm_flags(w, vm);
  w.key("control");
  write_control(w, host);
  w.key("player_ai");
  write_player_ai(w, host);
  w.key("player_floor").i(world ? world->player_state.floor : 0).key("stairs");
  write_stairs_summary(w, host);
  w.key("lobby");
  write_lobby(w, host);
  const std::int32_t mode = host.options.player2;
  // This is the mode the options ask for. The partner's actual mode is in the player2 record,
  // which is written only when a partner exists.
  w.key("player2_selected_mode").str(mode == 2 ? "npc" : mode == 1 ? "local" : "off");
  w.key("input_tick").u(host.tick);
  // A session describes itself; without one the loop's last status line is shown.
  w.key("netplay").str(host.netplay ? netplay_status_text(*host.netplay) : host.loop.status_line);
  // The option holds a model even when no second player was asked for, so mode 0 writes -1 in its
  // place.
  w.key("player2_model").i(mode != 0 ? host.options.player2_model : -1);
  write_trade_keys(w, host);
  // Only the low 16 bits of the spawn word are written, so the yaw lies between 0 and 65535: a
  // word of 0x18000 gives 32768.
  w.key("yaw").i(static_cast<std::int32_t>(host.player_spawn.word & 0xFFFF));
  w.key("vibration_requests").u(host.vibration.requests).key("vibration_starts").u(host.vibration.starts);
  // These fields come as ready text. It is empty when the player state cannot be read, and then
  // neither player_work nor player2 appears.
  w.fields(player_work_fields(host.world.get()));
}

// Line 4: retry checkpoint, combat, inventory, files and dialog.
void state_dump_items(JsonWriter& w, const Host& host) {
  // Without a checkpoint the record is still written, with an empty room and a play time of -1,
  // which a checkpoint at time 0 cannot be mistaken for.
  const std::optional<Snapshot>& retry = host.checkpoint_snapshot;
  w.new_line().key("gameover_retry").begin_object(JsonStyle::spaced);
  w.key("room").str(retry ? retry->room_name : std::string());
  w.key("play_time").i(retry ? static_cast<std::int32_t>(retry->savefile.play_time) : -1).end_object();
  // A controller on empty paths stands in when the host has none, so the combat keys below need no
  // test of their own.
  const CombatController none("", "");
  const CombatController& c = host.combat ? *host.combat : none;
  w.key("combat_target").i(c.target_right).key("combat_shots").u(static_cast<std::uint32_t>(c.shots));
  w.key("combat_hits").u(static_cast<std::uint32_t>(c.hits)).key("combat_attacks").u(static_cast<std::uint32_t>(c.attacks));
  const ItemWork& items = host.item_work;
  w.key("weapon").u(static_cast<std::uint32_t>(items.weapon)).key("player").u(items.player);
  w.key("hp").i(items.hp).key("play_time").u(items.play_time);
  // The selection is value 7 of the event interpreter, or 0 without one.
  w.key("message_selection").u(host.event_vm ? host.event_vm->values[7] : 0);
  write_box_keys(w, host);
  write_status_keys(w, host);
  write_dialog_keys(w, host);
}

// Line 5: items, flag words, camera, fog and background.
void state_dump_flags(JsonWriter& w, const Host& host) {
  const ItemWork& items = host.item_work;
  const EventVm* vm = host.event_vm.get();
  // The constness of the host does not reach through this pointer, so the compiler will not object
  // to a call that changes the world. A dump should only read.
  World* world = host.world.get();
  w.new_line().key("items");
  state_dump_words(w, items.current_bank(), 12);
  w.key("item_names");
  write_item_names(w, host);
  // The capacity is 10 cells with the side pack and 8 without, while items above lists 12 words in
  // both cases.
  w.key("inventory_capacity").u(items.side_pack ? 10 : 8).key("inventory_used").u(item_used_cells(items));
  w.key("box_items");
  write_box_items(w, host);
  w.key("security_items");
  // The two security lists are neighbouring windows of the same array: words 192 to 223 here and
  // 224 to 255 below.
  state_dump_words(w, items.itm.data() + 192, 32);
  w.key("security_items_2");
  state_dump_words(w, items.itm.data() + 224, 32);
  w.key("work_flags").begin_array();
  // Takes only word 0 of each bank. The loop after it writes banks 7 and 1 in full.
  for (std::uint32_t bank = 0; bank < kEventFlagBanks; ++bank) w.u(vm ? vm->flags.word(bank, 0) : 0);
  w.end_array();
  // Without an interpreter both arrays keep their full length and hold zeros, so positions mean
  // the same in each dump.
  for (const auto& [key, bank] : {std::pair{"item_flags", 7u}, std::pair{"event_flags", 1u}}) {
    w.key(key).begin_array();
    for (std::uint32_t word = 0; word < kEventFlagWords; ++word) w.u(vm ? vm->flags.word(bank, word) : 0);
    w.end_array();
  }
  w.key("camera_offset").begin_array().f(host.camera_offset.x).f(host.camera_offset.y).f(host.camera_offset.z);
  w.end_array().key("camera_pose");
  // With a world the camera is the one the world resolves from the room scene and the current
  // camera; otherwise the current camera is written unchanged.
  write_camera_pose(w, world ? world->active_camera_of(host.room_scene, host.current_camera) : host.current_camera);
  w.key("camera_transition").b(world && world->camera_transition != 0);
  w.key("camera_clock").u(world ? world->camera_clock : 0);
  w.key("camera_view").json(camera_view_json(world)).key("fog");
  write_fog(w, world);
  // The colour the frame clears to: the back colour the world last set (the
  // scene build widens it the same way), the room's own without a world.
  w.key("background_pixel").u(world ? back_color_argb() : host.room_scene.clear_color);
  w.key("background_enabled").b(world && world->background_enabled != 0);
  w.key("background_delay").u(world ? static_cast<std::uint32_t>(world->back_colour_delay) : 0);
  // -1 means that no fixed camera is on, because index 0 is a valid camera.
  w.key("fixed_camera").i(world && world->fixed_camera_on ? world->fixed_camera_index : -1);
  const ThirdPersonCamera* third = host.third_person.get();
  // Being enabled in the settings is not enough: the camera must also report itself active.
  w.key("third_person_active").b(third && third->settings.enabled && third->is_active());
  w.key("combat_aiming").b(host.combat && host.combat->is_active());
}

// Line 6: the event interpreter.
void state_dump_events(JsonWriter& w, const Host& host) {
  const EventVm* vm = host.event_vm.get();
  w.new_line().key("events").begin_array();
  // The interpreter is tested before its list is read; without one the array is empty and the two
  // counts below are 0.
  if (vm)
    for (const std::uint32_t event : vm->dispatches) w.u(event);
  w.end_array();
  w.key("pending_world_bindings").u(vm ? vm->pending_world_bindings.size() : 0);
  w.key("blocked_commands").u(vm ? vm->blocked_commands.size() : 0);
  w.key("enemy_gaps").json(enemy_gap_list(host.world.get()));
}

// Line 7: actor, sound, effects and entities.
void state_dump_actors(JsonWriter& w, const Host& host) {
  World* world = host.world.get();
  const EventVm* vm = host.event_vm.get();
  const GameSound* sound = host.game_sound.get();
  const SceneSpawn& p = host.player_spawn;
  w.new_line().key("actor").begin_array().f(p.x).f(p.y).f(p.z).end_array();
  w.key("motion").u(host.motion_index);
  bool turning = false;
  // The player state is read only while the turn flag is set. A failed read leaves turning false,
  // as does any mode2 other than kStateTurnMode.
  if (world && world->player_turn.flag) {
    ORVEK_ENEMY_PLAYER player{};
    turning = world->read_player_state(player) && player.mode2 == kStateTurnMode;
  }
  w.key("turning").b(turning).key("animation_frame").i(host.animation_frame);
  w.key("player_hidden").b(world && world->player_hidden != 0);
  w.key("player_joints").json(player_joints_json(world)).key("player_head");
  write_player_head(w, host);
  w.key("player_scripted").b(world && world->player_scripted != 0);
  // Tests bit 0x4 in word 0 of bank 5: 0x6 gives true, 0x3 gives false.
  w.key("cinematic").b(vm && (vm->flags.word(5, 0) & 0x4) != 0);
  w.key("event_camera").i(world && world->event_camera_on ? world->event_camera_index : -1);
  const MoviePlayer* movie = host.movie.get();
  w.key("movie_active").b(movie && movie->playing).key("movie_frame").u(movie ? movie->frame_counter : 0);
  w.key("sound_mode").u(sound ? static_cast<std::uint32_t>(sound->sound_mode) : 0);
  w.key("adx_sleeping").b(sound && sound->adx_sleeping != 0);
  w.key("movie_cancelling").b(movie && movie->cancelling);
  w.key("bgm_active").b(sound && sound_slot_playing(*sound, 0));
  w.key("bgm_id").i(sound ? sound->bgm_number : -1).key("bgm_request").i(sound ? sound->bgm_request : -1);
  w.key("background_active");
  // Uses another predicate than the slot lists before it, so slot 2 can differ here from its digit
  // in system_sound_active.
  state_dump_slots(w, sound, {0, 1, 2}, sound_background_active);
  w.key("sound_listener");
  write_sound_listener(w, sound);
  w.key("enemy_voices");
  write_enemy_voices(w, sound);
  w.key("spu_voice_peak").begin_array(", ");
  w.u(sound ? sound->driver.spu_voice_peak[0] : 0).u(sound ? sound->driver.spu_voice_peak[1] : 0).end_array();
  w.key("audio_played");
  state_dump_texts(w, sound ? &sound->audio_played : nullptr);
  w.key("audio_unavailable");
  state_dump_texts(w, sound ? &sound->audio_unavailable : nullptr);
  w.key("event_tasks");
  write_event_tasks(w, vm);
  w.key("event_sound_active").begin_array();
  // The slots run downwards, so the first digit belongs to slot 12 and the last to slot 8.
  for (const std::uint32_t slot : {12u, 11u, 10u, 9u, 8u}) w.digit(sound && sound_slot_playing(*sound, slot));
  w.end_array().key("effects");
  write_effects(w, world);
  w.key("effect_starts");
  write_effect_starts(w, host);
  w.key("particles");
  write_particles(w, world);
  w.key("weather");
  write_weather(w, world);
  // The wave maximum, like the texture counts and the blend list further down, comes from a
  // function that takes no host, so it is not tied to the host being dumped.
  w.key("wave_max").f(wave_grid_max());
  w.key("effect_programs");
  write_effect_programs(w, world);
  std::uint32_t pools = 0;
  // A slot counts only if its sprite has the blood pool id and bit 0 of flg is set. Three slots
  // with that id and flg 1, 3 and 2 give 2, since the last has bit 0 clear.
  if (world)
    for (const EffectSlot& slot : world->eff)
      pools += static_cast<std::uint32_t>(slot.sprite.id) == kStateBloodPool && (slot.sprite.flg & 1) != 0 ? 1 : 0;
  w.key("blood_pools").u(pools).key("room_items");
  write_room_items(w, world);
  const TextureModStats stats = texture_mod_stats();
  w.key("texture_mods").b(texture_mods_enabled() != 0).key("texture_files").begin_object(JsonStyle::spaced);
  w.key("hd").u(stats.hd_files).key("mod").u(stats.mod_files).key("data").u(stats.data_files);
  // The key original carries the decoded count of the texture statistics.
  w.key("original").u(stats.decoded).end_object().key("room_objects");
  write_room_objects(w, world);
  w.key("enemies").json(world ? enemies_json(*world) : "[]");
  w.key("enemy_children").json(world ? enemy_children_json(*world) : "[]");
  w.key("sequence_unavailable");
  state_dump_texts(w, sound ? &sound->sequence_unavailable : nullptr);
  w.key("blend_unavailable");
  // Passes an address, not a possible null as for the sound lists, because the blend state is
  // there without any host object.
  state_dump_texts(w, &gs_blend_state().unavailable);
  const GameOverScreen* over = host.game_over.get();
  w.key("gameover_active").b(over && over->is_active());
  w.key("gameover_phase").u(over ? static_cast<std::uint32_t>(over->phase()) : 0);
  w.key("gameover_prompt").b(over && over->prompt_ready()).key("gameover_choice").i(over ? over->choice() : 0);
  w.key("gameover_count").u(over ? static_cast<std::uint32_t>(over->fade_count()) : 0);
  w.key("gameover_blasts").u(over ? static_cast<std::uint32_t>(over->blasts()) : 0);
  w.key("event_deadline_mode").u(vm ? vm->deadline_mode : 0).key("event_deadline_ticks").u(vm ? vm->deadline_ticks : 0);
  const std::optional<Snapshot>& retry = host.checkpoint_snapshot;
  w.key("retry_count").i(retry ? retry->savefile.retry_count : 0);
  const CombatController none_combat("", "");
  const CombatController& c = host.combat ? *host.combat : none_combat;
  w.key("combat_target_right").i(c.target_right).key("combat_target_left").i(c.target_left);
}

// Line 8 to 10: combat probes, environment, chain, head, push, terminal,
// pending commands, the map and the screen fade.
void state_dump_last_lines(JsonWriter& w, const Host& host) {
  const World* world = host.world.get();
  // The aim record is built as separate text by combat_aim_json, which accepts a null controller,
  // and is embedded whole.
  w.new_line().key("combat_aim").json(combat_aim_json(host.combat.get())).key("stairs");
  write_stairs(w, host);
  w.key("hair");
  write_hair(w, host);
  w.key("head");
  write_head(w, host);
  w.key("push");
  write_push(w, world);
  w.key("push_objects");
  write_push_objects(w, world);
  w.key("computer");
  write_computer(w, host);
  w.key("pending_commands");
  write_pending_commands(w, host.event_vm.get());
  // The map and the screen fade each get a line of their own, so a change in one leaves the text
  // line of the other alone.
  w.new_line().key("map");
  write_map(w, host);
  w.new_line().key("screen_fade");
  write_screen_fade(w, host);
}

}  // namespace

std::string state_dump_json(const Host& host) {
  std::string out;
  out.reserve(1 << 18);  // a full room's document fits
  JsonWriter w(out);
  w.begin_object(JsonStyle::spaced);
  // Line breaks at the edges are appended directly to the string the writer also appends to. That
  // works only between complete writer calls, at the point where the text should appear.
  out += "\n  ";
  state_dump_menus(w, host);
  state_dump_room(w, host);
  state_dump_items(w, host);
  state_dump_flags(w, host);
  state_dump_events(w, host);
  state_dump_actors(w, host);
  state_dump_last_lines(w, host);
  // The outer object is closed by hand so that the brace stands on its own line. Calling
  // end_object as well would add a second brace.
  out += "\n}\n";
  return out;
}

void write_state_dump(const Host& host, const std::filesystem::path& path) {
  // The text is built first, so an exception while building it leaves no file behind.
  const std::string text = state_dump_json(host);
  try {
    create_new_file(path, text);
  } catch (const FileWriteError& e) {
    // A path taken since the start-up check gives the same message as that check. Any other failed
    // step is reported as a failure to create the file.
    if (e.step() == FileWriteStep::exists) throw std::runtime_error("state output already exists");
    throw std::runtime_error("cannot create state output");
  }
}

void write_state_json(const Host& host, const std::filesystem::path& path) {
  const std::string text = state_dump_json(host);
  try {
    // The text goes to a file beside the target first, for example state.json.tmp for state.json,
    // and then takes the target's place. Unlike write_state_dump, an existing target is accepted.
    replace_file(path, path.string() + ".tmp", text);
  } catch (const FileWriteError& e) {
    // The failed step picks the error: opening, replacing, or otherwise writing. Only the replace
    // error carries the target path and the system's error code.
    if (e.step() == FileWriteStep::open) throw std::runtime_error("cannot create state output");
    if (e.step() == FileWriteStep::replace) throw std::filesystem::filesystem_error("rename", path, e.code());
    throw std::runtime_error("cannot write state output");
  }
}

// Standard exceptions end here with a line on the error stream, so a failed dump does not stop the
// run.
void write_json_atomic(const Host& host) {
  const ControlState& c = host.control;
  try {
    // The dump lands in the control file's directory. The suffix is added to the text and replaces
    // nothing: run/control.txt with the name a.b gives run/a.b.json.
    write_state_json(host, (c.path.parent_path() / c.autodump_name).string() + ".json");
  } catch (const std::exception& e) {
    std::cerr << "Control: autodump: " << e.what() << '\n';
  }
}

}  // namespace orvek
