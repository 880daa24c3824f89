/*
 * Carries out what other parts of the game ask of the host: the delayed back colour, the examine
 * check, map archive reads, and the player's pose and camera in the death scene. The two bind
 * functions store lambdas in the game-over and map screens that hold the host's address and look
 * up the world or interpreter at each call, so they follow a room change. The screens must exist
 * before their hooks are bound, and the host must outlive them. Without a world or interpreter the
 * hooks mostly do nothing or answer false.
 */
#include "runtime/host_callbacks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>

#include "assets/asset_view.h"
#include "assets/saturate.h"
#include "events/screen_fade.h"
#include "events/event_flags.h"
#include "runtime/host.h"
#include "runtime/room_load.h"
#include "sound/game_sound.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kCallbacksBank5 = 5;
// Bank 11: the delayed back colour is pending.
constexpr std::uint32_t kBackColourPending = 0x8000;
// Bank 12 word 0 under this mask must read 0x3de00.
constexpr std::uint32_t kBackColourMask = 0x3de80, kBackColourReady = 0x3de00;
constexpr std::uint32_t kMapArchive = 5;
constexpr std::uint64_t kMapEntryLimit = 0x800000;

// Nothing of the host holds the player's view: a game runs and no screen,
// menu, movie or door black-out is up.
bool countdown_guards_pass(const Host& host) {
  // The terminal and the movie player are optional objects; a missing one counts as not showing.
  return host.world && !host.exchange_screen.trade_open && !host.tick_state.exchange_frame_only && host.game_running() &&
         !host.status_open() && !host.router_screen_open() && !host.typewriter.active &&
         !(host.terminal && host.terminal->active) && !(host.movie && host.movie->playing) && !host.door_blackout;
}

}  // namespace

// Counts down one step per call that passes the guards, so an open screen freezes the delay
// instead of using it up. With a delay of 3, three calls lower it to 0 and the fourth applies the
// colour.
void back_color_countdown_hook(Host& host) {
  if (!countdown_guards_pass(host)) return;
  World& world = *host.world;
  EventVm* vm = world.event_vm;
  if (!vm) return;
  // The mask holds one bit more than the wanted value: the bits of 0x3de00 must all be set and
  // 0x80 must be clear. 0x3de01 passes, 0x3de80 does not.
  if ((vm->flags.word0(kTsFlg) & kBackColourMask) != kBackColourReady) return;
  std::uint32_t& gm_flg = vm->flags.word0(kGmFlg);
  if (!(gm_flg & kBackColourPending)) return;
  if (world.back_colour_delay != 0) {
    --world.back_colour_delay;
    return;
  }
  // Clearing the pending bit makes this happen once; later calls return above until the bit is set
  // again.
  gm_flg &= ~kBackColourPending;
  world.back_colour_applied = 1;
  // From here on the world's cut changes set the back colour too.
  world.background_enabled = 1;
  world.change_back_color((vm->flags.word0(kCallbacksBank5) & 0x1) != 0);
}

// With an interpreter, the flag words and the player's control mode must allow the check before
// anything runs. Without one, the override still gets its turn, and then the check ends.
void examine_check(Host& host) {
  EventVm* vm = host.event_vm.get();
  World* world = host.world.get();
  if (vm) {
    EventFlags& f = vm->flags;
    // With no world there is no control mode to read, so 1 stands in and passes the test below.
    const std::uint32_t mode0 = world ? world->player_control[0] : 1;
    if (!(f.word0(kSpFlg) & 0x1) || mode0 != 1 || (f.word0(kPlayerStFlg) & (0x1000000u | 0x10080u)) ||
        (f.word0(kPlayerFlg) & 0x4000004u) || (f.word0(kCbFlg) & 0x4017u))
      return;
  }
  if (host.examine_override && host.examine_override()) return;
  if (!vm) return;
  const SceneSpawn& p = host.player_spawn;
  const NJS_VECTOR body{p.x, p.y, p.z};
  const std::int32_t angle = spawn_angle(p);
  // Room data errors of the check are contained: recorded once among the
  // interpreter's blocked commands, and the run goes on.
  try {
    if (world) {
      const PlayerStateBlock& s = world->player_state;
      // Until the player state holds a valid position, the body point serves as the probe too,
      // with 0 as the last argument.
      const NJS_VECTOR probe = s.position_valid ? s.offset_probe : body;
      vm->gkCheckExmAtari(body, angle, world->floor_level(body), probe, s.position_valid ? s.arn : 0.0f);
    } else {
      vm->gkCheckExmAtari_point(body, angle, 0);
    }
  } catch (const std::runtime_error& error) {
    std::vector<std::string>& blocked = vm->blocked_commands;
    // The same error can come back on every check, so its text is added only if absent. A headless
    // run that ends with an entry here returns 1.
    if (std::find(blocked.begin(), blocked.end(), error.what()) == blocked.end()) blocked.emplace_back(error.what());
  }
}

