#include "runtime/status_map.h"

#include <exception>
#include <iostream>
#include <utility>
#include <vector>

#include "assets/room_source.h"
#include "bridge/back_color.h"
#include "events/screen_fade.h"
#include "runtime/host.h"
#include "runtime/room_load.h"
#include "runtime/vibration.h"

namespace orvek {

namespace {

// Bank 5: a push or an event keeps the map key away (0x4); the map shows
// (0x40000); the status screen's map request is ignored (0x8).
constexpr std::uint32_t kMapStPushing = 0x4, kMapStMapShown = 0x40000, kStNoStatusMap = 0x8;
// Bank 10: a fade runs (0x2); the pad is reduced (0x4); an event asks for the
// map (0x10000).
constexpr std::uint32_t kCbFading = kScreenFadeRunning, kMapCbPadReduced = 0x4, kCbMapRequest = 0x10000;
// Bank 11: a menu screen covers the world.
constexpr std::uint32_t kGmScreenShown = 0x80000;
// Bank 6: the world's word while a screen opens, while the map shows, and
// when play goes on (every bit).
constexpr std::uint32_t kSpScreenOpening = 0x30, kSpMapShown = 16, kSpPlay = 0xFFFFFFFFu, kSpHeldBits = 0xCC;
// The pad bit of the map key.
constexpr std::uint32_t kPadMap = 0x2000;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

// Silences what would go on under a screen: the enemies' voices and the
// vibration.
void quiet_world(Host& host) {
  if (host.game_sound) sound_fade_enemy_voices(*host.game_sound);
  vibration_stop_all(host.vibration);
}

void clear_back_color_delay(Host& host) {
  if (host.world) host.world->clear_back_color_delay();
}

// Fades back to the colour shown before the screen's fade to black.
void fade_back(std::uint32_t& cb) { screen_fade_start(cb, screen_fade().previous, 3); }

void open_status_sequence(Host& host, EventFlags& flags) {
  quiet_world(host);
  flags.word0(kSpFlg) = kSpScreenOpening;
  screen_fade_start(flags.word0(kCbFlg), kOpaqueBlack, 5);
  host.status_screen.gate.begin();
  screen_fade_step(flags.word0(kCbFlg));
}

// The status screen while open: its entry gate waits for the fade, and the
// screen's back colour goes black once the gate lets the player in.
void status_open_step(Host& host, EventFlags& flags) {
  StatusGate& gate = host.status_screen.gate;
  std::uint32_t& cb = flags.word0(kCbFlg);
  if (host.status_was_open) {
    if (gate.state == 1) {
      if (gate.step((cb & kCbFading) != 0)) set_back_color(0);
      if (gate.state == 1 && !gate.hold) screen_fade_step(cb);
    } else if (gate.state != 2) {
      open_status_sequence(host, flags);
    }
    return;
  }
  clear_back_color_delay(host);
  if (gate.state != 1 && gate.state != 2) open_status_sequence(host, flags);
  host.reopen_status = false;
}

// The status screen has just closed: the world comes back, unless the screen
// asked for the map, which takes over the black picture.
void status_closed_step(Host& host, EventFlags& flags) {
  if (host.world) {
    host.world->clear_effect_works();
    host.world->delay_back_color_change(1);
  }
  if (!host.status_screen.map_requested) {
    std::uint32_t& cb = flags.word0(kCbFlg);
    fade_back(cb);
    std::uint32_t& sp = flags.word0(kSpFlg);
    sp = (cb & kMapCbPadReduced) ? (sp | kSpHeldBits) : kSpPlay;
  }
  if (!host.result_screen.stand_motion && host.world) host.world->stand_player_motion();
  host.result_screen.stand_motion = 0;
}

// A new showing of the map screen; false (with its text on the error
// stream) when the screen cannot start.
bool reset_map_screen(Host& host, std::int32_t mode) {
  try {
    host.map_screen.reset(mode, map_request(host));
    return true;
  } catch (const std::exception& e) {
    std::cerr << "Map screen: " << e.what() << '\n';
    return false;
  }
}

void close_map(Host& host, EventFlags& flags);

// Opens the map on the map key or an event's request, after a fade to black.
void open_map_by_request(Host& host, EventFlags& flags, bool held) {
  std::uint32_t& cb = flags.word0(kCbFlg);
  const std::uint32_t st = flags.word0(kStFlg);
  const bool event_request = (cb & kCbMapRequest) != 0;
  const bool map_key =
      !(st & kMapStPushing) && !(cb & kMapCbPadReduced) && (host.tick_state.pad_trigger & kPadMap) != 0;
  if (!(event_request || map_key) || held || host.map_open) return;
  cb &= ~kCbMapRequest;
  flags.word0(kGmFlg) |= kGmScreenShown;
  flags.word0(kStFlg) |= kMapStMapShown;
  flags.word0(kSpFlg) = kSpMapShown;
  host.map_mode = event_request ? 1 : 0;
  quiet_world(host);
  screen_fade_start(cb, kOpaqueBlack, 5);
  host.map_open = true;
  host.map_view_built = false;
  clear_back_color_delay(host);
}

// Opens the map the closed status screen asked for, at once: the picture is
// black already.
void open_map_from_status(Host& host, EventFlags& flags, bool held) {
  host.status_screen.map_requested = 0;
  if (held || host.map_open) return;
  flags.word0(kGmFlg) |= kGmScreenShown;
  flags.word0(kStFlg) |= kMapStMapShown;
  host.map_mode = 2;
  screen_fade().previous = 0;
  host.map_view_built = true;
  host.map_open = true;
  clear_back_color_delay(host);
  if (!reset_map_screen(host, 2)) close_map(host, flags);
}

void close_map(Host& host, EventFlags& flags) {
  host.map_screen.set_options();
  flags.word0(kGmFlg) &= ~kGmScreenShown;
  flags.word0(kStFlg) &= ~kMapStMapShown;
  host.map_open = false;
  host.map_view_built = false;
  if (host.map_mode != 2) flags.word0(kSpFlg) = kSpPlay;
  if (host.map_mode == 2) {
    host.reopen_status = true;
    host.status_screen.press(MenuInput::Inventory, host.item_work);
    host.status_screen.gate.set_open();
    return;
  }
  if (host.world) host.world->delay_back_color_change(1);
  // Back to the colour the fade held before the map's fade to black.
  screen_fade_start(flags.word0(kCbFlg), host.map_screen.request.fade_colour, 3);
  if (host.world) host.world->stand_player_motion();
}

}  // namespace

MapScreenRequest map_request(const Host& host) {
  MapScreenRequest r;
  r.player = host.item_work.player;
  if (host.world) {
    const RoomIdentity room = parse_room_identity(room_file_name(host.room_index));
    r.stage = room.stage;
    r.room = room.room;
  }
  r.x = host.player_spawn.x;
  r.y = host.player_spawn.y;
  r.z = host.player_spawn.z;
  r.angle_y = spawn_angle(host.player_spawn);
  r.pad_pressed = host.tick_state.pad_trigger;
  if (host.event_vm) {
    r.state_flags = host.event_vm->flags.word0(kStFlg);
    r.control_flags = host.event_vm->flags.word0(kCbFlg);
    r.map_words = host.event_vm->screen_params;
  }
  r.fade_colour = screen_fade().previous;
  return r;
}

void status_map_step(Host& host, bool held) {
  if (!host.event_vm) return;
  EventFlags& flags = host.event_vm->flags;
  StatusScreen& status = host.status_screen;
  if (status.open) {
    status_open_step(host, flags);
  } else if (host.status_was_open) {
    status_closed_step(host, flags);
  }
  host.status_was_open = status.open != 0;

  const bool from_status = status.map_requested && !status.open && !(flags.word0(kStFlg) & kStNoStatusMap);
  if (from_status) {
    open_map_from_status(host, flags, held);
  } else {
    open_map_by_request(host, flags, held);
  }
  if (!host.map_open) return;

  std::uint32_t& cb = flags.word0(kCbFlg);
  if (!host.map_view_built) {
    screen_fade_step(cb);
    if (cb & kCbFading) return;
    host.map_view_built = true;
    if (!reset_map_screen(host, host.map_mode)) close_map(host, flags);
    return;
  }
  bool open = false;
  try {
    MapScreenState& map = host.map_screen;
    // The floor file's object tree, once its chunk is in and no nodes are.
    if (map.stage_model_length != 0 && map.nodes.empty()) {
      std::vector<MapNode> parsed;
      parse_map_object_tree(parsed, map.stage_data, map.stage_model, map.stage_model_length);
      map.load_objects(std::move(parsed));
    }
    open = map.build_view(map_request(host));
  } catch (const std::exception& e) {
    // A map file the screen cannot read closes the map; the game goes on.
    std::cerr << "Map screen: " << e.what() << '\n';
  }
  screen_fade_step(cb);
  if (open) return;
  close_map(host, flags);
}

}  // namespace orvek
