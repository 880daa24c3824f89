#include "runtime/title_choices.h"

#include <stdexcept>

#include "bridge/back_color.h"
#include "runtime/host.h"
#include "runtime/room_load.h"

namespace orvek {

namespace {

constexpr std::uint32_t kTitleMusicSlot = 13;

// Leaves a netplay session that the new game does not belong to: the lobby,
// the session (its destructor says goodbye to the peer) and the partner go.
void leave_netplay(Host& host) {
  if (host.main_menu->lobby_hook) host.main_menu->lobby_hook();
  host.loop.connection_task = {};
  host.loop.reconnect = {};
  host.loop.snapshot_due = false;
  host.netplay.reset();
  host.loop.status_line.clear();
  host.loop.waiting_for_peer = false;
  host.loop.netplay_requested = false;
  host.options.player2 = 0;
  host.partner_asset.reset();
  host.partner_progress.reset();
}

void start_new_game(Host& host) {
  host.game_started = true;
  if (!host.main_menu->netplay_game) leave_netplay(host);
  if (host.partner_asset)
    host.partner_progress = std::make_shared<Player2Progress>((host.options.player2_model - 2) & 3);
  set_back_color(0);
  if (host.save_name.valid) host.save_name.name.clear();
  if (host.event_vm) host.game_mode = host.event_vm->game_mode;
  item_work_init(host.item_work, host.item_work.game_mode);
  // Reset in place: the world's hooks hold the controller by address.
  if (host.combat) *host.combat = CombatController(host.options.data, host.mods);
  host.event_vm.reset();
  host.game_over_request = false;
  if (host.game_sound) sound_host_fade(*host.game_sound, kTitleMusicSlot, 0);
  // The title menu's leaving sequence is not built: the game runs from here.
  host.main_menu->state = kGameStateRunning;
  load_room(host, 0);
  if (host.router) host.router->enter_room(host.event_vm.get());
  const RuntimeOptions& o = host.options;
  if (o.camera_given) {
    if (o.camera >= host.room_scene.cameras.size()) throw std::runtime_error("camera index outside room");
    host.camera_index = o.camera;
    host.current_camera = host.room_scene.cameras[o.camera];
    init_camera_state(host.camera_state, host.current_camera, o.camera);
  }
}

}  // namespace

void apply_title_choice(Host& host, std::int32_t choice) {
  switch (choice) {
    case 1:
      if (host.game_sound)
        sound_guarded(*host.game_sound, "sound_play_adx_stream",
                      [](GameSound& s) { sound_play_adx_stream(s, kTitleMusicSlot, "ADV", 3, 1.0f, false, 0); });
      break;
    case 2:
      start_new_game(host);
      break;
    case 3:
      if (host.game_sound) sound_host_fade(*host.game_sound, kTitleMusicSlot, 0);
      host.music_stopped = true;
      break;
    case 4:
      host.quit_requested = true;
      break;
    default:
      break;
  }
}

std::int32_t start_netplay_game(Host& host) {
  MainMenuState& menu = *host.main_menu;
  menu.state = 0;
  menu.state_after = 0;
  menu.connecting = 0;
  menu.netplay_game = 1;
  TitleMenu::begin_game(menu, 2);
  return 1;
}

}  // namespace orvek
