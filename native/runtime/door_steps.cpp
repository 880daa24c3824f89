#include "runtime/door_steps.h"

#include <stdexcept>
#include <string>

#include "assets/room_decode.h"
#include "bridge/back_color.h"
#include "bridge/report_sink.h"
#include "events/screen_fade.h"
#include "runtime/camera_check.h"
#include "runtime/host.h"
#include "runtime/room_load.h"
#include "runtime/vibration.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {

// States of the black-out: a door with a model goes 0, 2, 3, 4, 5; one
// without goes 0, 10, 11.
constexpr std::int32_t kDoorIdle = -1;
constexpr std::int32_t kDoorStart = 0;
constexpr std::int32_t kModelBlackout = 2;
constexpr std::int32_t kModelHold = 3;
constexpr std::int32_t kModelStart = 4;
constexpr std::int32_t kModelRunning = 5;
constexpr std::int32_t kPlainBlackout = 10;
constexpr std::int32_t kPlainHold = 11;

constexpr std::uint64_t kDoorEntryMotion = 42;  // the player enters the next room standing
constexpr std::int32_t kDoorFadeOutFrames = 10;
constexpr std::int32_t kDoorFadeInFrames = 5;
constexpr std::uint32_t kHostSoundSlotDoor = 1;
constexpr std::uint32_t kHostSoundSlots = 33;

// Starts a fade of the global fade; with an interpreter its running bit is
// bank 10's, which the black-out waits on.
void start_fade(Host& host, std::uint32_t argb, std::int32_t frames) {
  if (std::uint32_t* cb = host.bank(kCbFlg)) {
    screen_fade_start(*cb, argb, frames);
  } else {
    screen_fade().start(argb, frames);
  }
}

std::uint32_t fade_target_colour() {
  const ScreenFade& fade = screen_fade();
  return fade.target[0] << 24 | fade.target[1] << 16 | fade.target[2] << 8 | fade.target[3];
}

// Hands the door's requests of this tick on: door sounds, the music
// triggers, the shake's system sounds and vibrations.
void drain_door_lists(Host& host) {
  DoorTransition& door = host.door_transition;
  GameSound* sound = host.game_sound.get();
  for (const std::int32_t n : door.sound_events)
    if (sound) sound_prepare_door(*sound, n);
  for (const std::int32_t trigger : door.triggers) {
    if (!sound) continue;
    if (trigger == 1) sound_resume_bgm(*sound);
    if (trigger == 2) sound_door_fade_out(*sound);
  }
  for (const std::int32_t n : door.system_sounds) {
    ++host.door_se_count;
    if (n >= 0 && sound) sound_play_system_se(*sound, n);
  }
  for (const auto& [kind, pattern] : door.vibrations) {
    ++host.door_vibration_count;
    StartVibrationEx(host.vibration, kind, pattern);
  }
  door.sound_events.clear();
  door.triggers.clear();
  door.system_sounds.clear();
  door.vibrations.clear();
}

// The end of a door, each tick it is reached: the lists, and once the
// sequence has finished the checked destination and its load.
void finish_door(Host& host) {
  DoorTransition& door = host.door_transition;
  drain_door_lists(host);
  if (!door.finished) return;

  // The destination is checked whole before anything of the host changes.
  DoorRequest request = door.request;
  if (host.event_vm) request.variant = static_cast<std::int32_t>(host.event_vm->values[kEventVariantValue]);
  const std::string name = request.room_file_name();
  const std::optional<std::uint32_t> index = room_index_of(name);
  if (!index) throw std::runtime_error("door room missing: " + name);
  const std::uint32_t spawn = static_cast<std::uint32_t>(request.spawn);
  {
    const Scene destination = decode_room(*index, read_room_bytes(host, *index));
    if (destination.cameras.empty()) throw std::runtime_error("door destination has no camera: " + name);
    if (!destination.spawns.empty() && spawn >= destination.spawns.size())
      throw std::runtime_error("DoorCall spawn " + std::to_string(spawn) + " outside " + name + " position table");
  }

  host.room_index = *index;
  if (host.game_sound) {
    if (door.skipped) sound_door_notify_stream(*host.game_sound);
  }
  if (host.movie) host.movie->stop();
  if (host.game_sound) sound_host_fade(*host.game_sound, kHostSoundSlotDoor, 0);
  host.options.spawn = spawn;
  host.motion_index = kDoorEntryMotion;
  host.animation_frame = 0;
  host.player_control.player_moved = false;
  host.door_done = true;
  host.door_blackout = true;
  ++host.room_change_count;
  load_room(host, (request.mode != 0 || door.no_door) ? 2 : 1);
  if (host.router) host.router->enter_room(host.event_vm.get());
  gkCheckCut(host, true);
}

}  // namespace

