/*
 * Runs the title screen as a state machine that moves one step per tick. title_frame and
 * title_command note input in the tick's flags; step then advances the fade, the idle dimming and
 * title_mode, and fills draw for the drawing code. On the open menu, select_step acts on the
 * flags, and most choices start a fade to black in mode 17, at whose end apply_choice switches the
 * screen or sets the result for the host. The flags are cleared after the step, so a press acts
 * once.
 */
#include "menus/title_menu.h"

#include <algorithm>
#include <utility>

#include "bridge/back_color.h"

namespace orvek {

namespace {

constexpr float kTitleAttractTicks = 900;
constexpr float kTitleIdleTicks = 9000;
constexpr float kTitleFadeRate = 1.0f / 30.0f;
constexpr float kTitleGameFadeRate = 1.0f / 138.0f;
constexpr float kTitleBlinkStep = 32;
constexpr float kTitleGameFlash = 180;
constexpr std::int32_t kTitleGameRumble = 16;
// A sum of float steps of 1/138 falls short of 1 by rounding: a level this
// close to its end counts as there, so that the fade lasts its 138 ticks.
constexpr float kTitleFadeSlack = 1e-4f;

// The steps to the menu that script_start takes at most.
constexpr int kTitleScriptSteps = 256;

}  // namespace

TitleMenu::TitleMenu(InputConfig& config, std::filesystem::path controls)
    : input_config(&config), controls_path(std::move(controls)) {}

void TitleMenu::play(std::int32_t sound) const {
  if (menu_sound) menu_sound(sound);
}

void TitleMenu::clear_tick_input() {
  activity = decide = ok = cancel = false;
  move = 0;
}

// Kind 2 runs the level down to 0 and kind 3 up to 1. step moves the fade ahead of its mode
// switch, so a fade started in a mode first changes on the next tick.
void TitleMenu::start_fade(std::int32_t kind, float level, float rate) {
  fade = kind;
  fade_level = level;
  fade_rate = rate;
}

std::int32_t TitleMenu::title_frame(const InputFrame& frame) {
  namespace a = input_action;
  for (std::uint8_t held : frame.held)
    if (held) activity = true;
  if (frame.pressed[a::cancel]) {
    // While a binding is being captured the cancel press is not taken as a menu command.
    if (!capturing) {
      source = frame.controller_active;
      activity = true;
      cancel = true;
    }
  } else if (frame.pressed[a::quit]) {
    // Returns without a step, so the sequence does not advance on this tick. A cancel press in the
    // same frame takes precedence.
    return kTitleQuit;
  }
  if (frame.pressed[a::up] || frame.repeat[a::up]) {
    activity = true;
    source = frame.controller_active;
    move = -1;
  }
  // Checked after up, so down wins when both arrive in one frame.
  if (frame.pressed[a::down] || frame.repeat[a::down]) {
    activity = true;
    source = frame.controller_active;
    move = 1;
  }
  if (frame.pressed[a::confirm]) {
    activity = decide = ok = true;
    source = frame.controller_active;
  }
  // Cleared first, so that the returned value comes from this step alone.
  result = 0;
  step();
  clear_tick_input();
  return result;
}

void TitleMenu::title_command(std::int32_t command, std::uint8_t from) {
  activity = true;
  source = from;
  switch (command) {
    case 1:
      cancel = true;
      break;
    case 2:
      decide = ok = true;
      break;
    case 3:
      move = -1;
      break;
    case 4:
      move = 1;
      break;
    // Other commands, such as left and right, still count as activity and set the source.
    default:
      break;
  }
}

void TitleMenu::step() {
  // Rebuilt from its defaults on each step, so a mode that sets nothing shows black.
  draw = TitleDrawState{};

  if (fade == 2 || fade == 3) {
    if (fade == 2) {
      fade_level -= fade_rate;
      if (fade_level <= kTitleFadeSlack) {
        fade_level = 0;
        fade = 0;
      }
    } else {
      fade_level += fade_rate;
      if (fade_level >= 1 - kTitleFadeSlack) {
        fade_level = 1;
        fade = 0;
      }
    }
    // Also set on the tick the fade ends, so its final level is drawn.
    draw.black = true;
    draw.black_level = fade_level;
  }

  if (!idle_expired) {
    idle_timer -= 1;
    if (idle_timer < 0) {
      idle_expired = true;
      glow = 0;
    }
  }
  // Dimming builds to 0.5 in about 50 ticks and clears from there in about 10.
  glow = idle_expired ? std::min(glow + 0.01f, 0.5f) : std::max(glow - 0.05f, 0.0f);
  draw.dimming = glow;

  // Modes 0 to 4 set up and fade in, 5 to 7 show the press-start row, 8 to 10 fade in, run and
  // fade out the menu, and 17 leaves.
  switch (title_mode) {
    case 0:
      set_back_color(0);
      next_mode = 0;
      pending_choice = 0;
      leaving = false;
      idle_timer = kTitleIdleTicks;
      idle_expired = false;
      max_cursor = 4;
      item_ids = {0, 1, 2, 3};
      title_cursor = return_hint == 2 ? 2 : 0;
      title_mode = 1;
      break;
    case 1:
    case 2:
      ++title_mode;
      break;
    case 3:
      start_fade(2, 1, kTitleFadeRate);
      title_mode = 4;
      break;
    case 4:
      draw.mode = 1;
      if (fade == 0) {
        // Coming back from a game load, OPTION or quit skips the press-start row and opens the
        // menu.
        if (return_hint != 0) {
          blink = 0;
          blink_step = kTitleBlinkStep;
          title_mode = 8;
        } else {
          title_mode = 5;
        }
      }
      break;
    case 5:
      attract_timer = kTitleAttractTicks;
      blink = 0;
      blink_step = kTitleBlinkStep;
      draw.mode = 2;
      title_mode = 6;
      break;
    case 6:
      // Rises from 0 by 32 a tick to 255 in 8 ticks, then swings between 255 and 128 in steps of
      // 4.
      blink += blink_step;
      if (blink_step < 0 && blink <= 128) {
        blink = 128;
        blink_step = 4;
      } else if (blink_step >= 0 && blink >= 255) {
        blink = 255;
        blink_step = -4;
      }
      attract_timer -= 1;
      // The timeout is tested before decide, so it wins when both fall on one tick.
      if (attract_timer < 0) {
        start_fade(3, 0, kTitleFadeRate);
        pending_choice = kChoiceAttract;
        return_hint = 0;
        title_mode = 17;
      } else if (decide) {
        play(kTitleSoundDecide);
        idle_timer = kTitleIdleTicks;
        idle_expired = false;
        blink = 255;
        blink_step = kTitleBlinkStep;
        next_mode = 8;
        title_mode = 7;
      }
      draw.mode = 2;
      draw.blink = blink;
      break;
    case 7:
      draw.mode = 2;
      draw.blink = blink;
      fade_blink();
      break;
    case 8:
      // LOAD GAME cannot stay selected when nothing can be loaded; an empty hook counts as nothing
      // to load.
      if (title_cursor == 0 && !(load_available && load_available())) title_cursor = 1;
      pulse = 0;
      pulse_step = 0;
      blink += blink_step;
      if (blink > 255) {
        blink = 255;
        blink_step = kTitleBlinkStep;
        title_mode = 9;
      }
      menu_pulse(true);
      break;
    case 9:
      select_step();
      menu_pulse(false);
      break;
    case 10:
      menu_pulse(true);
      fade_blink();
      break;
    case 17:
      if (fade != 0) {
        draw.mode = 1;
        if (leaving && blink != 0) {
          // begin_game sets blink to 180, so at 3 a tick the flash is gone after 60 ticks, well
          // within the 138 of the fade.
          draw.flash = static_cast<std::uint32_t>(static_cast<std::int32_t>(blink)) & 0xFF;
          blink = std::max(blink - 3, 0.0f);
        }
      } else {
        apply_choice();
      }
      break;
    default:
      break;
  }
}

void TitleMenu::fade_blink() {
  pulse = 0;
  pulse_step = 0;
  // Needs a positive blink_step, which is why the modes leading here set it to 32: from 255 the
  // eighth call falls below 0 and moves on to next_mode.
  blink -= blink_step;
  if (blink < 0) {
    blink = 0;
    title_mode = next_mode;
    blink_step = kTitleBlinkStep;
  }
}

void TitleMenu::menu_pulse(bool fading) {
  draw.mode = 3;
  draw.menu_fading = fading;
  draw.blink = blink;
  // The pulse is 0 or below, so it can lower the alpha of a fading menu but not raise it.
  draw.item_alpha = fading ? blink + pulse : 255;
  draw.item_colour = pulse_colour;
  pulse += pulse_step;
  if (pulse_step < 0 && pulse <= -64) {
    pulse = -64;
    pulse_step = 2;
  } else if (pulse_step >= 0 && pulse >= 0) {
    pulse = 0;
    pulse_step = -2;
  }
  // Used by the next call, as draw took the old colour above. Pulse 0 gives 0xFFFFFF and pulse -64
  // gives (-65 & 0xFF) = 0xBF, so 0xBFBFBF.
  pulse_colour = 0x010101u * (static_cast<std::uint32_t>(static_cast<std::int32_t>(pulse) - 1) & 0xFF);
}

void TitleMenu::select_step() {
  if (activity) {
    idle_timer = kTitleIdleTicks;
    idle_expired = false;
  }
  const bool load = load_available && load_available();
  if (!load && title_cursor == 0) {
    title_cursor = 1;
  } else if (move != 0) {
    // Moving up stops at row 0 with a load and at row 1 without: there, cursor 1 gives max(1, 2) -
    // 1 = 1. The move sound plays even when the cursor stays.
    const std::int32_t lowest = load ? 1 : 2;
    title_cursor = move < 0 ? std::max(title_cursor, lowest) - 1 : std::min(max_cursor, title_cursor + 1);
    play(kTitleSoundMove);
  }
  if (ok) {
    // item_ids has four entries, so row 4 stands for itself and means quit.
    const std::int32_t item =
        title_cursor >= 0 && title_cursor < std::int32_t(item_ids.size()) ? item_ids[title_cursor] : title_cursor;
    switch (item) {
      case 0:
        play(kTitleSoundDecide);
        return_hint = 1;
        begin_game(kChoiceLoad);
        return;
      case 1:
        keep_session = false;
        return_hint = 0;
        begin_game(kChoiceNewGame);
        return;
      // Switches at once, without the fade, and leaves title_mode on the open menu.
      case 3:
        screen = kMultiplayerScreen;
        option_cursor = 0;
        play(kTitleSoundDecide);
        return;
      case 2:
      case 4:
        pending_choice = item == 2 ? kChoiceOption : kChoiceQuit;
        play(kTitleSoundDecide);
        title_mode = 17;
        return_hint = 2;
        start_fade(3, 0, kTitleFadeRate);
        return;
      default:
        return;
    }
  }
  if (cancel) {
    next_mode = 5;
    title_mode = 10;
    play(kTitleSoundBack);
  }
}

// Reports in two stages: kTitleGameChosen now, and the new or load result from apply_choice once
// the fade is done. The caller sets return_hint beforehand.
void TitleMenu::begin_game(std::int32_t choice) {
  if (start_rumble) start_rumble(kTitleGameRumble);
  result = kTitleGameChosen;
  start_fade(3, 0, kTitleGameFadeRate);
  blink = kTitleGameFlash;
  pending_choice = choice;
  leaving = true;
  title_mode = 17;
}

void TitleMenu::apply_choice() {
  // Back to mode 0, so the sequence sets itself up afresh when the title next runs.
  title_mode = 0;
  leaving = false;
  switch (pending_choice) {
    case kChoiceAttract:
      ++title_attract;
      return_hint = 0;
      break;
    case kChoiceNewGame:
      screen = kGameStateRunning;
      result = kTitleNewGame;
      break;
    case kChoiceLoad:
      screen = kGameStateRunning;
      result = kTitleLoadGame;
      break;
    case kChoiceOption:
      screen = kOptionScreen;
      controller_view = source != 0;
      option_cursor = 0;
      option_message.clear();
      break;
    case kChoiceQuit:
      result = kTitleQuit;
      break;
    default:
      return_hint = 0;
      break;
  }
}

std::vector<std::int32_t> TitleMenu::script_start() {
  std::vector<std::int32_t> results;
  if (screen != kTitleScreen) return results;
  const auto run_step = [&] {
    result = 0;
    step();
    clear_tick_input();
    if (result != 0) results.push_back(result);
  };
  // The step limit keeps this from looping forever if the menu is not reached.
  for (int i = 0; i < kTitleScriptSteps && title_mode != 9; ++i) {
    if (title_mode == 6) decide = true;
    run_step();
  }
  title_cursor = 1;
  ok = true;
  run_step();
  // Applies the choice directly instead of stepping through the 138 ticks of the fade.
  if (screen == kTitleScreen && title_mode == 17 && leaving && pending_choice == kChoiceNewGame) {
    result = 0;
    apply_choice();
    if (result != 0) results.push_back(result);
  }
  return results;
}

void TitleMenu::return_to_title(std::int32_t hint) {
  screen = kTitleScreen;
  title_mode = 0;
  return_hint = hint;
  // script_start can leave its fade unfinished; clearing it keeps that fade out of the new title
  // sequence.
  fade = 0;
  leaving = false;
}

}  // namespace orvek