// Returns the bytes of a numbered file, entry 7 being 0007.bin. Another archive number, or a path
// that is no regular file, gives an empty vector.
std::vector<std::uint8_t> read_mry_entry(const std::filesystem::path& data_root, std::uint32_t archive,
                                         std::uint32_t entry) {
  if (archive != kMapArchive) return {};
  char name[32];
  std::snprintf(name, sizeof name, "%04u.bin", entry);
  const std::filesystem::path path = data_root / "archives" / "MRY" / name;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // A missing file is an ordinary answer and falls through to the empty result; other failures,
  // such as denied access, are thrown so that they don't pass for a missing entry.
  if (error && error != std::errc::no_such_file_or_directory)
    throw std::filesystem::filesystem_error("status", path, error);
  if (!std::filesystem::is_regular_file(status)) return {};
  return read_asset(path, kMapEntryLimit);
}

// Puts the player at the origin and starts the motion at frame 0, in the host's record alone; the
// world's own motion is set through player_motion_hook.
void death_scene_hook(Host& host, std::uint32_t motion) {
  if (!host.world) return;
  World& world = *host.world;
  world.handoff.event_lock = 0;
  world.handoff.grab_active = 0;
  host.player_spawn.x = host.player_spawn.y = host.player_spawn.z = 0;
  // Only the low half of the word is replaced: 0x00120000 becomes 0x00128AAB.
  host.player_spawn.word = (host.player_spawn.word & 0xFFFF0000u) | 35499u;
  host.motion_index = motion;
  host.animation_frame = 0;
  world.ts_flg = 21;
  if (host.combat) host.combat->weapon_hidden = 0;
  world.reset_effect_slots();
  // The ending camera: the current cut looking at 10 above and 35 behind
  // the origin with a 65-degree view.
  world.set_cut_camera(static_cast<std::uint32_t>(host.camera_index), {0.0f, 10.0f, 35.0f}, 0.0f, 0, 0, 0, 11832);
}

void player_motion_hook(Host& host, std::uint32_t motion, std::uint64_t frame, std::uint32_t interpolation,
                        std::int32_t rate) {
  if (!host.world || !host.player_asset) return;
  host.motion_index = motion;
  host.animation_frame = static_cast<std::int64_t>(frame);
  host.world->refresh_player_node_cache();
  host.world->set_player_motion(motion, static_cast<std::int32_t>(frame), 0, interpolation, rate);
}

void bind_game_over_hooks(Host& host) {
  if (!host.game_over) return;
  host.game_over->explosion = [h = &host](float x, float y, float z) {
    return h->world && gkSetExplosionEffect(*h->world, {x, y, z});
  };
  host.game_over->ending_start = [h = &host](std::int32_t motion) {
    death_scene_hook(*h, static_cast<std::uint32_t>(motion));
  };
  host.game_over->ending_pose = [h = &host](std::int32_t motion, std::uint64_t frame, std::int32_t hold,
                                            std::int32_t angle) {
    // Arguments go by position: the screen's hold arrives as the interpolation and its angle as
    // the rate.
    player_motion_hook(*h, static_cast<std::uint32_t>(motion), frame, static_cast<std::uint32_t>(hold), angle);
  };
}

void bind_map_screen_hooks(Host& host) {
  MapScreenHooks& hooks = host.map_screen.hooks;
  hooks.test_flag = [h = &host](std::uint32_t bank, std::uint32_t flag) {
    return h->event_vm && h->event_vm->test_flag(bank, flag);
  };
  hooks.apply_flag = [h = &host](std::uint32_t bank, std::uint32_t flag, std::uint32_t operation) {
    if (h->event_vm) h->event_vm->apply_flag(bank, flag, operation);
  };
  hooks.archive_entry = [h = &host](std::uint32_t archive, std::uint32_t entry) {
    return read_mry_entry(h->options.data, archive, entry);
  };
  hooks.system_sound = [h = &host](std::int32_t, std::int32_t n) {
    if (h->game_sound) sound_play_system_se(*h->game_sound, n);
  };
  // Hands out a copy of the bank's first 16 words, so changes the screen makes to it don't reach
  // the item work.
  hooks.inventory = [h = &host]() {
    std::array<std::uint32_t, 16> words{};
    const std::uint32_t* bank = h->item_work.current_bank();
    std::copy(bank, bank + words.size(), words.begin());
    return words;
  };
  // The screen's fades run on the global fade; the game's flag word (bank
  // 10) carries their running bit, which the screen waits on.
  hooks.fade = [h = &host](std::uint32_t argb, float frames) {
    // A plain cast of a float beyond the int32 range is undefined behaviour, hence the saturating
    // one.
    const std::int32_t n = saturate_cast<std::int32_t>(frames);
    if (h->event_vm)
      screen_fade_start(h->event_vm->flags.word0(kCbFlg), argb, n);
    else
      screen_fade().start(argb, n);
  };
  // Answers false without an interpreter, so a screen waiting for the fade's end isn't held up
  // when no flag word exists to carry the bit.
  hooks.fade_running = [h = &host]() {
    return h->event_vm && (h->event_vm->flags.word0(kCbFlg) & kScreenFadeRunning) != 0;
  };
}

}  // namespace orvek
