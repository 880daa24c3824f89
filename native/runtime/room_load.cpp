/*
 * Enters the room in host.room_index: it replaces the Scene, the host's per-room state, the World
 * and the EventVm, then runs the new room's start script. load_room drives the sequence, and the
 * helpers above it each handle one part of the shared Host. Order matters throughout. The old
 * interpreter is asked for a character change before any asset is used, the old World gives up its
 * counts before it is destroyed, and the new World exists before the new interpreter is bound to
 * it. World, interpreter and room start are made only when host.menu_resources is set.
 */
#include "runtime/room_load.h"

#include <iostream>
#include <stdexcept>

#include "assets/model_posing.h"
#include "assets/player_loader.h"
#include "assets/player_motions.h"
#include "assets/room_decode.h"
#include "assets/texture_overrides.h"
#include "events/screen_fade.h"
#include "menus/item_edit.h"
#include "runtime/camera_check.h"
#include "runtime/host.h"
#include "runtime/save_capture.h"
#include "runtime/room_hooks.h"
#include "runtime/small_steps.h"
#include "world/camera_cuts.h"

namespace orvek {

namespace {

namespace fs = std::filesystem;

// Players 10 to 13 give 0 to 3, and 14 gives (14 - 10) & 3 = 0 again, another body of character 0.
// The (player - 2) & 3 used further down gives the same result, because the two offsets differ by
// 8, a multiple of 4.
std::int32_t character_of(const Host& host) { return (host.options.player - 10) & 3; }

// A regular file there; a status query that fails other than by "does not
// exist" throws the file system's error for "status".
bool regular_file(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A missing file also sets ec, so the two "not there" codes must pass; the status is then
  // not_found and the answer is plain false.
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
    throw fs::filesystem_error("status", path, ec);
  return fs::is_regular_file(status);
}

// The request of the room script to play another character.
bool change_character(Host& host, bool& easier_mode) {
  if (!host.event_vm) return false;
  // cb is a reference into the interpreter's flags, so clearing 0x80 uses up the request, even one
  // for the character already being played.
  std::uint32_t& cb = host.event_vm->flags.word0(kCbFlg);
  if (!(cb & 0x80u)) return false;
  cb &= ~0x80u;
  // Set before the same-character test below, so load_room can take a new checkpoint in these
  // modes even when no character changes and the result is false.
  easier_mode = host.item_work.game_mode < 3;
  const std::uint32_t character = host.event_vm->change_player;
  if (character == host.item_work.player) return false;
  gkPlayerChangeSet(host.item_work, character, &host.event_vm->flags.word0(kPlayerStFlg));
  // The script counts characters from 0 and the option from 10: character 2 becomes player 12,
  // which character_of turns back into 2.
  host.options.player = static_cast<std::int32_t>(character) + 10;
  if (!host.options.no_player) {
    // The body of the new character: the mods' "players/NNNN.bin" when --mods
    // names one, else the data tree's.
    host.player_asset = load_player_body(host.options.data, host.mods, static_cast<std::uint32_t>(host.options.player),
                                         host.options.preview);
    // The motion index survives the change, so the new body must have that motion too.
    if (!host.player_asset->has_motion(host.motion_index))
      throw std::runtime_error("gkPlayerChangeSet: player motion " + std::to_string(host.motion_index) + " missing");
    *host.combat = CombatController(host.options.data, host.mods);
  }
  // Makes load_room work out the armed state from the item state's weapon instead of keeping the
  // former character's control state.
  host.player_motion_live = false;
  return true;
}

// The partner's start: spawn --player2-spawn of the room, or the player's.
SceneSpawn partner_spawn(Host& host) {
  if (!host.options.player2_spawn) return host.player_spawn;
  const std::uint64_t n = *host.options.player2_spawn;
  // A room with 4 spawns accepts 0 to 3; index 4 already falls through to the player's spawn.
  if (n < host.room_scene.spawns.size()) return host.room_scene.spawns[n];
  // A later room may have fewer spawns than the first: the partner then
  // starts where the player does.
  if (!host.partner_spawn_warned) {
    std::cerr << "Player 2 spawn " << n << " outside " << room_tree_file_name(host.room_index) << " position table ("
              << host.room_scene.spawns.size() << "); Player 2 starts at the player's spawn\n";
    host.partner_spawn_warned = true;
  }
  return host.player_spawn;
}

// The player's node matrices at the room's start.
void pose_player_at_spawn(Host& host) {
  // The caller must have checked that a body is loaded and has the current motion; neither is
  // tested here.
  const PlayerAsset& asset = *host.player_asset;
  const SceneSpawn& s = host.player_spawn;
  std::vector<BoneMatrix> matrices;
  actor_motion_at(asset, matrices, host.motion_index, host.animation_frame, {s.x, s.y, s.z}, spawn_angle(s), {});
  host.world->player_matrices = node_override_matrices(asset, matrices);
  std::vector<ModelPose> pose;
  actor_motion_pose(asset, pose, host.motion_index, host.animation_frame, {});
  // A pose of fewer than six nodes leaves head_look and node_matrices alone; load_room has emptied
  // node_matrices just before.
  if (pose.size() >= 6) {
    // Node n fills words 3n to 3n + 2, so the six nodes take words 0 to 17.
    for (std::size_t node = 0; node < 6; ++node)
      for (std::size_t k = 0; k < 3; ++k)
        host.head_look[node * 3 + k] = static_cast<std::uint32_t>(pose[node].angle[k]);
    // The matrices are moved out only here, after node_override_matrices has read them.
    host.node_matrices = std::move(matrices);
  }
}

// The stage and room numbers of the room's file name in the interpreter.
void set_room_words(EventVm& vm, const RoomIdentity& identity) {
  vm.values[kEventStageValue] = identity.stage;
  vm.values[kEventRoomValue] = identity.room;
}

// The interpreter of the new room, carrying over the old one's state.
void build_event_vm(Host& host, const Bytes& bytes, bool character_changed, bool& slots_loaded) {
  // The old interpreter is moved aside, not destroyed, because carry_over_from reads it once the
  // new one is built. At the end it goes to retired_event_vm, which load_room empties after the
  // room start.
  std::unique_ptr<EventVm> old = std::move(host.event_vm);
  host.event_vm = std::make_unique<EventVm>(bytes, &host.item_work, &host.message_window);
  EventVm& vm = *host.event_vm;
  // For players 10 to 13 the shift gives 0, for player 14 it gives 4 >> 2 = 1.
  vm.item_operations = &host.item_operations;
  // The costume of the body: 0 for the four characters' first bodies.
  vm.change_index = static_cast<std::uint32_t>(host.options.player - 10) >> 2;
  // Comes before the item slots, the snapshot and the flag words below, so that those overwrite
  // what was carried over and not the reverse.
  if (old) vm.carry_over_from(*old);
  // new_game_pending is tested but not cleared here, since the opening fade further down still
  // needs it.
  if (host.new_game_pending || host.item_slots_pending || host.snapshot_load_pending || host.save_load_pending) {
    host.item_slots_pending = false;
    host.snapshot_load_pending = false;
    host.save_load_pending = false;
    vm.load_item_slots();
    slots_loaded = true;
  }
  if (host.pending_snapshot) savefile_to_event_flags(*host.pending_snapshot, vm);
  // The host's system word is used for the first interpreter or when it is marked pending;
  // otherwise word 16 stays as the steps above left it.
  if (!old || host.system_word_pending) {
    vm.flags.word0(16) = host.system_word;
    host.system_word_pending = false;
  }
  // The bit is only set here, never cleared: in mode 3 and above without loaded slots it keeps the
  // value it already has.
  if (slots_loaded || host.item_work.game_mode < 3) vm.flags.word0(kGmFlg) |= 0x80000000u;
  // Clears 0x80 and sets bits 9 to 12 and 14 to 17; bit 13 and the others keep their values.
  vm.flags.word0(kTsFlg) = (vm.flags.word0(kTsFlg) & ~0x80u) | 0x3de00u;
  if (host.world) bind_world_fade_hooks(host);
  if (host.new_game_pending || host.game_start_pending) {
    host.new_game_pending = false;
    host.game_start_pending = false;
    // The starting values are written before screen_fade_start is given the target 0 and the
    // length 10, so the fade runs from 255 in the first component.
    ScreenFade& fade = screen_fade();
    fade.current[0] = 255.0f;
    fade.current[1] = fade.current[2] = fade.current[3] = 0.0f;
    screen_fade_start(vm.flags.word0(kCbFlg), 0x00000000u, 10);
  }
  if (host.world) {
    host.world->bind_event_vm(&vm);
    if (character_changed) host.world->stand_player_motion();
  }
  bind_pad_consume_hook(host);
  // Kept alive past this function so that nothing still referring to the old interpreter is left
  // dangling while the room start runs.
  host.retired_event_vm = std::move(old);
}

}  // namespace

Bytes read_room_bytes(Host& host, std::uint32_t room_index) {
  // Everything runs inside naming_room, so an error from the status query, the replacement file or
  // the room source names the room alike.
  return naming_room(room_index, [&] {
    const std::string name = room_tree_file_name(room_index);
    if (!host.mods.empty()) {
      const fs::path path = host.mods / "rooms" / name;
      // A directory or other non-regular entry of that name is passed over, and the room source is
      // read instead.
      if (regular_file(path)) return read_asset(path, kMaxRoomFileBytes);
    }
    return read_room_file(*host.room_source, room_index, kMaxRoomFileBytes);
  });
}

Scene decode_room(std::uint32_t room_index, const Bytes& bytes) {
  return naming_room(room_index, [&] { return decode_room_scene(bytes); });
}

void load_room(Host& host, std::uint32_t mode) {
  // Must run while the old World exists; host.world.reset() below destroys it.
  if (host.world) host.world->save_partner_progress();
  // The statistics are running totals, so the summary at the end prints the difference: 120 before
  // and 135 after is 15 for this room.
  const TextureModStats before = texture_mod_stats();
  bool easier_mode = false;
  // Done before the room is read, because the player's textures, spawn check and chain set-up
  // below must use the new body and character.
  const bool character_changed = change_character(host, easier_mode);
  // A character change overrides the caller's mode with 2. Only the partner's creation uses the
  // result.
  const std::uint32_t effective_mode = character_changed ? 2 : mode;

  // The room and its Scene.
  const std::string room_name = room_file_name(host.room_index);
  const std::string tree_name = room_tree_file_name(host.room_index);
  // Drops the four characters of the extension: "RM_0040.RDT" becomes "RM_0040", the name the
  // overrides and the World look under.
  const std::string room_stem = room_name.substr(0, room_name.size() - 4);
  const Bytes bytes = read_room_bytes(host, host.room_index);
  host.room_scene = decode_room(host.room_index, bytes);
  // Applied before the player's and partner's textures are appended, so the room's overrides see
  // the room's own textures only.
  apply_texture_overrides(host.room_scene, host.options.data, host.mods, fs::path("rooms") / room_stem);
  // Checked here because cameras[0] is read without a test below.
  if (host.room_scene.cameras.empty()) throw std::runtime_error(tree_name + ": room contains no camera");
  host.stage_triangle_count = host.room_scene.triangles.size();
  // Taken before the bodies' textures join the list. With 40 room and 6 player textures this is
  // 40, player_texture_end becomes 46, and the partner's textures start at index 46.
  host.room_texture_count = host.room_scene.textures.size();
  if (host.player_asset) {
    const std::vector<SceneTexture> player = player_textures(host);
    auto& textures = host.room_scene.textures;
    textures.insert(textures.end(), player.begin(), player.end());
    host.player_texture_end = textures.size();
    if (host.partner_asset)
      textures.insert(textures.end(), host.partner_asset->textures.begin(), host.partner_asset->textures.end());
  }

  // The player's spawn. Without a body nothing is checked; a spawn outside
  // the table then leaves the player where it was.
  const auto& spawns = host.room_scene.spawns;
  if (host.player_asset && !spawns.empty() && host.options.spawn >= spawns.size())
    throw std::runtime_error("spawn " + std::to_string(host.options.spawn) + " outside " + tree_name +
                             " position table (" + std::to_string(spawns.size()) + ")");
  if (host.options.spawn < spawns.size()) host.player_spawn = spawns[host.options.spawn];
  // Set again once the World exists, because the snapshot and the floor height step may still
  // change the spawn.
  host.previous_spawn = host.player_spawn;

  // Per-room host state.
  const std::int32_t character = character_of(host);
  host.tick_state.deferred_cut = false;
  host.chain_restart = true;
  host.link_visible = false;
  host.link_listed = false;
  // The chain gets the character computed after a possible change, so it fits the body now loaded.
  host.chain_kind = reset_chain_work(host.chain, character);
  host.chain_angles.clear();
  reset_player_extra_state(host.extra_state, character);
  host.head_overrides.clear();
  host.combat_started = false;
  host.push_started = false;
  // A snapshot overrides the position from the room's table but not the rest of the spawn record.
  if (host.pending_snapshot) {
    const SaveSpawn p = savefile_room_spawn(*host.pending_snapshot);
    host.player_spawn.x = p.x;
    host.player_spawn.y = p.y;
    host.player_spawn.z = p.z;
    // Only the low half, which spawn_angle reads, takes the saved facing: word 0x00030400 with
    // facing 0x8000 becomes 0x00038000.
    host.player_spawn.word = (host.player_spawn.word & 0xFFFF0000u) | (p.facing & 0xFFFF);
  }
  host.position_probe = {};
  host.exchange_screen = ItemExchangeScreen{};
  host.tick_state.input_reset_pending = false;
  host.tick_state.exchange_frame_only = false;
  if (host.world)
    for (const auto& [id, count] : host.world->effect_starts.by_id()) host.effect_starts[id] += count;
  // The effect counts have just been added to the host's totals, which outlive the World. From
  // here to make_unique below there is no World, and without menu resources there is none
  // afterwards either.
  host.world.reset();
  host.camera_index = 0;
  host.current_camera = host.room_scene.cameras[0];
  init_camera_state(host.camera_state, host.current_camera, 0);
  gkCheckCut(host, true);
  host.env_action = EnvActionState{};
  host.env_sound_failure = 0;
  host.current_env_entry = -1;
  host.deferred_env_commands.clear();
  host.base_triangles = host.room_scene.triangles;
  // Unlike room_texture_count, this includes the player's and partner's textures.
  host.scene_texture_count = host.room_scene.textures.size();

  if (host.menu_resources) {
    // Reset in place before build_event_vm hands its address to the new interpreter.
    host.message_window = MessageWindow{};
    // The World of the room, built from the room's bytes and its Scene.
    host.world = naming_room(host.room_index, [&] {
      // The World receives the addresses of the host's spawn, motion index and animation frame, so
      // both sides share these values and the Host must outlive it.
      return std::make_unique<World>(bytes, host.room_scene, &host.player_spawn, &host.motion_index,
                                     &host.animation_frame, host.game_sound.get(), host.options.data, host.mods,
                                     room_stem, static_cast<std::int32_t>(host.item_work.game_mode));
    });
    World& world = *host.world;
    world.camera_offset = &host.camera_offset;
    // Reports of carried-over code land in this room's world, as the room
    // set-up of a World built from the room's tables points them.
    current_report_sink = &world.diagnostics;
    bind_room_texture_hook(host);
    // A restored snapshot keeps the height it was saved with, and a room without spawns has no
    // starting place to measure from.
    if (!host.pending_snapshot && !spawns.empty()) world.init_player_floor_height();
    host.previous_spawn = host.player_spawn;
    // Repeated because the first check ran without a World and before the floor height step.
    gkCheckCut(host, true);
    world.bind_player_asset(host.player_asset.get());

    if (host.partner_asset) {
      const std::int32_t partner_character = (host.options.player2_model - 2) & 3;
      // A partner body with mode 0 is still created, as 1, and set_player2_mode then puts the real
      // mode 0 in place.
      world.create_partner(host.options.player2 ? host.options.player2 : 1, host.partner_asset, partner_spawn(host),
                           partner_character, host.partner_progress, effective_mode);
      world.set_player2_mode(host.options.player2);
      // The companion voices load only for an active partner of another character. Player 10 with
      // model 14 is character 0 twice, so the companion voice is cleared.
      if (host.options.player2 != 0 && partner_character != ((host.options.player - 2) & 3)) {
        sound_guarded(*host.game_sound, "sound_load_companion_voice_pack",
                        [&](GameSound& s) { sound_load_companion_voice_pack(s, partner_character); });
      } else {
        sound_clear_companion_voice(*host.game_sound);
      }
      bind_partner_spawn_hook(host);
    } else {
      sound_clear_companion_voice(*host.game_sound);
    }

    // The control state of the new room.
    const std::int32_t armed = host.player_motion_live && !host.pending_snapshot ? host.control_state.wpntp
                               : host.item_work.weapon >= 10                     ? 1
                                                                                 : 0;
    const std::int32_t hp = host.item_work.hp;
    // The first match wins: 29 gives 2, 30 to 119 give 1, and 120 or more gives 1 with a curable
    // or lasting status and 0 without.
    const std::int32_t condition = hp < 30    ? 2
                                   : hp < 120 ? 1
                                   : (host.item_work.curable_status || host.item_work.lasting_status) ? 1
                                                                                                       : 0;
    init_motion_state(host.control_state, host.player_spawn.x, host.player_spawn.z, spawn_angle(host.player_spawn),
                      armed, condition, static_cast<std::uint32_t>(host.motion_index));
    world.bind_player_action(&host.control_state);
    // Characters 1 to 3 walk, slide and push with the taller body.
    world.player_character = (host.options.player - 2) & 3;
    // The world's player hit points are the host's: what enemies take off
    // lands in the item state at once.
    world.player_life.hp = &host.item_work.hp;
    // Set after armed was chosen, so the next room keeps the weapon state of control_state unless
    // a snapshot or a character change intervenes.
    host.player_motion_live = true;
    host.control_bypassed = true;
    host.control_pad_words[0] = host.control_pad_words[1] = 0;
    bind_weapon_flag_hooks(host);
    world.position_probe = &host.position_probe;
    host.stand_generation = 0;
    // The enemy switches; the hp loss switch has no option of its own and
    // stays on.
    world.enemy_ai = host.switches.enemy_ai ? 1 : 0;
    world.enemy_attacks = host.switches.enemy_attacks ? 1 : 0;
    world.enemy_grab = host.switches.enemy_grab ? 1 : 0;
    world.set_en01_mode(host.item_work.game_mode);

    bool slots_loaded = false;
    naming_room(host.room_index, [&] { build_event_vm(host, bytes, character_changed, slots_loaded); });
    EventVm& vm = *host.event_vm;

    // Room identity, cut, sound and the room start. The interpreter's room
    // words come first: the cut's clip row and the scripts read them.
    const RoomIdentity identity = parse_room_identity(room_name);
    set_room_words(vm, identity);
    world.set_camera_cut(static_cast<std::uint32_t>(host.camera_index), true);
    gkInitActiveCamera(world, host.room_scene, host.camera_index);
    // Stage 5 still uses pack 0, stage 6 is the first with pack 1.
    host.game_sound->pack_number = identity.stage >= 6 ? 1 : 0;
    host.status_screen.stage = static_cast<std::int32_t>(identity.stage);
    host.status_screen.room = static_cast<std::int32_t>(identity.room);
    bind_status_screen_hooks(host);
    vm.values[kEventSpawnValue] = static_cast<std::uint32_t>(host.options.spawn);
    vm.values[kEventCameraValue] = static_cast<std::uint32_t>(host.camera_index);
    vm.values[kEventVariantValue] = identity.variant;
    // Must follow build_event_vm, since it binds the current interpreter, and precede
    // run_room_start, whose commands use the hooks.
    bind_event_vm_hooks(host);
    reset_room_sound_state(*host.game_sound);
    // Emptied first, so that without a body or motion no matrices of the previous room remain.
    host.node_matrices.clear();
    if (host.player_asset && host.player_asset->has_motion(host.motion_index)) pose_player_at_spawn(host);
    gkCheckCut(host, true);
    world.camera_cut_pass(host.room_scene, host.current_camera, host.camera_index, host.auto_camera_cuts);
    vm.run_room_start();
    // Read after the room start and then zeroed, so a case asked for in this room is not used
    // again by the next.
    const std::uint32_t sound_case = static_cast<std::uint32_t>(host.game_sound->pending_room_sound_case);
    host.game_sound->pending_room_sound_case = 0;
    sound_guarded(*host.game_sound, "sound_load_room_pack",
                    [&](GameSound& s) { sound_load_room_pack(s, identity.stage, identity.room, sound_case); });
    sound_guarded(*host.game_sound, "sound_load_player_voice_pack",
                    [&](GameSound& s) { sound_load_player_voice_pack(s, (host.options.player - 2) & 3); });
    // Resumed last, after the room and voice packs have had their turn to load.
    sound_guarded(*host.game_sound, "sound_resume_bgm", [](GameSound& s) { sound_resume_bgm(s); });
    world.delay_back_color_change(1);
    // The old interpreter is released only now that the room start is over.
    host.retired_event_vm.reset();

    // The retry point of the game-over flow.
    if (!host.checkpoint_snapshot || easier_mode || slots_loaded) {
      const SceneSpawn& s = host.player_spawn;
      host.checkpoint_snapshot = host_capture_snapshot(host, host_save_spawn(host, s, spawn_angle(s)));
    }
  }
  host.tick_state.fresh_room = true;
  // The router is given a raw pointer, so it must be told at every load: the interpreter of the
  // room before no longer exists.
  if (host.router) host.router->enter_room(host.event_vm.get());
  ++host.room_loads;

  const TextureModStats after = texture_mod_stats();
  std::cout << room_name << ": " << host.room_scene.object_count << " objects, " << host.stage_triangle_count
            << " stage triangles, " << host.room_scene.cameras.size() << " cameras, " << spawns.size() << " spawns\n";
  std::cout << room_name << " textures: " << after.hd_files - before.hd_files << " HD, "
            << after.mod_files - before.mod_files << " mod files, " << after.data_files - before.data_files << " data, "
            << after.decoded - before.decoded << " decoded" << (texture_mods_enabled() ? "" : " (texture mods off)")
            << '\n';
}

}  // namespace orvek
