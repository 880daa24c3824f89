#pragma once
// Where the command line meets the settings files and the computed defaults:
// each rule is applied by start-up at the step that needs its value, after
// the file it names has been read.
#include <cstdint>
#include <filesystem>

#include "runtime/debug_config.h"
#include "runtime/runtime_options.h"
#include "runtime/video_settings.h"
#include "session/user_data.h"

namespace orvek {

// Enemy AI: --enemy-ai, else on unless headless or replaying.
bool enemy_ai_enabled(const RuntimeOptions& options);
// Enemy grab: --enemy-grab, else debug.ini's enemy_grab, else on unless headless or replaying.
bool enemy_grab_enabled(const RuntimeOptions& options, const DebugConfig& debug);
// Enemy attacks: --enemy-attacks, else debug.ini's enemy_attacks, else on.
bool enemy_attacks_enabled(const RuntimeOptions& options, const DebugConfig& debug);
// Player AI: --player-ai, else on exactly with --control.
bool player_ai_enabled(const RuntimeOptions& options);

// With netplay asked for: "--netplay-host and --netplay-join exclude each
// other", "netplay needs the interactive runtime without --control", and
// Player 2 off becomes local.
void check_netplay_options(RuntimeOptions& options);

// A given --widescreen/--no-widescreen or --fullscreen/--windowed holds for
// this run without being written to video.ini.
void apply_window_overrides(const RuntimeOptions& options, VideoSettingsStore& store);

// Unless --nearest, --ss or --fine-shadows was given, the raster quality
// follows video.ini's quality.
void apply_raster_quality(RuntimeOptions& options, const VideoSettings& video);

// The backend: --renderer when given, else video.ini's renderer, software for
// a headless run.
std::int32_t render_backend(const RuntimeOptions& options, const VideoSettings& video);

// "Player 2 requires the gameplay runtime" with Player 2 on and --preview or --no-player.
void check_player2_options(const RuntimeOptions& options);

// Empty paths become their defaults: "mods" beside the data tree (not for
// --list-controllers), and "saves", "snapshots", "debug.ini", "video.ini",
// "audio.ini", "third_person.ini" and "controls.ini" in the user-data
// directory. Start-up decides whether a controls file was named before this
// fills `controls` (a named file must exist; the default one may not).
void fill_default_paths(RuntimeOptions& options, const std::filesystem::path& user_dir);

// The user-data directory of the options: --user-dir, a development
// checkout's directory, or the platform's.
UserDataPaths user_data_paths(const RuntimeOptions& options);

}  // namespace orvek
