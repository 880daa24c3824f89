/*
 * Small steps and queries over the Host, which keep their results in its records. The screen fade
 * centres on the kCbFlg word: fade_out_request_step starts it, fade_done_step advances it and
 * clears bit 0x2 at its end, and fade_query and movie_fade_word give other code access to that
 * word. Save slots are scanned into a flag that save_slots_present reads later.
 */
#include "runtime/small_steps.h"

#include <algorithm>
#include <stdexcept>

#include "assets/texture_overrides.h"
#include "events/screen_fade.h"
#include "runtime/exchange_hooks.h"
#include "runtime/host.h"
#include "runtime/sdl_check.h"
#include "session/save_slots.h"

namespace orvek {

void pad_edges(Host& host, std::uint32_t pad) {
  TickState& t = host.tick_state;
  t.pad_mask = pad;
  // Buttons down now but not at the previous call: 0x3 after 0x1 gives 0x2. The old mask must be
  // replaced after this line, and a second call with the same pad clears the trigger.
  t.pad_trigger = pad & ~t.previous_pad_mask;
  t.previous_pad_mask = pad;
}

void exchange_screen_effects(Host& host) { exchange_after_call(host); }

void post_status_step(Host& host) {
  // Closing the status screen in the monitor room of stage 1 asks its monitor
  // to show its cut again on the next frame, as a cut switch would.
  if (host.world && host.world->stage == 1 && host.world->room == 5) host.world->render_cut_latch = 1;
}

// Every test comes before the first write, so a false return leaves the flags untouched.
bool fade_out_request_step(Host& host) {
  if (!host.event_vm || host.typewriter.active) return false;
  EventFlags& f = host.event_vm->flags;
  if (f.word0(kStFlg) & 0x1C040008u) return false;
  const std::uint32_t cb = f.word0(kCbFlg);
  // Bit 0x2 is the one fade_done_step clears, so a request is refused while it is still set.
  if (cb & 0x3u) return false;
  if (!(f.word0(kTsFlg) & 0x1000u)) return false;
  if (!(cb & 0x200000u)) return false;
  // With either 0x6 bit of the player word set, bit 0x4 of kCbFlg is needed as well.
  if ((f.word0(kPlayerFlg) & 0x6u) && !(cb & 0x4u)) return false;
  f.word0(kSpFlg) = 0x30;
  f.word0(kStFlg) |= 0x8000000u;
  f.word0(kTsFlg) &= ~0x8000u;
  screen_fade_start(f.word0(kCbFlg), 0xFF000000u, 5);
  if (host.world) host.world->clear_back_color_delay();
  return true;
}

void fade_done_step(Host& host) {
  if (!host.event_vm) return;
  std::uint32_t& cb = host.event_vm->flags.word0(kCbFlg);
  // The short circuit matters: the fade is stepped only while bit 0x2 is set.
  if ((cb & 0x2u) && screen_fade().step()) cb &= ~0x2u;
}

bool live_target(const WorldEntity& entity, std::uint32_t kind) {
  return !entity.hidden && !entity.inactive && entity.hp >= 1 && (entity.work || entity.has_enemy_work) &&
         (kind == 1 || kind == 2);
}

// True within 7 units of a segment in the x/z plane, the limit included; a path of fewer than two
// points has no segment and gives false.
bool near_path(const std::vector<ControlRoutePoint>& path, float x, float z) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    const ControlRoutePoint& a = path[i - 1];
    const ControlRoutePoint& b = path[i];
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float length2 = dx * dx + dz * dz;
    float t = 0.0f;
    // The clamp keeps the nearest point on the segment. From (0,0) to (10,0), the point (13,4)
    // gives t = 1.3, cut to 1, and a squared distance of 9 + 16 = 25, within 49. Two equal points
    // skip the division and leave t at 0.
    if (length2 > 0.0f) t = std::clamp(((x - a.x) * dx + (z - a.z) * dz) / length2, 0.0f, 1.0f);
    const float px = a.x + dx * t - x, pz = a.z + dz * t - z;
    if (px * px + pz * pz <= 7.0f * 7.0f) return true;
  }
  return false;
}

