// The OPTION screen of the title menu: 34 rows that rebind the 21 actions for
// keyboard and controller, set the stick dead zone and the menu threshold,
// restore the default bindings and switch the camera, video and sound
// settings, each change saved at once by its owner and confirmed in one line.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "menus/title_menu.h"
#include "player/third_person_camera.h"
#include "runtime/audio_settings.h"
#include "runtime/controls_file.h"
#include "runtime/title_options.h"
#include "runtime/video_settings.h"

namespace orvek {

namespace {

// Rows 0 to 20 are the actions themselves, with the row number used as the action number, so the
// settings start at 21. The labels, the cases in option_value and option_side_switches_view repeat
// these numbers and must move with them.
constexpr std::int32_t kOptionRowDeadZone = 21;
constexpr std::int32_t kOptionRowThreshold = 22;
constexpr std::int32_t kOptionRowDefaults = 23;
constexpr std::int32_t kOptionRowCamera = 24;
constexpr std::int32_t kOptionRowQuality = 25;
constexpr std::int32_t kOptionRowPostProcess = 30;
constexpr std::int32_t kOptionRowWidescreen = 31;
constexpr std::int32_t kOptionRowSoundMode = 32;
constexpr std::int32_t kOptionRowBack = 33;

// The two stick settings move in steps of 5 % between 5 % and 95 %.
constexpr float kOptionStep = 0.05f;
constexpr float kOptionLowest = 0.05f;
constexpr float kOptionHighest = 0.95f;

// A stick deflected beyond this when a capture starts must come back first.
constexpr std::int32_t kOptionCaptureHeld = 16000;
// The gap between the two limits separates rest from a deliberate push: an axis becomes ready
// below 10000 and is captured only beyond 24000.
constexpr std::int32_t kOptionCaptureReady = 10000;
constexpr std::int32_t kOptionCapturePushed = 24000;
// In SDL's order axes 0 to 3 are the two sticks and the triggers follow. Triggers only go up from
// rest, so they are compared without abs.
constexpr std::int32_t kOptionCaptureStickAxes = 4;

constexpr const char* kOptionNotAvailable = "Not available";
constexpr const char* kOptionLeftRight = "  left/right";

// Each value of a row that has a store, or "Not available".
std::string option_availability(std::size_t values, const std::string& label) {
  // A single value leaves nothing to switch to, so it is shown as not available too.
  return values < 2 ? std::string(kOptionNotAvailable) : label + kOptionLeftRight;
}

bool option_is_binding_row(std::int32_t row) { return row >= 0 && row < input_action_count; }

// Applies a captured binding to the action of row r in a copy of the
// configuration: OK and Cancel swap rather than one of them losing its key.
void option_apply_binding(InputConfig& config, std::int32_t r, const InputBinding& binding, bool keyboard) {
  // Everything that is not a key counts as controller. A new button therefore replaces a bound
  // axis as well, while the other device's bindings stay.
  const auto same_kind = [keyboard](const InputBinding& b) { return keyboard ? b.kind == binding_key : b.kind != binding_key; };
  std::vector<InputBinding>& own = config.bindings[std::size_t(r)];
  if (r == input_action::confirm || r == input_action::cancel) {
    const int other_action = r == input_action::confirm ? input_action::cancel : input_action::confirm;
    std::vector<InputBinding>& other = config.bindings[std::size_t(other_action)];
    const std::size_t before = other.size();
    std::erase(other, binding);
    // If Cancel loses its last key to OK, it takes over OK's old ones. With OK on Z and Cancel on
    // X, binding X to OK leaves OK on X and Cancel on Z. This must run before own is emptied
    // below. If Cancel still has another key, nothing is handed over.
    if (other.size() != before && std::none_of(other.begin(), other.end(), same_kind))
      std::copy_if(own.begin(), own.end(), std::back_inserter(other), same_kind);
  }
  // The new binding replaces all earlier ones of its kind, so the action ends with exactly one for
  // this device.
  std::erase_if(own, same_kind);
  own.push_back(binding);
}

}  // namespace

std::string percent_label(float value) { return std::to_string(std::lround(value * 100.0f)) + " %"; }

std::string widescreen_label(bool widescreen) { return widescreen ? "16:9 (widescreen)" : "4:3 (original)"; }

std::string sound_mode_label(std::uint32_t mode) { return mode == kSoundModeMono ? "Mono" : "Stereo"; }

std::string_view option_row_label(std::int32_t row) {
  static constexpr std::string_view labels[kOptionRows] = {
      "Forward", "Back", "Turn left", "Turn right", "Run", "Inventory", "OK / Action", "Cancel", "Menu up",
      "Menu down", "Menu left", "Menu right", "Skip video", "Pause", "Quit game", "Wireframe", "Aim",
      "Attack / Fire", "Next target", "Select (skip scene)", "Trade with partner", "Stick dead zone",
      "Menu stick threshold", "Restore default bindings", "3rd-person camera (mod)", "Render quality", "Frame rate",
      "Upscaling", "Frame generation", "Sharpening", "CRT filter", "Widescreen (mod)", "Sound mode", "Back to title"};
  // The position in the table is the row number; a row outside it gives an empty label.
  return row >= 0 && row < kOptionRows ? labels[row] : std::string_view();
}

std::string TitleMenu::option_value(std::int32_t row) const {
  if (option_is_binding_row(row)) return binding_display_name(*input_config, row, controller_view);
  if (row == kOptionRowDeadZone) return percent_label(input_config->deadzone);
  if (row == kOptionRowThreshold) return percent_label(input_config->menu_threshold);
  if (row == kOptionRowCamera)
    return camera ? std::string(camera->settings.enabled ? "On" : "Off") + kOptionLeftRight : kOptionNotAvailable;
  // This one check covers all the video rows, so the cases below can use video without testing it
  // again.
  if (row >= kOptionRowQuality && row <= kOptionRowWidescreen && !video) return kOptionNotAvailable;
  switch (row) {
    case 25:
      return quality_label(*video) + kOptionLeftRight;
    case 26:
      return frame_rate_label(*video) + kOptionLeftRight;
    case 27:
      return option_availability(available_upscalers(*video).size(), upscaler_label(*video));
    case 28:
      return option_availability(available_frame_generation(*video).size(), frame_generation_label(*video));
    case 29:
      return option_availability(available_sharpness(*video).size(), sharpness_label(*video));
    case 30:
      return option_availability(available_post_process(*video).size(), post_process_label(*video));
    case 31:
      return widescreen_label(video->settings.widescreen != 0) + kOptionLeftRight;
    case 32:
      return audio ? sound_mode_label(audio->sound_mode) + kOptionLeftRight : kOptionNotAvailable;
    default:
      return {};
  }
}

// Moves, leaves or acts on the current row, with 0 as the result on each path. OK and right both
// count as direction +1, so OK steps a video setting forward, but the two stick rows react to left
// and right only.
std::int32_t TitleMenu::option_command(std::int32_t command, std::uint8_t) {
  play(command == 1 ? kTitleSoundBack : command == 2 ? kTitleSoundDecide : kTitleSoundMove);
  const std::int32_t row = option_cursor;
  if (command == 1 || (command == 2 && row == kOptionRowBack)) {
    screen = kTitleScreen;
    title_mode = 0;
    return_hint = 2;
    // Cleared so that the next visit starts with the help line instead of an old message.
    option_message.clear();
    return 0;
  }
  if (command == 3) {
    // Adding one less than the row count steps back without going negative: row 0 goes to 33, and
    // down from 33 returns to 0.
    option_cursor = (option_cursor + kOptionRows - 1) % kOptionRows;
    return 0;
  }
  if (command == 4) {
    option_cursor = (option_cursor + 1) % kOptionRows;
    return 0;
  }
  if (command != 2 && command != 5 && command != 6) return 0;
  const bool side = command != 2;
  const int direction = command == 5 ? -1 : 1;

  if (row == kOptionRowCamera) {
    // Without its store the row does nothing, which matches the "Not available" that option_value
    // shows.
    if (!camera) return 0;
    camera->set_enabled(camera->settings.enabled == 0, true);
    option_message = camera->status;
  } else if (row >= kOptionRowQuality && row <= kOptionRowWidescreen) {
    if (!video) return 0;
    if (row == kOptionRowWidescreen) {
      const bool wide = video->settings.widescreen == 0;
      video->set_widescreen(wide, true);
      option_message = "Widescreen: " + widescreen_label(wide);
    } else {
      void (VideoSettingsStore::*const cycles[])(int, bool) = {
          &VideoSettingsStore::cycle_quality,          &VideoSettingsStore::cycle_frame_rate,
          &VideoSettingsStore::cycle_upscaler,         &VideoSettingsStore::cycle_frame_generation,
          &VideoSettingsStore::cycle_sharpness,        &VideoSettingsStore::cycle_post_process};
      // The table is indexed by row minus 25, so its order must follow rows 25 to 30. The
      // assertion catches a wrong count but not a wrong order.
      static_assert(std::size(cycles) == kOptionRowPostProcess - kOptionRowQuality + 1);
      (video->*cycles[row - kOptionRowQuality])(direction, true);
      option_message = video->status;
    }
    // Runs after the store's own call, so it passes on the settings as the store holds them then.
    if (video_changed) video_changed(video->settings);
  } else if (row == kOptionRowSoundMode) {
    if (!audio) return 0;
    // Any mode other than stereo turns into stereo, so the row leaves one of two known values.
    const std::uint32_t mode = audio->sound_mode == kSoundModeStereo ? kSoundModeMono : kSoundModeStereo;
    apply_audio_settings(*audio, mode, true);
    option_message = audio->status;
    if (sound_mode_hook) sound_mode_hook(mode);
  } else if (row == kOptionRowDeadZone || row == kOptionRowThreshold) {
    if (!side) return 0;
    // The step is made on a copy; the configuration in use changes only once save_controls has
    // written the file.
    InputConfig copy = *input_config;
    const float step = kOptionStep * float(direction);
    if (row == kOptionRowDeadZone) {
      copy.deadzone = std::clamp(copy.deadzone + step, kOptionLowest, kOptionHighest);
      // The menu threshold must not lie below the dead zone, so raising one can push up the other:
      // with both at 50 %, a step to 55 % moves both. Lowering the dead zone leaves the threshold
      // alone.
      copy.menu_threshold = std::max(copy.menu_threshold, copy.deadzone);
    } else {
      // The dead zone is the lower end here: with both at 30 %, a step down gives 25 % and is
      // lifted back to 30 %.
      copy.menu_threshold = std::max(std::min(copy.menu_threshold + step, kOptionHighest), copy.deadzone);
    }
    save_controls(copy);
  } else if (side) {
    // Binding rows, the defaults and the way back switch the view.
    controller_view = !controller_view;
  } else if (row == kOptionRowDefaults) {
    // Replaces the whole configuration, so the dead zone and the menu threshold are reset along
    // with the bindings.
    save_controls(default_input_config());
  } else if (option_is_binding_row(row)) {
    capturing = true;
    option_message.clear();
    // Each axis starts out ready, then a stick already pushed beyond 16000 is held back. Otherwise
    // a stick still deflected from moving through the menu could be captured at once. The binding
    // itself is taken later, in on_event.
    axis_ready.fill(true);
    if (axis_now)
      for (std::int32_t axis = 0; axis < kOptionCaptureStickAxes; ++axis)
        if (std::abs(axis_now(axis)) > kOptionCaptureHeld) axis_ready[std::size_t(axis)] = false;
  }
  return 0;
}

void TitleMenu::save_controls(const InputConfig& config) {
  try {
    // The file is written first: if that throws, the configuration in use is not touched and the
    // message says so.
    save_controls_file(config, controls_path);
    *input_config = config;
    if (controls_changed) controls_changed(*input_config);
    option_message = "Saved";
  } catch (const std::exception&) {
    option_message = "Saving failed - bindings unchanged";
  }
}

// Acts only during a capture and ends it with the first fitting input or with Escape. Input from
// the device not in view is ignored and the capture stays open.
void TitleMenu::on_event(const SDL_Event& event) {
  if (!capturing) return;
  // Tested before the device is looked at, so Escape also cancels a controller capture. It follows
  // that Escape cannot be bound from this screen.
  if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
    capturing = false;
    skip_frame = true;
    option_message = "Cancelled";
    return;
  }
  InputBinding binding;
  bool captured = false;
  if (controller_view) {
    if (event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.button < controller_button_count) {
      binding = {binding_button, event.cbutton.button, 1, -1};
      captured = true;
    } else if (event.type == SDL_CONTROLLERAXISMOTION && event.caxis.axis < controller_axis_count) {
      const std::int32_t axis = event.caxis.axis;
      const std::int32_t v = event.caxis.value;
      const bool trigger = axis >= kOptionCaptureStickAxes;
      // A stick at 20000 when the capture started is not ready, so pushing on to 30000 does
      // nothing. Once it drops to 5000 it is ready, and a push to -25000 is then captured with
      // direction -1.
      if (trigger ? v < kOptionCaptureReady : std::abs(v) < kOptionCaptureReady) axis_ready[std::size_t(axis)] = true;
      if (axis_ready[std::size_t(axis)] && (trigger ? v > kOptionCapturePushed : std::abs(v) > kOptionCapturePushed)) {
        binding = {binding_axis, axis, v < 1 ? -1 : 1, -1};
        captured = true;
      }
    }
  } else if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.scancode >= 1 &&
             event.key.keysym.scancode < key_count) {
    // The scancode names the key's place on the keyboard, so the binding does not depend on the
    // layout. The test above leaves out 0, SDL's unknown key, and codes from key_count up.
    binding = {binding_key, static_cast<std::int32_t>(event.key.keysym.scancode), 1, -1};
    captured = true;
  }
  if (!captured) return;
  // The capture ends before the save, so a failed write does not leave the screen waiting for
  // input.
  capturing = false;
  skip_frame = true;
  // The row becomes the index into the bindings, so anything but an action row must stop here.
  if (!option_is_binding_row(option_cursor)) return;
  InputConfig copy = *input_config;
  option_apply_binding(copy, option_cursor, binding, !controller_view);
  save_controls(copy);
}

}  // namespace orvek
