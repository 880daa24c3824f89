#include "runtime/frame_composition.h"

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "assets/room_source.h"
#include "events/screen_fade.h"
#include "menus/menu_canvas.h"
#include "menus/pause_overlay.h"
#include "menus/play_timer.h"
#include "menus/ranking_screen.h"
#include "menus/typewriter_screen.h"
#include "platform/append_line.h"
#include "platform/monotonic_clock.h"
#include "runtime/exchange_hooks.h"
#include "runtime/host.h"
#include "runtime/scene_render.h"
#include "runtime/typewriter_host.h"
#include "scene_build/screen_passes.h"
#include "world/camera_cut_view.h"
#include "world/default_camera.h"

namespace orvek {

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kStatusGood = 0xFFC0FFC0u;  // a session without desync, not waiting
constexpr std::uint32_t kStatusWarn = 0xFFFFC080u;
constexpr std::uint32_t kMarkerBox = 0xFF180000u;
constexpr std::uint32_t kMarkerSign = 0xFFFF3030u;

// A door transition is running while the door state machine is not idle.
bool door_transition_running(const Host& host) { return host.door_state >= 0; }

// The computer terminal is open showing (phase 0) or entering (phase 3).
bool terminal_in_phase(const Host& host, std::int32_t phase) {
  return host.terminal && host.terminal->active && host.terminal->monitor == phase;
}

// The status screen hides the game view while it is open and its layout has
// not settled.
bool status_hides_game(const Host& host) {
  return host.status_screen.open && (host.status_screen.layout.flags & kLayoutBusyMask) != 0;
}

void apply_screen_fade(SceneRaster& raster) {
  const ScreenFade& fade = screen_fade();
  if (fade.current[0] > 0.0f) fade.apply(raster.color.data(), raster.width, raster.height);
}

// The world view through the frame's camera: through the full-screen render
// texture while the world asks for it, else rendered directly with the screen
// passes over it; the thermometer display comes last either way.
void draw_world_view(Host& host) {
  render_world_scene(host);
  SceneRaster& raster = *host.raster;
  World* world = host.world.get();
  const SceneCamera camera = frame_render_camera(host);
  if (world && world->draw_fullscreen_render_texture(raster, host.scene_render.frame, camera, host.wireframe)) {
    gkDrawThermometer(*world, raster);
    return;
  }
  raster.render_camera(host.scene_render.frame, camera, host.wireframe);
  if (!world) return;
  {
    ScopedSecondsTimer timer(&host.timings.ntx2d);
    world->draw_effects_2d(raster, false);
  }
  {
    ScopedSecondsTimer timer(&host.timings.trs2d);
    gkDrawTrsEffect2D(*world, raster, false);
  }
  {
    ScopedSecondsTimer timer(&host.timings.fnc);
    world->draw_mirror_effects(raster, false);
  }
  gkDrawThermometer(*world, raster);
}

// A menu overlay of the game view; its drawing error becomes a render
// warning of the room.
template <typename Draw>
void draw_overlay(Host& host, const char* name, Draw&& draw) {
  try {
    draw();
  } catch (const std::exception& e) {
    if (host.world) host.world->render_warnings.insert(std::string(name) + ": " + e.what());
  }
}

// Row 8: the game itself with its overlays.
void compose_in_game(Host& host, std::int32_t controllers) {
  SceneRaster& raster = *host.raster;
  const bool door = door_transition_running(host);
  if (!terminal_in_phase(host, kMonitorShown) && !terminal_in_phase(host, kMonitorBlack) && !door)
    draw_world_view(host);
  if (!door && !status_hides_game(host) && !terminal_in_phase(host, kMonitorShown)) apply_screen_fade(raster);
  host.movie->draw_frame(raster);
  if (host.menu_resources) {
    const MenuResources& resources = *host.menu_resources;
    MenuCanvas canvas(raster);
    // The status screen, or with it closed the room's message window.
    draw_overlay(host, "StatusScreen::render", [&] {
      host.status_screen.render(*host.menu_resources, canvas, host.item_work, host.message_window);
    });
    host.result_screen.draw(raster);
    if (host.event_vm) {
      draw_overlay(host, "draw_play_timer", [&] { draw_play_timer(resources, canvas, *host.event_vm); });
      host.terminal->draw(raster, host.message_drawing, *host.event_vm);
    }
    if (host.tick_state.pause)
      draw_overlay(host, "draw_pause_overlay", [&] { draw_pause_overlay(resources, canvas, controllers > 0); });
  }
  if (door) host.door_transition.draw(raster);
}

void fill(SceneRaster& raster, std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1,
          std::uint32_t colour) {
  for (std::int32_t y = y0; y <= y1; ++y) {
    if (y < 0 || y >= raster.height) continue;
    for (std::int32_t x = x0; x <= x1; ++x)
      if (x >= 0 && x < raster.width) raster.color[std::size_t(y) * std::size_t(raster.width) + std::size_t(x)] = colour;
  }
}

std::string quoted(const std::filesystem::path& path) {
  std::ostringstream out;
  out << std::quoted(path.string());
  return out.str();
}

// The netplay status line at the top left.
void draw_netplay_line(Host& host) {
  std::string line;
  std::uint32_t colour = kStatusWarn;
  if (!host.netplay) {
    if (host.loop.status_line.empty()) return;
    line = host.loop.status_line;
  } else {
    line = netplay_status_text(*host.netplay);
    if (host.loop.waiting_for_peer) {
      const std::uint64_t waited = monotonic_nanoseconds() - host.loop.wait_start_ns;
      line += " - waiting for peer " + std::to_string(waited / 1000000000u) + " s";
    } else if (host.netplay->desync_tick < 0) {
      colour = kStatusGood;
    }
  }
  draw_text(*host.menu_resources, *host.raster, line, 8, 4, 1.0f, colour);
}

// Each new (room, warning) pair once per run: on the error stream and as a
// line of runtime-warnings.log in the user-data directory.
void report_render_warnings(Host& host, std::uint32_t tick) {
  if (!host.world) return;
  const std::filesystem::path log = host.user_data.directory / "runtime-warnings.log";
  for (const std::string& entry : host.world->render_warnings) {
    host.frame.warnings_seen = true;
    std::string key = room_file_name(host.room_index) + ": " + entry;
    if (!host.frame.logged_warnings.insert(key).second) continue;
    std::cerr << "Render warning: " << key << "; log: " << quoted(log) << '\n';
    try {
      append_line(log, std::to_string(std::time(nullptr)) + " frame=" + std::to_string(tick) + " " + key);
    } catch (const std::exception&) {
      std::cerr << "Could not write render warning log: " << quoted(log) << '\n';
    }
  }
}

// The map screen's frame as a scene; what it drew for the state dump. A map
// file the conversion cannot read leaves the frame at the back colour and is
// a render warning of the room.
void draw_map_frame(Host& host) {
  MapScreenState& map = host.map_screen;
  try {
    build_overlay_scene(host.map_renderer, *host.raster, map);
  } catch (const std::exception& e) {
    std::fill(host.raster->color.begin(), host.raster->color.end(), kBlack);
    if (host.world) host.world->render_warnings.insert(std::string("Map screen: ") + e.what());
  }
  const MapRenderer& r = host.map_renderer;
  map.rendered.counters = r.counters;
  map.rendered.marker_models = r.marker_models.size();
  map.rendered.object_geometry = r.object_geometry.size();
  map.rendered.map_textures = r.map_textures.size();
  map.rendered.stage_textures = r.stage_textures.size();
}

}  // namespace