bool player_input_live(const PlayerInput& input) {
  namespace a = input_action;
  for (int action : {a::forward, a::back, a::turn_left, a::turn_right, a::run, a::aim, a::attack})
    if (input.held[static_cast<std::size_t>(action)]) return true;
  return input.gameplay_held != 0;
}

// The terminal's monitor state is its phase: 0 while it shows its screen.
bool terminal_running(const Host& host) {
  return host.terminal && host.terminal->active && host.terminal->monitor == kMonitorShown;
}

bool stage_requested(const VideoSettingsStore& store) {
  const VideoSettings& v = store.settings;
  return v.upscaler != 0 || v.frame_generation != 0 || v.sharpness != 0 || v.post_process != 0;
}

void raster_skip(SceneRaster& raster, bool skip) { raster.set_frame_skip(skip); }

bool fade_query(Host& host) { return host.event_vm && (host.event_vm->flags.word0(kCbFlg) & 0x2u); }

// The caller gets the live word and can write through it. A reference cannot stand for "none", so
// a lacking interpreter throws here, where fade_query answers false.
std::uint32_t& movie_fade_word(Host& host) {
  if (!host.event_vm) throw std::runtime_error("movie fade without event world");
  return host.event_vm->flags.word0(kCbFlg);
}

// Reads the result of the last scan, not the disk, so a changed save directory shows only after
// scan_save_slots_in_use.
bool save_slots_present(Host& host) { return !host.netplay && host.save_slots_in_use; }

void scan_save_slots_in_use(Host& host) {
  host.save_slots_in_use = false;
  // A damaged slot counts as in use too.
  for (const SaveSlotSummary& slot : scan_save_slots(host.paths.saves))
    if (slot.present || slot.damaged) host.save_slots_in_use = true;
}

void vibration_test(Host& host, std::uint32_t n) {
  StartVibrationEx(host.vibration, 0, static_cast<std::int32_t>(n));
}

const std::uint32_t* current_item_bank(Host& host) { return host.item_work.current_bank(); }

void lobby_cancel(Host& host) {
  host.loop.lobby_task.reset();
  if (host.main_menu) host.main_menu->busy = false;
}

// Both outputs have the same type and b comes first, so swapped arguments would compile unnoticed.
void game_over_env_params(Host& host, std::uint32_t& b, std::uint32_t& a) {
  b = static_cast<std::uint32_t>(host.player_control.words.env_param_b);
  a = static_cast<std::uint32_t>(host.player_control.words.env_param_a);
}

std::map<std::uint32_t, ModelNodeOverride> game_over_player_overrides(Host& host) {
  return host.world ? host.world->player_node_overrides() : ModelNodeOverrides{};
}

void game_over_clear_follow(Host& host) {
  if (host.world) host.world->camera_follow_flags = 0;
}

std::vector<SceneTexture> player_textures(Host& host) {
  if (!host.player_asset) return {};
  Scene scratch;
  // The overrides are applied to this copy, leaving the player asset's own textures as they were.
  scratch.textures = host.player_asset->textures;
  apply_texture_overrides(scratch, host.options.data, host.mods,
                          std::filesystem::path("players") / archive_entry_name(static_cast<std::uint64_t>(host.options.player)));
  return std::move(scratch.textures);
}

void widescreen_change(Host& host, bool widescreen) {
  SDL_Renderer* renderer = host.sdl.renderer;
  if (!renderer) return;
  // Whole-number scaling is turned off so that the picture can fill the window: 1280 x 720 on 1920
  // x 1080 needs a factor of 1.5.
  sdl_check(SDL_RenderSetIntegerScale(renderer, SDL_FALSE) >= 0);
  sdl_check(SDL_RenderSetLogicalSize(renderer, widescreen ? 1280 : 640, widescreen ? 720 : 480) == 0);
}

}  // namespace orvek
