#pragma once
// Hosts for tests of the tick and the loop: the records start-up makes, built
// without a data tree, and a step table that records the order of a tick.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/player_loader.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_players.h"
#include "player/player_action.h"
#include "runtime/host.h"
#include "runtime/room_load.h"
#include "runtime/runtime_main.h"

namespace hosttest {

// The first argument of every sound request the host made through `routine`,
// in order.
inline std::vector<std::int32_t> sound_requests(const orvek::Host& h, std::string_view routine) {
  std::vector<std::int32_t> out;
  for (const orvek::SoundRequestRecord& r : h.game_sound->requests())
    if (r.routine == routine) out.push_back(r.args[0]);
  return out;
}

// The records of a gameplay run (menu resources present), the title showing.
inline std::unique_ptr<orvek::Host> records_host() {
  using namespace orvek;
  auto host = std::make_unique<Host>();
  Host& h = *host;
  h.menu_resources = std::make_unique<MenuResources>();  // nothing loaded
  h.combat = std::make_unique<CombatController>("", "");
  h.terminal = std::make_unique<ComputerTerminal>("", "");
  h.game_over = std::make_unique<GameOverScreen>("", "");
  h.game_sound = std::make_unique<GameSound>("", "");
  h.movie = std::make_unique<MoviePlayer>("", "", h.game_sound.get());
  h.main_menu = std::make_unique<TitleMenu>(h.input_config, "");
  h.video_settings = std::make_unique<VideoSettingsStore>("");
  h.raster = std::make_unique<SceneRaster>(640, 480);
  build_menu_router(h);
  register_debug_rows(h);
  return host;
}

// A game running in room `room` of the sample disc (its event cameras and
// room scripts) with the pre-room World and the room's interpreter, as a room
// load leaves them.
inline void enter_sample_room(orvek::Host& h, std::uint32_t room) {
  using namespace orvek;
  h.main_menu->screen = kGameStateRunning;
  h.room_index = room;
  h.world = std::make_unique<World>(&h.player_spawn, &h.motion_index, &h.animation_frame, h.game_sound.get(), "", "", 0);
  h.event_vm = std::make_unique<EventVm>(fixtures::textured_room(room, {}), &h.item_work, &h.message_window);
  h.event_vm->item_operations = &h.item_operations;
  h.router->enter_room(h.event_vm.get());
  h.tick_state.fresh_room = true;
}

// A game running in the start room with the sample body bound at `at`, the
// player live, the pad reaching the routines, full health.
inline std::unique_ptr<orvek::Host> playing_host(const orvek::SceneSpawn& at) {
  using namespace orvek;
  auto host = records_host();
  enter_sample_room(*host, 0);
  Host& h = *host;
  h.player_asset = make_shared_player_asset(fixtures::sample_player_record());
  h.world->bind_player_asset(h.player_asset.get());
  h.world->bind_player_action(&h.control_state);
  h.item_work.hp = 160;
  h.motion_index = 42;
  h.player_spawn = at;
  init_motion_state(h.control_state, at.x, at.z, spawn_angle(at), 0, 0, 42);
  h.control_bypassed = true;
  h.event_vm->flags.word0(kSpFlg) |= 0x21;
  h.event_vm->flags.word0(kPlayerStFlg) = 0;
  return host;
}

// Wraps every step so that it notes its name in `log` before it runs.
inline void record_steps(orvek::Host& h, std::vector<std::string>& log) {
  using namespace orvek;
  for (int i = 0; i < kHostStepCount; ++i) {
    HostStepFunction& entry = h.steps.entries[static_cast<std::size_t>(i)];
    entry = [inner = entry, i, &log](Host& host) {
      log.emplace_back(host_step_name(static_cast<HostStep>(i)));
      return inner(host);
    };
  }
}

}  // namespace hosttest