// The room table's entry of a room file name ("RM_dddd.RDX"), or none.
std::optional<std::uint32_t> room_index_of(const std::string& name) {
  for (std::uint32_t index = 0; index < room_count(); ++index)
    if (room_file_name(index) == name) return index;
  return std::nullopt;
}

bool door_request_hook(Host& host, const DoorRequest& request) {
  if (host.door_transition.active) return false;
  if (host.door_active && !host.pending_door_request) return false;
  host.pending_door_request = request;
  host.door_active = true;
  host.status_screen.open = 0;
  return true;
}

bool door_driver_tick(Host& host) {
  host.door_event_changed = false;
  if (!host.door_active) return false;
  if (host.door_done) {
    // The new room is in: fade it in and hand the game back.
    host.door_done = host.door_active = host.door_blackout = false;
    host.door_state = kDoorIdle;
    start_fade(host, 0x00000000u, kDoorFadeInFrames);
    screen_fade().previous = 0;
    if (EventVm* vm = host.event_vm.get()) {
      vm->flags.word0(kTsFlg) &= ~0x180u;
      vm->flags.word0(kCbFlg) &= ~0x1u;
      vm->flags.word0(kSpFlg) = 0xFFFFFFFFu;
    }
    if (host.world) host.world->end_camera_override();
    return false;
  }
  if (host.pending_door_request && host.door_state < 0) host.steps.run(HostStep::begin_door, host);
  if (host.door_state >= 0 && host.door_transition.skipped) {
    host.steps.run(HostStep::door_step, host);
    return true;
  }
  return host.door_blackout;
}

void begin_door(Host& host) {
  if (EventVm* vm = host.event_vm.get()) {
    // The interpreter finishes the tick of its door call; a task it starts
    // there counts as a change of the current event.
    const std::size_t started = vm->dispatches.size();
    vm->tick_if_pending();
    host.door_event_changed = vm->dispatches.size() != started;
  }
  if (!host.pending_door_request) return;
  const DoorRequest request = *host.pending_door_request;
  host.pending_door_request.reset();
  start_fade(host, 0xFF000000u, kDoorFadeOutFrames);
  if (EventVm* vm = host.event_vm.get()) {
    std::uint32_t& ts = vm->flags.word0(kTsFlg);
    ts = (ts & ~0x800u) | 0x100000u;
    std::uint32_t& sp = vm->flags.word0(kSpFlg);
    sp = (sp & 0x200u) | 0x48u;
    vm->values[kEventStageValue] = static_cast<std::uint32_t>(request.stage);
    vm->values[kEventRoomValue] = static_cast<std::uint32_t>(request.room);
    vm->values[kEventSpawnValue] = static_cast<std::uint32_t>(request.spawn);
  }
  host.door_transition.begin(host.options.data, host.mods, request, false);
  host.door_state = kDoorStart;
  if (host.game_sound) {
    // Sound data never stops the game: a pack that fails is reported.
    if (!host.door_transition.no_door)
      sound_guarded(*host.game_sound, "sound_load_common_packs",
                    [&](GameSound& s) { sound_load_common_packs(s, host.door_transition.sound_pack); });
    sound_door_fade_out(*host.game_sound);
  }
}

void door_step(Host& host) {
  if (!host.door_active || host.door_done || host.door_state < 0) return;
  DoorTransition& door = host.door_transition;
  EventVm* vm = host.event_vm.get();
  if (!door.skipped) {
    switch (host.door_state) {
      case kDoorStart:
        host.door_state = door.no_door ? kPlainBlackout : kModelBlackout;
        return;
      case kModelBlackout:
      case kPlainBlackout:
        if (vm && (vm->flags.word0(kCbFlg) & kScreenFadeRunning)) return;
        // A door without a model blacks out in the colour the fade went to.
        set_back_color(host.door_state == kModelBlackout ? 0u : fade_target_colour());
        if (vm) vm->flags.word0(kTsFlg) |= 0x180u;
        host.door_blackout = true;
        ++host.door_state;
        return;
      case kModelHold:
        if (vm) vm->flags.word0(kTsFlg) &= ~0x100000u;
        host.door_state = kModelStart;
        return;
      case kModelStart:
        set_back_color(0);
        host.door_state = kModelRunning;
        door.step();
        break;
      case kModelRunning:
        door.step();
        break;
      case kPlainHold:
        if (vm) vm->flags.word0(kTsFlg) &= ~0x100000u;
        break;
      default:
        return;
    }
  }
  finish_door(host);
}