SceneCamera render_camera_source(Host& host) {
  const World* world = host.world.get();
  if (!world) return default_scene_camera();
  if (world->camera_valid) return world->active_camera;
  return world->active_camera_of(host.scene_render.frame, default_scene_camera());
}

SceneCamera frame_render_camera(Host& host) {
  SceneCamera camera = render_camera_source(host);
  if (host.event_vm && host.world) {
    const float* v = host.world->cut_view_values;
    camera.projection_a = v[kCutClipRange];
    camera.projection_b = v[kCutClipRange + 1];
    camera.center_x = v[kCutScreenRect];
    camera.center_y = v[kCutScreenRect + 1];
  }
  if (host.third_person) camera = host.third_person->override_camera(camera);
  host.frame.render_clip[0] = camera.projection_a;
  host.frame.render_clip[1] = camera.projection_b;
  return camera;
}

void compose_frame_screens(Host& host, std::uint32_t, std::int32_t controllers) {
  SceneRaster& raster = *host.raster;
  const bool resources = host.menu_resources != nullptr;
  if (host.exchange_screen.trade_open && resources && host.world) {
    exchange_overlay_draw(host);
  } else if (host.system_save_flow.active && resources) {
    MenuCanvas canvas(raster);
    draw_overlay(host, "Ranking screen", [&] {
      try {
        render_ranking_screen(*host.menu_resources, canvas, host.system_save_flow);
      } catch (...) {
        // What was drawn before the failure is no picture of the clear.
        std::fill(raster.color.begin(), raster.color.end(), kBlack);
        throw;
      }
    });
  } else if (host.game_over && host.game_over->is_active() && resources) {
    if (host.game_over->phase() == 0) {
      render_world_scene(host);
      raster.render_camera(host.scene_render.frame, frame_render_camera(host), host.wireframe);
    }
    host.game_over->draw_death_scene(raster, host.message_drawing);
  } else if (!host.game_running() && resources) {
    MenuCanvas canvas(raster);
    host.main_menu->render(canvas, *host.menu_resources, controllers);
  } else if (host.typewriter.active && resources) {
    MenuCanvas canvas(raster);
    try {
      render_typewriter_screen(*host.menu_resources, canvas, host.typewriter);
    } catch (const std::exception& e) {
      // A tree without the screen's pictures or texts cannot show it: it
      // closes as after any typewriter failure, and the game goes on.
      std::fill(raster.color.begin(), raster.color.end(), kBlack);
      typewriter_fail(host, e.what());
    }
  } else if (!host.world && !host.options.preview) {
    std::fill(raster.color.begin(), raster.color.end(), kBlack);
  } else if (host.map_open && host.map_view_built) {
    draw_map_frame(host);
    apply_screen_fade(raster);
  } else {
    compose_in_game(host, controllers);
  }
  if (resources) {
    MenuCanvas canvas(raster);
    host.debug_menu->draw(canvas, *host.menu_resources);
  }
}

void run_frame(Host& host, std::uint32_t tick, std::int32_t controllers) {
  {
    ScopedSecondsTimer timer(&host.timings.content);
    compose_frame_screens(host, tick, controllers);
    if (host.menu_resources) draw_netplay_line(host);
  }
  report_render_warnings(host, tick);
  if (host.frame.warnings_seen && !host.raster->frame_skip) draw_warning_marker(*host.raster);
}

void draw_warning_marker(SceneRaster& raster) {
  const std::int32_t w = raster.width;
  fill(raster, w - 16, w - 9, 7, 25, kMarkerBox);
  fill(raster, w - 14, w - 11, 9, 18, kMarkerSign);
  fill(raster, w - 14, w - 11, 21, 23, kMarkerSign);
}

}  // namespace orvek
