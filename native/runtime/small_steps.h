#pragma once
// The host's small per-tick steps, the predicates the tick and the player AI
// ask, and the hooks the host hands to the menus, the movie player, the
// game-over screen and the video settings.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "assets/pose.h"
#include "assets/scene_texture.h"
#include "runtime/control_script.h"

namespace orvek {

struct Host;
struct PlayerInput;
struct VideoSettingsStore;
struct WorldEntity;
class SceneRaster;

// ---- Per-tick steps and predicates ----

// Stores the pad word: pressed = pad & ~previous, previous = pad.
void pad_edges(Host& host, std::uint32_t pad);

// Plays the exchange screen's pending system sound (and clears it); takes
// over its input-reset byte as the host's input reset.
void exchange_screen_effects(Host& host);

// On the tick the status screen closed: in stage 1, room 5 the world's
// render-cut latch is set, so that its monitor shows its cut again.
void post_status_step(Host& host);

// A fade-out request of the room script: starts the fade and answers true,
// or answers false when none is due.
bool fade_out_request_step(Host& host);

// Ends a finished fade: clears bank 10 bit 0x2 once the global fade is done.
void fade_done_step(Host& host);

// An entity the player AI and the enemy stop may aim at: shown, alive, with a
// work, of kind 1 or 2 (the kind of its key in the world's entity map).
bool live_target(const WorldEntity& entity, std::uint32_t kind);

// Whether (x, z) lies within 7.0 of a segment of the polyline.
bool near_path(const std::vector<ControlRoutePoint>& path, float x, float z);

// Whether Player 1 steers: a gameplay action held, or a held gameplay byte.
bool player_input_live(const PlayerInput& input);

// The computer terminal is active and showing (phase 0).
bool terminal_running(const Host& host);

// Whether the video settings ask for the presentation stage.
bool stage_requested(const VideoSettingsStore& settings);

// Sets the raster's frame-skip flag (clearing it zeroes its record buffers).
void raster_skip(SceneRaster& raster, bool skip);

// ---- Hooks bound at start-up ----

// A fade runs: bank 10 bit 0x2 of the current interpreter; false without one.
bool fade_query(Host& host);
// Bank 10 word 0 of the current interpreter; "movie fade without event
// world" without one.
std::uint32_t& movie_fade_word(Host& host);
// False while a netplay session exists; else whether a save slot was in use
// (present or damaged) at the last scan.
bool save_slots_present(Host& host);
// The scan of the save slots the title's LOAD GAME answers from: made when
// the title shows; a typewriter save marks a slot in use.
void scan_save_slots_in_use(Host& host);
// Starts vibration pattern n on channel 0.
void vibration_test(Host& host, std::uint32_t n);
// The 16 words of the current player's item bank.
const std::uint32_t* current_item_bank(Host& host);
// Cancels the pending lobby connection.
void lobby_cancel(Host& host);
// Game-over hook 4: env_param_b and env_param_a of the control state.
void game_over_env_params(Host& host, std::uint32_t& b, std::uint32_t& a);
// Game-over hook 7: the player's node overrides; empty without a world.
std::map<std::uint32_t, ModelNodeOverride> game_over_player_overrides(Host& host);
// Game-over hook 1: clears the world's camera-follow flag word.
void game_over_clear_follow(Host& host);
// The player's textures after the texture overrides; empty without a body.
std::vector<SceneTexture> player_textures(Host& host);
// For the video settings: the logical size of the SDL renderer; a failure
// throws SDL's error.
void widescreen_change(Host& host, bool widescreen);

}  // namespace orvek
