/*
 * Turns raw command-line options into the values a run uses. A switch below zero counts as not
 * given, so a settings value or a computed default decides; from zero up, only 1 means on. Some
 * functions merely answer, while others write into the options or the settings store and so must
 * run before those values are read. The check functions throw std::runtime_error on combinations
 * that cannot run together.
 */
#include "runtime/option_precedence.h"

#include <stdexcept>

namespace orvek {

namespace {

bool batch_run(const RuntimeOptions& o) { return o.headless || !o.replay.empty(); }

void fill(std::filesystem::path& path, const std::filesystem::path& fallback) {
  if (path.empty()) path = fallback;
}

// The directory holding a path's last element; "data/" names the same
// directory as "data", so its parent is the same too.
std::filesystem::path parent_of(const std::filesystem::path& path) {
  // For "game/data/" the first parent_path gives "game/data" and the second "game". A bare "data"
  // gives an empty path, so the default mods path is then the relative "mods".
  return path.has_filename() ? path.parent_path() : path.parent_path().parent_path();
}

}  // namespace

bool enemy_ai_enabled(const RuntimeOptions& o) { return o.enemy_ai >= 0 ? o.enemy_ai == 1 : !batch_run(o); }

bool enemy_grab_enabled(const RuntimeOptions& o, const DebugConfig& debug) {
  if (o.enemy_grab >= 0) return o.enemy_grab == 1;
  // The _given flag separates an entry that says off from an absent one, which falls through to
  // the default.
  if (debug.enemy_grab_given) return debug.enemy_grab;
  return !batch_run(o);
}

bool enemy_attacks_enabled(const RuntimeOptions& o, const DebugConfig& debug) {
  if (o.enemy_attacks >= 0) return o.enemy_attacks == 1;
  if (debug.enemy_attacks_given) return debug.enemy_attacks;
  return true;
}

bool player_ai_enabled(const RuntimeOptions& o) { return o.player_ai >= 0 ? o.player_ai == 1 : !o.control.empty(); }

void check_netplay_options(RuntimeOptions& o) {
  const bool hosting = o.netplay_port > 0;
  const bool joining = !o.netplay_address.empty();
  if (!hosting && !joining) return;
  if (hosting && joining) throw std::runtime_error("--netplay-host and --netplay-join exclude each other");
  if (o.headless || o.preview || !o.control.empty())
    throw std::runtime_error("netplay needs the interactive runtime without --control");
  // Reached only after both checks, so a throw leaves the options unchanged. A nonzero mode is
  // kept.
  if (o.player2 == 0) o.player2 = 1;
}

void apply_window_overrides(const RuntimeOptions& o, VideoSettingsStore& store) {
  if (o.widescreen >= 0) store.set_widescreen(o.widescreen == 1, false);
  if (o.fullscreen >= 0) store.set_fullscreen(o.fullscreen == 1, false);
}

void apply_raster_quality(RuntimeOptions& o, const VideoSettings& video) {
  if (o.raster_quality_given) return;
  // Quality 0 gives nearest with ss 1, 2 gives ss 2, and 3 gives ss 3 with fine shadows; any other
  // value acts like 1, plain ss 1.
  o.nearest = video.quality == 0;
  o.ss = video.quality == 3 ? 3 : video.quality == 2 ? 2 : 1;
  o.fine_shadows = video.quality == 3;
}

std::int32_t render_backend(const RuntimeOptions& o, const VideoSettings& video) {
  switch (o.renderer) {
    case kRendererOptionSoftware: return kRenderBackendSoftware;
    case kRendererOptionGpu: return kRenderBackendGpu;
    case kRendererOptionOpenGl: return kRenderBackendOpenGl;
    case kRendererOptionVulkan: return kRenderBackendVulkan;
    case kRendererOptionD3d12: return kRenderBackendD3d12;
    default: break;
  }
  // Reached only when no backend was named, so a named one holds even for a headless run.
  return o.headless ? kRenderBackendSoftware : video.renderer;
}

void check_player2_options(const RuntimeOptions& o) {
  // check_netplay_options can raise player2 from 0 to 1; this test sees that only if it runs
  // afterwards.
  if (o.player2 != 0 && (o.preview || o.no_player)) throw std::runtime_error("Player 2 requires the gameplay runtime");
}

void fill_default_paths(RuntimeOptions& o, const std::filesystem::path& user_dir) {
  // This default derives from the data path, so o.data must be settled before the call.
  if (!o.list_controllers) fill(o.mods, parent_of(o.data) / "mods");
  fill(o.saves, user_dir / "saves");
  fill(o.snapshots, user_dir / "snapshots");
  fill(o.debug_config, user_dir / "debug.ini");
  fill(o.video_config, user_dir / "video.ini");
  fill(o.audio_config, user_dir / "audio.ini");
  fill(o.third_person_config, user_dir / "third_person.ini");
  fill(o.controls, user_dir / "controls.ini");
}

UserDataPaths user_data_paths(const RuntimeOptions& o) { return user_data_paths(o.user_dir, o.data); }

}  // namespace orvek
