/*
 * Connects the title menu to the host and carries out what is chosen there. bind_title_menu must
 * run first: it fills the menu with callbacks and borrowed settings pointers. apply_title_choice
 * then acts on a choice, either at once, as for a new game, or by setting a request flag on the
 * host. A netplay start goes through the same menu but sets keep_session, which start_new_game
 * reads to decide whether the session survives. The callbacks hold the host's address, so the host
 * must not move or end before the menu.
 */
#include "runtime/title_choices.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "bridge/back_color.h"
#include "render/fsr_presenter.h"
#include "runtime/host.h"
#include "runtime/netplay_host.h"
#include "runtime/partner_host.h"
#include "runtime/room_load.h"
#include "runtime/small_steps.h"
#include "runtime/window_video.h"

namespace orvek {

namespace {

constexpr std::uint32_t kTitleMusicSlot = 13;

// Leaves a netplay session that the new game does not belong to: the lobby,
// the session (its destructor says goodbye to the peer) and the partner go.
void leave_netplay(Host& host) {
  // The lobby is cancelled before the session is left. The hook is tested because it is empty
  // until bind_title_menu has run.
  if (host.main_menu->cancel_lobby_hook) host.main_menu->cancel_lobby_hook();
  netplay_leave(host);
  host.options.player2 = 0;
  host.partner_asset.reset();
  host.partner_progress.reset();
}

void start_new_game(Host& host) {
  host.game_started = true;
  if (!host.main_menu->keep_session) leave_netplay(host);
  // leave_netplay drops the asset, so this holds only for a kept session. The mask keeps the
  // number in 0 to 3: model 2 gives 0, 5 gives 3, and 6 gives 0 again.
  if (host.partner_asset)
    host.partner_progress = std::make_shared<Player2Progress>((host.options.player2_model - 2) & 3);
  set_back_color(0);
  if (host.save_name.valid) host.save_name.name.clear();
  // The mode must be copied out here, before the reset below destroys the interpreter that holds
  // it.
  if (host.event_vm) host.game_mode = host.event_vm->game_mode;
  item_work_init(host.item_work, host.item_work.game_mode);
  // Reset in place: the world's hooks hold the controller by address.
  if (host.combat) *host.combat = CombatController(host.options.data, host.mods);
  host.event_vm.reset();
  host.game_over_request = false;
  if (host.game_sound) sound_host_fade(*host.game_sound, kTitleMusicSlot, 0);
  host.main_menu->screen = kGameStateRunning;
  load_room(host, 0);
  // The pointer is read only after load_room, because the earlier interpreter was released above.
  if (host.router) host.router->enter_room(host.event_vm.get());
  const RuntimeOptions& o = host.options;
  if (o.camera_given) {
    // The index is checked against the room as load_room left it, so this has to follow the load.
    // With 5 cameras, 4 is the highest index accepted.
    if (o.camera >= host.room_scene.cameras.size()) throw std::runtime_error("camera index outside room");
    host.camera_index = o.camera;
    host.current_camera = host.room_scene.cameras[o.camera];
    init_camera_state(host.camera_state, host.current_camera, o.camera);
  }
}

// A change of the video settings on the OPTION screen, followed at once.
void title_video_changed(Host& host, const VideoSettings& settings) {
  // The hooks test the raster, presenter and window when they run, so a part that does not exist
  // is passed over.
  VideoApplyHooks hooks;
  hooks.configure_raster = [h = &host](const RasterQuality& q) {
    // --nearest, --ss and --fine-shadows hold for the whole run.
    if (!h->raster || h->options.raster_quality_given) return;
    h->raster->filtering = q.filtering;
    h->raster->supersampling = q.supersampling;
    h->raster->fine_shadows = q.fine_shadows;
  };
  hooks.presentation_settings = [h = &host](const VideoSettings& v) {
    if (h->presenter) h->presenter->set_settings(v);
  };
  hooks.set_present_vsync = [h = &host](bool vsync) { set_present_vsync(h->sdl.renderer, false, vsync, std::cerr); };
  hooks.set_window_fullscreen = [h = &host](bool full) {
    if (h->sdl.window) set_window_fullscreen(h->sdl.window, full, std::cerr);
  };
  apply_video_settings(hooks, settings);
}

// The largest deflection of a controller axis over Player 1's controllers.
std::int32_t title_axis_now(const Host& host, std::int32_t axis) {
  // Sizes are compared without sign but the signed value is returned: -90 and 40 give -90. No
  // player or an axis out of range gives 0.
  std::int32_t largest = 0;
  if (!host.player1 || axis < 0 || axis >= controller_axis_count) return 0;
  for (const auto& [id, controller] : host.player1->controllers) {
    const std::int32_t v = controller.axes[std::size_t(axis)];
    if (std::abs(v) > std::abs(largest)) largest = v;
  }
  return largest;
}

}  // namespace

void bind_title_menu(Host& host) {
  // The menu must exist already; it is used without a test.
  TitleMenu& menu = *host.main_menu;
  menu.cancel_lobby_hook = [h = &host] { lobby_cancel(*h); };
  menu.lobby_hook = [h = &host](bool is_host, bool host_is_player2, const std::string& address) {
    netplay_lobby(*h, is_host, host_is_player2, address);
  };
  menu.solo_hook = [h = &host] { reset_partner_npc(*h); };
  menu.load_available = [h = &host] { return save_slots_present(*h); };
  scan_save_slots_in_use(host);
  menu.menu_sound = [h = &host](std::int32_t n) {
    if (h->game_sound) h->game_sound->sound_play_system_se(n);
  };
  menu.start_rumble = [h = &host](std::int32_t n) { vibration_test(*h, static_cast<std::uint32_t>(n)); };
  // Borrowed pointers, null if the host lacks the object. The host stays the owner, so replacing
  // one means binding the menu again.
  menu.camera = host.third_person.get();
  menu.video = host.video_settings.get();
  menu.video_changed = [h = &host](const VideoSettings& settings) { title_video_changed(*h, settings); };
  // The debug menu's video rows apply their changes the same way.
  if (host.video_settings)
    host.video_settings->apply_hook = [h = &host](const VideoSettings& settings) { title_video_changed(*h, settings); };
  menu.audio = host.audio_settings.get();
  menu.sound_mode_hook = [h = &host](std::uint32_t mode) {
    if (h->game_sound) sound_set_mode(*h->game_sound, mode);
  };
  menu.controls_changed = [h = &host](const InputConfig& config) {
    if (h->player1) h->player1->set_config(config);
    if (h->player2) h->player2->set_config(config);
  };
  menu.axis_now = [h = &host](std::int32_t axis) { return title_axis_now(*h, axis); };
}

void apply_title_choice(Host& host, std::int32_t choice) {
  switch (choice) {
    case kTitleGameChosen:
      // Starts the music in the slot that a new game and a load both fade.
      if (host.game_sound)
        sound_guarded(*host.game_sound, "sound_play_adx_stream",
                      [](GameSound& s) { sound_play_adx_stream(s, kTitleMusicSlot, "ADV", 3, 1.0f, false, 0); });
      break;
    case kTitleNewGame:
      start_new_game(host);
      break;
    case kTitleLoadGame:
      // The typewriter's load screen opens on the next tick.
      if (host.game_sound) sound_host_fade(*host.game_sound, kTitleMusicSlot, 0);
      host.typewriter_load_request = true;
      break;
    case kTitleQuit:
      host.quit_requested = true;
      break;
    default:
      break;
  }
}

std::int32_t start_netplay_game(Host& host) {
  TitleMenu& menu = *host.main_menu;
  menu.screen = kTitleScreen;
  menu.title_mode = 0;
  menu.busy = false;
  // Must be set before start_new_game runs, or leave_netplay would end the session this game is
  // for.
  menu.keep_session = true;
  menu.begin_game(kChoiceNewGame);
  return kTitleGameChosen;
}

void show_title_again(Host& host) {
  scan_save_slots_in_use(host);
  if (host.main_menu) host.main_menu->return_to_title(0);
}

}  // namespace orvek