void skip_door(Host& host) { host.door_transition.skip(); }

void close_screens(Host& host) {
  host.status_screen.reset(host.item_work);
  host.result_screen.active = 0;
  for (std::uint32_t& counter : host.result_screen.counters) counter = 0;
  if (host.terminal) host.terminal = std::make_unique<ComputerTerminal>(host.options.data, host.mods);
  if (host.movie) host.movie->stop();
}

void teleport_to_room(Host& host, std::uint32_t room, std::uint64_t spawn, std::uint32_t mode) {
  if (room >= room_count()) throw std::runtime_error("Raum nicht vorhanden");
  Bytes bytes = read_room_bytes(host, room);
  const Scene scene = decode_room(room, bytes);
  if (scene.cameras.empty()) throw std::runtime_error("Spawn oder Kamera nicht vorhanden");
  SceneSpawn spawn_point{};
  if (!scene.spawns.empty()) {
    if (spawn >= scene.spawns.size()) throw std::runtime_error("Spawn oder Kamera nicht vorhanden");
    spawn_point = scene.spawns[spawn];
  }

  // The destination built whole beside the running game. Building a World
  // points the thread's report sink at it; the running game's sink is put
  // back as soon as the temporaries are built or have thrown.
  std::uint64_t motion = kDoorEntryMotion;
  std::int64_t frame = 0;
  const std::string name = room_file_name(room);
  ReportSet* const sink = current_report_sink;
  std::unique_ptr<GameSound> sound;
  std::unique_ptr<World> world;
  ItemWork items = host.item_work;
  MessageWindow window;
  std::unique_ptr<EventVm> interpreter;
  try {
    sound = std::make_unique<GameSound>(host.options.data, host.mods);
    world = std::make_unique<World>(bytes, scene, &spawn_point, &motion, &frame, sound.get(), host.options.data,
                                    host.mods, name.substr(0, name.size() - 4), 0);
    interpreter = std::make_unique<EventVm>(bytes, &items, &window);
  } catch (...) {
    current_report_sink = sink;
    throw;
  }
  current_report_sink = sink;

  // Commit.
  if (host.movie) host.movie->stop();
  if (host.game_sound)
    for (std::uint32_t slot = 0; slot < kHostSoundSlots; ++slot) sound_host_fade(*host.game_sound, slot, 0);
  if (host.sdl.audio_device != 0) SDL_ClearQueuedAudio(host.sdl.audio_device);
  host.door_transition = DoorTransition{};
  host.pending_door_request.reset();
  host.door_active = host.door_done = host.door_blackout = false;
  host.door_state = kDoorIdle;
  host.room_index = room;
  host.options.spawn = spawn;
  host.motion_index = kDoorEntryMotion;
  host.animation_frame = 0;
  host.player_control.player_moved = false;
  close_screens(host);
  if (host.main_menu) host.main_menu->screen = kGameStateRunning;
  load_room(host, mode);
  if (host.router) host.router->enter_room(host.event_vm.get());
  gkCheckCut(host, true);
  // The temporaries go in the reverse order of their building.
  interpreter.reset();
  world.reset();
  sound.reset();
}

std::string debug_room_row(Host& host, std::uint32_t n) {
  teleport_to_room(host, n, 0, 2);
  return "Room loaded: " + room_file_name(n);
}

std::string debug_position_row(Host& host, std::uint64_t n) {
  const SceneSpawn& spawn = host.room_scene.spawns.at(n);
  host.player_spawn = spawn;
  host.options.spawn = n;
  if (host.world) host.world->player_state.position = {spawn.x, spawn.y, spawn.z};
  gkCheckCut(host, true);
  return "Position applied";
}

std::optional<SceneSpawn> find_door_destination_spawn(Host& host, const DoorRequest& request) {
  std::optional<std::uint32_t> index;
  try {
    index = room_index_of(request.room_file_name());
  } catch (const std::runtime_error&) {
    return std::nullopt;  // fields outside a room file name name no room
  }
  if (!index) return std::nullopt;
  const Scene scene = decode_room(*index, read_room_bytes(host, *index));
  const std::uint32_t spawn = static_cast<std::uint32_t>(request.spawn);
  if (scene.cameras.empty() || spawn >= scene.spawns.size()) return std::nullopt;
  return scene.spawns[spawn];
}

}  // namespace orvek
