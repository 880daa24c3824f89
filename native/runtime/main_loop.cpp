/*
 * Drives the interactive game one pass at a time. A pass handles the waiting SDL events, turns
 * elapsed clock time into fixed ticks through loop.accumulator, renders if something marked the
 * state dirty, presents or repeats a frame, and sleeps until the next due point if it showed
 * nothing. The helpers share host.loop: events and ticks set dirty and rendering clears it, while
 * a pause, a snapshot, the debug menu or a held control script empties the accumulator so that old
 * time is not played out later. An event that ends a sleep is kept and handled first in the next
 * pass, which preserves input order.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

#include "render/fsr_presenter.h"
#include "runtime/camera_check.h"
#include "runtime/control_route.h"
#include "runtime/frame_composition.h"
#include "runtime/quick_save.h"
#include "runtime/game_tick.h"
#include "runtime/host.h"
#include "runtime/interactive_run.h"
#include "runtime/netplay_host.h"
#include "runtime/play_checks.h"
#include "runtime/presentation_stage.h"
#include "runtime/room_load.h"
#include "runtime/small_steps.h"
#include "runtime/state_dump.h"

namespace orvek {

namespace {

constexpr double kTick = 1.0 / 30.0;

// The subtraction is unsigned, so to_ns must not lie before from_ns: a negative span would wrap to
// centuries. Stamps 500000000 apart give 0.5.
double seconds_between(std::uint64_t from_ns, std::uint64_t to_ns) {
  return static_cast<double>(to_ns - from_ns) / 1e9;
}

// Motion events can arrive in floods. While a game runs, handle_event does not mark the frame
// dirty for them, since the next tick does so anyway.
bool is_motion_event(std::uint32_t type) {
  return type == SDL_MOUSEMOTION || type == SDL_JOYAXISMOTION || type == SDL_JOYBALLMOTION ||
         type == SDL_CONTROLLERAXISMOTION || type == SDL_FINGERMOTION;
}

// Preview keys: the inspector's keys of the archive preview.
void preview_key(Host& host, std::int32_t key) {
  LoopState& loop = host.loop;
  switch (key) {
    case SDLK_TAB: host.wireframe = !host.wireframe; break;
    case SDLK_ESCAPE: loop.running = false; break;
    case SDLK_SPACE:
      loop.space_pause = !loop.space_pause;
      // No time is added during the pause, so after it the loop waits a whole tick before the game
      // moves again.
      loop.accumulator = 0;
      break;
    case SDLK_LEFTBRACKET:
    case SDLK_RIGHTBRACKET: {
      if (!host.player_asset) break;
      const std::uint64_t count = host.player_asset->motions.size();
      std::uint64_t m = host.motion_index;
      // Looks for the next motion the asset has, wrapping at both ends: with 5 motions, left from
      // 0 gives (0 + 5 - 1) % 5 = 4. After count steps the search is back where it began, so the
      // index stays if nothing is found, and a count of zero never reaches the modulo.
      for (std::uint64_t step = 0; step < count; ++step) {
        m = key == SDLK_RIGHTBRACKET ? (m + 1) % count : (m + count - 1) % count;
        if (host.player_asset->has_motion(m)) break;
      }
      host.motion_index = m;
      host.animation_frame = 0;
      break;
    }
    case SDLK_f:
      host.camera_follows = !host.camera_follows;
      gkCheckCut(host, false);
      break;
    case SDLK_r: init_camera_state(host.camera_state, host.current_camera, host.camera_index); break;
    case SDLK_HOME:
      if (!host.room_scene.spawns.empty() && host.options.spawn < host.room_scene.spawns.size())
        host.player_spawn = host.room_scene.spawns[host.options.spawn];
      host.motion_index = host.options.motion;
      // animation_frame counts in 1/65536 of a frame, so an option frame of 3 becomes 196608.
      host.animation_frame = host.options.frame * 65536;
      gkCheckCut(host, false);
      break;
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
      host.room_index = key == SDLK_PAGEUP ? (host.room_index + 1) % room_count()
                                           : (host.room_index + room_count() - 1) % room_count();
      load_room(host, 0);
      break;
    case SDLK_RIGHT:
    case SDLK_LEFT: {
      const std::uint64_t count = host.room_scene.cameras.size();
      if (count == 0) break;
      host.camera_index = key == SDLK_RIGHT ? (host.camera_index + 1) % count : (host.camera_index + count - 1) % count;
      // A camera chosen by hand ends following, so that the choice is not replaced by the camera
      // that follows the player.
      host.camera_follows = false;
      host.current_camera = host.room_scene.cameras[host.camera_index];
      init_camera_state(host.camera_state, host.current_camera, host.camera_index);
      break;
    }
    default: break;
  }
}

// Offers an event to its possible owners in a fixed order: suspension, quit, snapshot keys, debug
// menu, title menu, then the players. An owner that takes the event returns early, so that one
// press does not act in two places.
void handle_event(Host& host, LoopPlatform& platform, const SDL_Event& event) {
  LoopState& loop = host.loop;
  ++loop.events;
  const std::uint32_t type = event.type;
  if (type == SDL_APP_WILLENTERBACKGROUND || type == SDL_APP_DIDENTERBACKGROUND) {
    // SDL reports a suspension with a "will" and a "did" event; the flag lets only the first of
    // them pause the audio.
    if (!loop.background_pause) {
      loop.background_pause = true;
      platform.pause_audio(true);
    }
    return;
  }
  if ((type == SDL_APP_WILLENTERFOREGROUND || type == SDL_APP_DIDENTERFOREGROUND) && loop.background_pause) {
    loop.background_pause = false;
    // Restarting the clock keeps the time spent in the background out of the next pass, and the
    // inputs are reset because a release may have gone unreported meanwhile. Audio stays paused if
    // the debug menu is open.
    loop.last_clock_ns = platform.now_ns();
    loop.accumulator = 0;
    reset_player_inputs(host);
    loop.dirty = true;
    if (!host.debug_menu->open) platform.pause_audio(false);
    return;
  }
  if (!is_motion_event(type) || !host.game_running()) loop.dirty = true;
  if (type == SDL_QUIT) {
    if (!platform.gui_w_held()) loop.running = false;
    return;
  }
  // Key repeats are left out, so holding F5 saves once and a held preview key acts once.
  const bool key_down = type == SDL_KEYDOWN && !event.key.repeat;
  if (key_down && (event.key.keysym.scancode == SDL_SCANCODE_F5 || event.key.keysym.scancode == SDL_SCANCODE_F9) &&
      host.menu_resources && !host.netplay && !host.debug_menu->open && !loop.space_pause && !loop.background_pause) {
    // A save or load that throws does not end the run: the reason goes to stderr and sound 1 plays
    // in place of sound 3. After success, held inputs and gathered time are dropped so that
    // neither leaks into the state just saved or restored.
    try {
      const std::string message = event.key.keysym.scancode == SDL_SCANCODE_F5
                                      ? snapshot_save_slot(host, 0)
                                      : snapshot_load_slot(host, 0);
      std::cout << message << '\n';
      sound_play_system_se(*host.game_sound, 3);
      reset_player_inputs(host);
      loop.accumulator = 0;
    } catch (const std::exception& e) {
      std::cerr << "Snapshot: " << e.what() << '\n';
      sound_play_system_se(*host.game_sound, 1);
    }
    return;
  }
  if (host.menu_resources && !host.netplay) {
    const bool was_open = host.debug_menu->open != 0;
    if (host.debug_menu->handle_event(event)) {
      // Button releases reach the players even when the menu takes them; otherwise a button
      // pressed before the menu opened would still count as held.
      if (type == SDL_CONTROLLERBUTTONUP) {
        if (host.player1) host.player1->handle_event(event);
        if (host.player2) host.player2->handle_event(event);
      }
      if ((host.debug_menu->open != 0) != was_open) {
        reset_player_inputs(host);
        loop.accumulator = 0;
        platform.pause_audio(host.debug_menu->open != 0);
      }
      return;
    }
  }
  // Worked out after the debug menu had its turn, so the title menu gets no input while that menu
  // is open.
  const bool title_input = host.menu_resources && !host.game_running() && !host.debug_menu->open;
  if (title_input && host.main_menu->on_address_event(event)) {
    if (host.player1) host.player1->reset_edges();
    loop.dirty = true;
    return;
  }
  if (host.player1) host.player1->handle_event(event);
  if (host.player2) host.player2->handle_event(event);
  if (title_input) host.main_menu->on_event(event);
  if (!host.menu_resources && key_down) preview_key(host, event.key.keysym.sym);
}

// The preview's free camera: WASD, Q and E, faster with Left Shift.
void move_free_camera(Host& host, double dt) {
  // The camera moves along the world axes by speed times the time of the pass: 8.0 with dt 0.1 is
  // a step of 0.8. It also moves during a space pause, when no tick redraws the picture, so it
  // sets dirty itself.
  if (!host.options.preview || !host.player1) return;
  const auto& keys = host.player1->keys;
  auto axis = [&](SDL_Scancode plus, SDL_Scancode minus) {
    return static_cast<float>((keys[plus] != 0) - (keys[minus] != 0));
  };
  const float speed = static_cast<float>((keys[SDL_SCANCODE_LSHIFT] ? 25.0 : 8.0) * dt);
  const float dx = axis(SDL_SCANCODE_D, SDL_SCANCODE_A), dz = axis(SDL_SCANCODE_S, SDL_SCANCODE_W),
              dy = axis(SDL_SCANCODE_E, SDL_SCANCODE_Q);
  if (dx == 0 && dy == 0 && dz == 0) return;
  SceneCamera& c = host.camera_state.camera;
  c.x += dx * speed;
  c.y += dy * speed;
  c.z += dz * speed;
  host.camera_follows = false;
  host.loop.dirty = true;
}

// A control run holds the game while no control line waits, no route walks
// and nobody plays: the accumulator then stays empty. "run on" keeps it
// going; "run auto" too, until an enemy comes within the auto distance of a
// player free to act.
void supervise_control_script(Host& host, LoopPlatform& platform) {
  ControlState& c = host.control;
  if (c.path.empty()) return;
  read_control_lines(c, host.tick);
  check_route_danger(host);
  const bool live1 = host.player1 && player_input_live(*host.player1);
  const bool live2 = host.player2 && player_input_live(*host.player2);
  run_player_ai(host, live1);
  const bool runs = !c.deferred.empty() || c.route.active || live1 || live2 || host.ai_output.engaged ||
                    (c.run_on && (!c.run_auto || !control_enemy_near(host)));
  // loop_pass calls this after adding the pass's time and before its tick loop, so emptying the
  // accumulator here means that no tick runs in a held pass.
  if (!runs) host.loop.accumulator = 0;
  const bool held = !runs;
  // Audio is switched only when the held state changes, and is left alone under the debug menu,
  // which pauses it on its own account.
  if (held != c.held && host.sdl.audio_device != 0 && !host.debug_menu->open) platform.pause_audio(held);
  c.held = held;
  // A held automatic run still shows its state to whoever polls the autodump.
  if (held && c.run_auto && c.autodump_interval != 0) {
    const std::uint64_t now = platform.now_ns();
    // Ticks stand still while held, so the clock paces the dump: at most one every 200 ms.
    if (now - c.heartbeat_ns >= 200000000u) {
      c.heartbeat_ns = now;
      write_json_atomic(host);
      ++c.heartbeat;
    }
  }
}

// The rendered frame goes to the presentation stage when there is one, else
// (and once the stage failed) through SDL.
void present(Host& host, LoopPlatform& platform, std::int32_t presentations) {
  LoopState& loop = host.loop;
  if (hand_over_frame(host, presentations, std::cout)) {
    // A stage that paces itself needs no repeats from the loop; loop_pass then skips them and may
    // sleep even at the unlimited setting.
    loop.presented_by_stage = !host.presenter->host_paces_presentation();
  } else {
    platform.present_frame(host.raster->color.data());
    loop.presented_by_stage = false;
  }
  ++loop.presents;
}

// The last frame once more: through a stage only when the host paces it.
void present_again(Host& host, LoopPlatform& platform) {
  if (host.presenter)
    host.presenter->present_again();
  else
    platform.present_again();
}

}  // namespace

std::int32_t presentations_per_tick(std::int32_t frame_rate, bool frame_generation, int refresh_rate) {
  // Setting 0 gives one presentation per tick, or two with frame generation; 1 gives two, 2 gives
  // four, and other values are unlimited.
  std::int32_t e = frame_rate == 0 ? (frame_generation ? 2 : 1) : frame_rate == 1 ? 2 : frame_rate == 2 ? 4 : 0;
  // A display cannot show more than its refresh rate: four per tick at 60 Hz becomes min(4, 60 /
  // 30) = 2. The inner max keeps a display below 30 Hz at 1, because 0 would mean unlimited.
  if (e > 1 && refresh_rate > 0) e = std::min(e, std::max(refresh_rate / 30, 1));
  return e;
}

std::string window_title(const Host& host) {
  if (!host.game_running()) return "Harrow Dusk Ember Vault X | Title";
  std::string title = "ORVEK native | " + room_file_name(host.room_index) + " | Camera " +
                      std::to_string(host.camera_index + 1);
  if (host.player_asset) title += " | Motion " + std::to_string(host.motion_index);
  title += host.menu_resources ? " | Native development" : " | Preview";
  if (host.netplay)
    title += " | " + netplay_status_text(*host.netplay);
  else if (!host.loop.status_line.empty())
    title += " | " + host.loop.status_line;
  return title;
}

LoopSteps game_loop_steps() {
  return {[](Host& host) { game_tick(host); },
          [](Host& host) {
            const std::int32_t controllers =
                host.player1 ? static_cast<std::int32_t>(host.player1->controllers.size()) : 0;
            run_frame(host, host.tick, controllers);
          }};
}

bool loop_pass(Host& host, LoopPlatform& platform, const LoopSteps& steps) {
  LoopState& loop = host.loop;
  netplay_take_finished_tasks(host);
  // Events: the one the last wait received first.
  SDL_Event event;
  if (loop.kept_event) {
    event = *loop.kept_event;
    loop.kept_event.reset();
    handle_event(host, platform, event);
  }
  while (loop.running && platform.poll_event(event)) handle_event(host, platform, event);
  if (!loop.running) return false;
  // In the background nothing ticks, renders or counts as a pass; the wait of up to 250 ms keeps
  // the loop from spinning until the event that brings the app back.
  if (loop.background_pause) {
    if (platform.wait_event(event, 250)) loop.kept_event = event;
    return true;
  }
  const std::uint64_t now = platform.now_ns();
  // The cap bounds the catch-up: after a stall of 2 s only 0.1 s is added, about three ticks, and
  // the rest is lost instead of being played in a burst.
  const double dt = std::min(seconds_between(loop.last_clock_ns, now), 0.1);
  loop.last_clock_ns = now;
  move_free_camera(host, dt);
  if (!loop.space_pause) loop.accumulator += dt;
  supervise_control_script(host, platform);

  // Ticks; a session runs at most two in one pass, each once both players'
  // frames are here.
  if (host.netplay) loop.accumulator = std::min(loop.accumulator, 2 * kTick);
  while (loop.accumulator >= kTick) {
    // A tick that cannot run yet leaves its time in the accumulator. The cap above keeps that
    // backlog at two ticks however long the other player's frames take.
    if (host.netplay && !netplay_tick_ready(host, platform.now_ns())) break;
    loop.accumulator -= kTick;
    loop.dirty = true;
    steps.tick(host);
    if (host.tick_state.leave_tick_loop || !loop.running) break;
    // A netplay run ends at its tick count exactly, where the peer's does.
    if (loop.netplay_requested && host.options.frames > 0 && host.tick >= host.options.frames) break;
  }

  // Render and present.
  bool showed = false;
  bool rendered = false;
  // Several ticks in one pass still lead to a single render, of the newest state.
  if (loop.dirty) {
    const std::uint64_t start = platform.now_ns();
    steps.render(host);
    loop.render_seconds += seconds_between(start, platform.now_ns());
    ++loop.renders;
    loop.dirty = false;
    rendered = showed = true;
  }
  const VideoSettings& video = host.video_settings->settings;
  std::int32_t e = presentations_per_tick(video.frame_rate, video.frame_generation != 0, 0);
  // The display is asked for its rate only when there is more than one presentation to limit.
  if (e > 1) e = presentations_per_tick(video.frame_rate, video.frame_generation != 0, platform.refresh_rate());
  if (rendered) {
    loop.repeats = 0;
    present(host, platform, e);
    loop.last_presented_tick = host.tick;
    const std::string title = window_title(host);
    // The title is built for each rendered frame but handed to the window only when its text
    // changes.
    if (title != loop.window_title) {
      loop.window_title = title;
      platform.set_title(title);
    }
  } else if (loop.renders > 0 && !loop.space_pause && !loop.presented_by_stage) {
    // Repeat presentations of the last frame between ticks.
    if (e == 0) {
      present_again(host, platform);
      ++loop.presents;
      ++loop.repeated_presents;
      showed = true;
    } else if (e > 1 && loop.repeats + 1 < e && loop.accumulator >= (loop.repeats + 1) * kTick / e) {
      // Repeat points divide the tick evenly: with e = 4 they lie at about 8.3, 16.7 and 25 ms. A
      // point is counted even if its time has passed, but presented only if the next one is not
      // yet due. At 20 ms the first point is skipped and a following pass shows the second.
      ++loop.repeats;
      if (loop.accumulator < (loop.repeats + 1) * kTick / e) {
        present_again(host, platform);
        ++loop.presents;
        ++loop.repeated_presents;
        showed = true;
      }
    }
  }

  ++loop.passes;
  if (host.options.frames > 0) {
    // A netplay run is measured in ticks, which both sides share; other runs are measured in
    // passes, whether or not a pass ticked.
    if (loop.netplay_requested ? host.tick >= host.options.frames : loop.passes >= host.options.frames)
      loop.running = false;
  }

  // Sleep until the next tick or presentation point.
  if (!showed && loop.running && (e > 0 || loop.presented_by_stage)) {
    // The lower bound of 1 ms matters when a full tick is already waiting, as with a late netplay
    // peer: the difference is then zero or negative, and the loop would spin.
    double wait = loop.space_pause ? 0.1 : std::max(kTick - loop.accumulator, 0.001);
    if (!loop.space_pause && !loop.presented_by_stage && e > 1 && loop.repeats + 1 < e)
      wait = std::max(std::min(wait, (loop.repeats + 1) * kTick / e - loop.accumulator), 0.001);
    const std::uint64_t before = platform.now_ns();
    ++loop.waits;
    // Rounding up keeps the loop from waking just before the due time: 8.3 ms becomes 9. An event
    // ends the wait early and is stored, since it has already left SDL's queue.
    if (platform.wait_event(event, static_cast<int>(std::ceil(wait * 1000.0)))) {
      loop.kept_event = event;
      if (seconds_between(before, platform.now_ns()) < 0.0005) ++loop.immediate_waits;
    }
  }
  return loop.running;
}

void run_main_loop(Host& host, LoopPlatform& platform, const LoopSteps& steps) {
  // Without this the first pass would count the time since the old stamp, start-up included, as
  // play time.
  host.loop.last_clock_ns = platform.now_ns();
  while (loop_pass(host, platform, steps)) {
  }
}

}  // namespace orvek
