#include <SDL.h>

#include <iostream>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "assets/player_loader.h"
#include "assets/texture_overrides.h"
#include "assets/tga.h"
#include "platform/stop_signals.h"
#include "runtime/controls_file.h"
#include "runtime/data_root.h"
#include "runtime/door_steps.h"
#include "runtime/exchange_hooks.h"
#include "runtime/partner_host.h"
#include "runtime/headless_run.h"
#include "runtime/host.h"
#include "runtime/host_callbacks.h"
#include "runtime/interactive_run.h"
#include "runtime/option_precedence.h"
#include "runtime/player_verification.h"
#include "runtime/renderer_selection.h"
#include "runtime/room_load.h"
#include "runtime/runtime_main.h"
#include "runtime/small_steps.h"
#include "runtime/title_choices.h"
#include "runtime/verify_scenes.h"

namespace orvek {

namespace {

namespace fs = std::filesystem;

// SDL_Quit on every way out of the runtime, after everything else is gone.
struct SdlShutdownGuard {
  SdlShutdownGuard() = default;
  SdlShutdownGuard(const SdlShutdownGuard&) = delete;
  SdlShutdownGuard& operator=(const SdlShutdownGuard&) = delete;
  ~SdlShutdownGuard() { SDL_Quit(); }
};

bool directory_exists(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool is_regular(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Anything at the path, a dangling link included: what the run's new outputs
// refuse to replace.
bool startup_output_taken(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// The screenshot and the state dump are written at the end of the run and
// never over anything; a taken path is refused before the first tick, with
// the text the writer would give at the end.
void refuse_taken_outputs(const RuntimeOptions& o) {
  if (!o.screenshot.empty() && startup_output_taken(o.screenshot))
    throw std::runtime_error("screenshot already exists");
  if (!o.state.empty() && startup_output_taken(o.state)) throw std::runtime_error("state output already exists");
}

void print_banner(const Host& host) {
  const RuntimeOptions& o = host.options;
  std::cout << "Debug config: " << host.paths.debug_config << '\n';
  std::cout << "User data: " << host.user_data.directory
            << (host.user_data.development ? " (dev git tree)" : " (release user dir)") << "; saves: "
            << host.paths.saves << '\n';
  std::cout << "Data: " << o.data << " (textures: " << check_texture_directory(o.data) << ")\n";
  if (is_regular(o.data / "bundle-data.json"))
    std::cout << "Data: app bundle tree, build-time mods baked in (see bundle-data.json)\n";
  if (!host.mods_given) {
    // Without --mods the directory beside the data tree still replaces rooms,
    // textures, sounds and menus when it exists (player bodies need --mods):
    // the banner says so rather than claiming no mods are read.
    if (directory_exists(host.mods))
      std::cout << "Mods: none given; reading " << host.mods
                << " beside the data tree (player bodies only with --mods)\n";
    else
      std::cout << "Mods: none\n";
    return;
  }
  std::cout << "Mods: " << host.mods << (directory_exists(host.mods) ? "" : " (missing)")
            << "; textures/hd: " << scan_hd_textures(host.mods) << " files"
            << (directory_exists(host.mods / "textures" / "hd") ? "" : " (no textures/hd folder)") << '\n';
  if (const std::uint64_t n = scan_dds_textures(host.mods / "hd-source"); n > 0)
    std::cout << "Mods: " << n
              << " DDS in hd-source/ (not read at runtime; ./build.sh imports them into textures/hd, result in "
                 "textures/hd-import.json)\n";
  if (const std::uint64_t n = scan_dds_textures(host.mods / "textures"); n > 0)
    std::cout << "Mods: " << n << " DDS in textures/ are NOT read; move the pack to " << host.mods / "hd-source"
              << " and run ./build.sh\n";
}

// The body of a player entry as start-up loads it: the mods' file only with --mods.
std::shared_ptr<PlayerAsset> start_player_body(const Host& host) {
  const std::uint32_t entry = static_cast<std::uint32_t>(host.options.player);
  return load_player_body(host.options.data, host.mods_given ? host.mods : fs::path(), entry, host.options.preview);
}

}  // namespace

// The menu router, built once, with its hooks bound.
void build_menu_router(Host& host) {
  host.router = std::make_unique<MenuRouter>(host.item_work, host.status_screen, host.message_window);
  MenuRouter& r = *host.router;
  Host* h = &host;
  r.play_sound = [h](std::uint32_t n) { sound_play_system_se(*h->game_sound, static_cast<std::int32_t>(n)); };
  r.intercept = [h](MenuInput) { return (h->terminal && h->terminal->active) || h->result_screen.active; };
  // The item exchange and its trade key see every frame first, with
  // Player 2's frame as the fallback; the third-person view and the
  // terminal take none yet.
  r.frame_hook = [h](const InputFrame& frame) {
    return item_exchange_input_hook(*h, frame, h->tick_state.player2_frame);
  };
  r.examine = [h] { examine_check(*h); };
  r.door_confirm = [h] { skip_door(*h); };
  r.door_running = [h] { return h->door_active; };
  r.movie_playing = [h] { return h->movie->playing != 0; };
  // A movie that ends on the cancel lets the event flow go on as its stop
  // command does.
  r.movie_cancel = [h] {
    if (h->movie->cancel() && !h->movie->playing && h->world) h->world->delay_back_color_change(1);
  };
}

std::uint32_t start_room_index(std::string_view room) {
  std::string upper(room);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (std::uint32_t i = 0; i < room_count(); ++i)
    if (room_file_name(i) == upper) return i;
  throw std::runtime_error("unknown room: " + std::string(room));
}

StartupResult start_up(Host& host, int argc, char** argv) {
  RuntimeOptions& o = host.options;
  o = parse_runtime_options(argc, argv);
  // A headless run ends cleanly on SIGTERM and SIGINT (windowed runs get them
  // from SDL as a quit); one that comes during start-up stops it at its first tick.
  if (o.headless) catch_stop_signals();
  host.mods_given = !o.mods.empty();
  const bool controls_given = !o.controls.empty();
  if (!o.data_given) resolve_data_root(o);
  if (!o.write_controls.empty()) {
    write_default_controls(o.write_controls);
    std::cout << o.write_controls << '\n';
    return {true, 0};
  }
  init_sine_table();
  host.user_data = user_data_paths(o);
  fill_default_paths(o, host.user_data.directory);
  host.paths = {o.controls, o.debug_config, o.video_config, o.audio_config, o.third_person_config, o.snapshots, o.saves};

  if (load_system_file(host.paths.saves, host.system_setup) == kSystemFileDamaged) {
    std::cerr << "System data file damaged: " << system_file_path(host.paths.saves).string() << '\n';
    host.system_setup = CONFIGFILE{};
  }
  host.system_word = host.system_setup.clear_flags;
  std::error_code ec;
  host.input_config = controls_given || fs::exists(host.paths.controls, ec) ? load_controls_file(host.paths.controls)
                                                                            : default_input_config();
  host.third_person = std::make_unique<ThirdPersonCamera>(host.paths.third_person_config);
  if (!host.third_person->error.empty())
    std::cerr << "Third-person settings ignored: " << host.third_person->error << '\n';
  if (o.third_person) host.third_person->set_enabled(true, false);
  if (o.list_controllers) return {true, list_controllers(host.input_config, o.controller_mappings, std::cout)};

  host.mods = o.mods;
  if (o.verify_players) return {true, verify_player_bodies(o)};
  if (!o.preview && !o.verify_scenes) check_data_tree(o);
  host.room_source = open_room_source(o.data);
  if (o.verify_scenes) return {true, verify_scenes(*host.room_source, std::cout, std::cerr)};

  std::string debug_unwritten;
  host.debug_config = load_debug_config(host.paths.debug_config, &debug_unwritten);
  if (!debug_unwritten.empty())
    std::cerr << "Debug config not written, the defaults apply: " << debug_unwritten << '\n';
  host.switches = {enemy_ai_enabled(o), enemy_grab_enabled(o, host.debug_config),
                   enemy_attacks_enabled(o, host.debug_config), player_ai_enabled(o)};
  check_netplay_options(o);
  refuse_taken_outputs(o);
  host.loop.netplay_requested = o.netplay_port > 0 || !o.netplay_address.empty();
  print_banner(host);

  // Game records, Player 2 and the player body.
  if (!o.preview) {
    host.menu_resources = std::make_unique<MenuResources>();
    host.menu_resources->load(o.data, host.mods);
    host.message_drawing.resources = host.menu_resources.get();
  }
  item_work_init(host.item_work, o.player == 11 ? 1 : o.player == 12 ? 2 : 0);
  if (o.inventory) {
    host.status_screen.open = 1;
    host.status_screen.gate.set_open();
  }
  host.status_screen.message_source = [h = &host](std::uint32_t n) {
    return h->menu_resources ? h->menu_resources->message(n) : GameMessage{kMessageEnd};
  };
  check_player2_options(o);
  if (o.player2 != 0) {
    host.partner_progress = std::make_shared<Player2Progress>((o.player2_model - 2) & 3);
    host.partner_asset = load_player2_asset(o.data, host.mods_given ? host.mods : fs::path(), o.player2_model,
                                            o.preview);
  }
  if (!o.no_player) {
    host.player_asset = start_player_body(host);
    if (!host.player_asset->has_motion(o.motion)) throw std::runtime_error("requested body motion is unavailable");
  }
  host.motion_index = o.motion;
  host.animation_frame = o.frame * 65536;
  host.room_index = start_room_index(o.room);

  // The remaining records.
  host.combat = std::make_unique<CombatController>(o.data, host.mods);
  host.terminal = std::make_unique<ComputerTerminal>(o.data, host.mods);
  host.game_over = std::make_unique<GameOverScreen>(o.data, host.mods);
  // The game-over screen's hooks of the small host steps and its view of the
  // world; its explosion and ending hooks belong to the host callbacks.
  host.game_over->ending_done = [h = &host](std::int32_t) { game_over_clear_follow(*h); };
  host.game_over->body_textures = [h = &host] { return player_textures(*h); };
  host.game_over->character = [h = &host](std::int32_t& b, std::int32_t& a) {
    std::uint32_t words[2] = {};
    game_over_env_params(*h, words[0], words[1]);
    b = static_cast<std::int32_t>(words[0]);
    a = static_cast<std::int32_t>(words[1]);
  };
  host.game_over->body_overrides = [h = &host] { return game_over_player_overrides(*h); };
  host.game_over->ending_view = [h = &host](Scene& target, const SceneCamera& camera, const Scene& source) {
    append_world_scene(*h, target, camera, source);
  };
  bind_game_over_hooks(host);
  bind_map_screen_hooks(host);
  host.game_sound = std::make_unique<GameSound>(o.data, host.mods);
  host.movie = std::make_unique<MoviePlayer>(o.data, host.mods, host.game_sound.get());
  host.movie->flag_owner = [h = &host]() -> std::uint32_t* {
    return h->event_vm ? &h->event_vm->flags.word0(kCbFlg) : nullptr;
  };
  host.audio_settings = std::make_unique<AudioSettingsStore>(host.paths.audio_config);
  sound_set_mode(*host.game_sound, host.audio_settings->sound_mode);
  if (!host.audio_settings->status.empty())
    std::cerr << "Audio settings ignored: " << host.audio_settings->status << '\n';
  host.chain_kind = reset_chain_work(host.chain, (o.player - 10) & 3);
  reset_player_extra_state(host.extra_state, (o.player - 10) & 3);
  host.random.seed(12345);
  host.main_menu = std::make_unique<TitleMenu>(host.input_config, host.paths.controls);
  build_menu_router(host);
  host.video_settings = std::make_unique<VideoSettingsStore>(host.paths.video_config);
  if (!host.video_settings->status.empty())
    std::cerr << "Video settings ignored: " << host.video_settings->status << '\n';
  apply_window_overrides(o, *host.video_settings);
  set_projection_aspect(host.video_settings->settings.widescreen != 0);
  apply_raster_quality(o, host.video_settings->settings);
  bind_title_menu(host);

  // The start room, at once when the run starts in the game.
  if (o.preview || o.in_game || o.inventory) {
    host.main_menu->screen = kGameStateRunning;
    load_room(host, 0);
    if (o.camera_given) {
      if (o.camera >= host.room_scene.cameras.size()) throw std::runtime_error("camera index outside room");
      host.camera_index = o.camera;
      host.current_camera = host.room_scene.cameras[o.camera];
      init_camera_state(host.camera_state, host.current_camera, o.camera);
    }
  }
  if (host.player_asset)
    std::cout << "Animated SYSTEM/" << archive_entry_name(static_cast<std::uint64_t>(o.player))
              << ".bin: " << host.player_asset->rest_poses.size() << " bones, motion " << host.motion_index << ", "
              << host.player_asset->motion_frames(host.motion_index) << " frames\n";
  if (!o.replay.empty()) host.replay_lines = read_replay_file(o.replay);
  host.control.path = o.control;
  if (!o.control.empty() && !is_regular(o.control)) throw std::runtime_error("control input missing");
  register_debug_rows(host);

  host.raster = std::make_unique<SceneRaster>(640, 480);
  host.renderers = &process_renderer_holder();
  // The platform GPU starts SDL's video for its context: a windowed run must
  // not let it settle on a driver that shows no window.
  if (!o.headless) offer_only_window_drivers();
  std::cout << "Renderer: "
            << select_renderer(*host.renderers, *host.raster, render_backend(o, host.video_settings->settings))
            << '\n';
  host.raster->filtering = !o.nearest;
  host.raster->supersampling = o.ss;
  host.raster->fine_shadows = o.fine_shadows;
  host.raster->render_threads = o.render_threads;
  return {};
}

int orvek_runtime_main(int argc, char** argv) {
  SdlShutdownGuard sdl_quit;
  try {
    auto host = std::make_unique<Host>();
    const StartupResult started = start_up(*host, argc, argv);
    if (started.finished) return started.status;
    if (host->options.headless) return headless_run(*host);
    return interactive_run(*host);
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "Native runtime error: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace orvek
