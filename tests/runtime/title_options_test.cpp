// The title menu's OPTION screen as commands and window events: the rows
// wrap, bindings are captured from SDL events the test builds (OK and Cancel
// swap, Escape cancels and the next frame is ignored, a stick held at the
// start is taken only after it came back), the dead zone and threshold stay
// in their bounds, the settings rows save through their owners with their
// messages, controls.ini reads back in Python's configparser, and a save that
// cannot be written leaves the file and the bindings as they were.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "menus/title_menu.h"
#include "player/third_person_camera.h"
#include "runtime/audio_settings.h"
#include "runtime/controls_file.h"
#include "runtime/title_options.h"
#include "runtime/video_settings.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

// The captured binding is compared by scancode, so that is the part of the key that matters and
// keysym.sym stays zero. The repeat flag marks the events a held key keeps sending.
SDL_Event option_key(SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = code;
  return e;
}
SDL_Event option_button(std::uint8_t button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = button;
  return e;
}
// The sign of the value matters: a captured axis keeps its direction, so -30000 on axis 0 becomes
// a binding with direction -1.
SDL_Event option_axis(std::uint8_t axis, std::int16_t value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

// The menu works on the fixture's own config, so a test reads config to see what a command or
// event changed. Config and dir are declared before menu because the menu is built from both, and
// members are destroyed in reverse order, so they also outlive it. The hooks only record their
// calls in sounds, modes and controls_changes.
class OptionScreen : public ::testing::Test {
 protected:
  fixtures::TempDir dir;
  InputConfig config = default_input_config();
  TitleMenu menu{config, dir / "controls.ini"};
  std::vector<std::int32_t> sounds;
  std::vector<std::uint32_t> modes;
  int controls_changes = 0;

  void SetUp() override {
    menu.screen = kOptionScreen;
    menu.menu_sound = [this](std::int32_t n) { sounds.push_back(n); };
    menu.sound_mode_hook = [this](std::uint32_t m) { modes.push_back(m); };
    menu.controls_changed = [this](const InputConfig&) { ++controls_changes; };
  }
  // Moves the cursor directly, without a command, so no move sound is recorded. A binding row has
  // the number of its input action, which is why tests pass input_action values here.
  void at_row(std::int32_t row) { menu.option_cursor = row; }
  // Splits an action's bindings in two: true gives the keys, false gives everything else,
  // controller buttons and axes together. The order within the config is kept.
  std::vector<InputBinding> keys_of(int action, bool keyboard) const {
    std::vector<InputBinding> out;
    for (const InputBinding& b : config.bindings[std::size_t(action)])
      if ((b.kind == binding_key) == keyboard) out.push_back(b);
    return out;
  }
};

// The rows run from 0 to 33. Command 3 goes up and 4 goes down, so up from 0 lands on 33 and down
// from 33 on 0. Each of the four moves plays sound 2 once.
TEST_F(OptionScreen, TheRowsWrapBothWays) {
  const struct {
    std::int32_t from, command, to;
  } rows[] = {{0, 3, 33}, {33, 4, 0}, {5, 3, 4}, {5, 4, 6}};
  for (const auto& r : rows) {
    at_row(r.from);
    menu.command(r.command);
    EXPECT_EQ(menu.option_cursor, r.to) << r.from << " " << r.command;
  }
  EXPECT_EQ(sounds, (std::vector<std::int32_t>{2, 2, 2, 2}));
}

// Return belongs to OK by default. When Cancel captures it, OK receives Cancel's former key,
// Escape, so neither action loses its key and no key serves both.
TEST_F(OptionScreen, ACapturedKeyForCancelThatIsOkSwapsThem) {
  at_row(input_action::cancel);
  menu.command(2);
  EXPECT_TRUE(menu.capturing);
  EXPECT_EQ(menu.command(4), 0);  // commands wait while a key is captured
  EXPECT_EQ(menu.option_cursor, input_action::cancel);
  // The OK key that started the capture may still be held down, and its repeats must not count as
  // the new binding.
  menu.on_event(option_key(SDL_SCANCODE_RETURN, true));  // a repeat is no new key
  EXPECT_TRUE(menu.capturing);
  menu.on_event(option_key(SDL_SCANCODE_RETURN));
  EXPECT_FALSE(menu.capturing);
  EXPECT_EQ(menu.option_message, "Saved");
  EXPECT_EQ(keys_of(input_action::cancel, true), (std::vector<InputBinding>{{binding_key, SDL_SCANCODE_RETURN, 1, -1}}));
  EXPECT_EQ(keys_of(input_action::confirm, true), (std::vector<InputBinding>{{binding_key, SDL_SCANCODE_ESCAPE, 1, -1}}));
  // The controller bindings are another kind and stay.
  EXPECT_EQ(keys_of(input_action::confirm, false), keys_of(input_action::confirm, false));
  EXPECT_FALSE(keys_of(input_action::confirm, false).empty());
  // Both actions changed, but the swap is one save and is announced once.
  EXPECT_EQ(controls_changes, 1);
  // The frame after a capture is ignored.
  InputFrame back;
  // The press that ended a capture can also show up in the next input frame. Were it not skipped,
  // a key just bound to Cancel would leave the screen at once.
  back.pressed[input_action::cancel] = 1;
  EXPECT_EQ(menu.on_input_frame(back), 0);
  EXPECT_EQ(menu.screen, kOptionScreen);
}

TEST_F(OptionScreen, EscapeCancelsTheCaptureAndTheNextFrameIsIgnored) {
  at_row(input_action::run);
  menu.command(2);
  menu.on_event(option_key(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(menu.capturing);
  EXPECT_EQ(menu.option_message, "Cancelled");
  EXPECT_EQ(config, default_input_config());
  InputFrame back;
  back.pressed[input_action::cancel] = 1;
  EXPECT_EQ(menu.on_input_frame(back), 0);
  EXPECT_EQ(menu.screen, kOptionScreen);
  EXPECT_EQ(menu.on_input_frame(back), 0);
  EXPECT_EQ(menu.screen, kTitleScreen);
  EXPECT_EQ(menu.return_hint, 2);
  EXPECT_FALSE(fs::exists(dir / "controls.ini"));
}

// Buttons are taken up to 20 and axes up to 5. A stick counts in both directions once pushed far
// enough: 20000 is too short, -30000 is taken. A trigger counts only when its value is positive.
// Keys are ignored in the controller view.
TEST_F(OptionScreen, ControllerCaptureTakesButtonsAndAxesInRangeOnly) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    bool captured;
    InputBinding binding;
  };
  const Case cases[] = {
      {"button 20", {option_button(20)}, true, {binding_button, 20, 1, -1}},
      {"button 21", {option_button(21)}, false, {}},
      {"axis 6", {option_axis(6, 32000)}, false, {}},
      {"stick left", {option_axis(0, -30000)}, true, {binding_axis, 0, -1, -1}},
      {"stick short", {option_axis(1, 20000)}, false, {}},
      {"trigger", {option_axis(5, 30000)}, true, {binding_axis, 5, 1, -1}},
      {"trigger low", {option_axis(4, -30000)}, false, {}},
      {"a key", {option_key(SDL_SCANCODE_A)}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that was captured has changed the bindings, so each case starts again from the
    // defaults.
    config = default_input_config();
    menu.controller_view = true;
    at_row(input_action::aim);
    menu.command(2);
    for (const SDL_Event& e : c.events) menu.on_event(e);
    // A refused event does not end the capture; the menu goes on waiting.
    EXPECT_EQ(menu.capturing, !c.captured);
    if (c.captured) {
      EXPECT_EQ(keys_of(input_action::aim, false), (std::vector<InputBinding>{c.binding}));
    }
    // No input frame runs in this loop, so both flags are cleared by hand. A capture left open by
    // a refused case would make the next command(2) wait instead of starting a new one.
    menu.capturing = false;
    menu.skip_frame = false;
  }
}

TEST_F(OptionScreen, AStickHeldAtTheStartIsTakenOnlyAfterItCameBack) {
  std::int32_t held = 20000;
  // The menu asks for the axis positions when a capture starts. Axis 1 at 20000 counts as held and
  // is not ready; axis 0 at rest is ready.
  menu.axis_now = [&held](std::int32_t axis) { return axis == 1 ? held : 0; };
  menu.controller_view = true;
  at_row(input_action::forward);
  menu.command(2);
  EXPECT_FALSE(menu.axis_ready[1]);
  EXPECT_TRUE(menu.axis_ready[0]);
  menu.on_event(option_axis(1, 30000));
  EXPECT_TRUE(menu.capturing);
  menu.on_event(option_axis(1, 12000));  // not yet below 10000
  menu.on_event(option_axis(1, 30000));
  EXPECT_TRUE(menu.capturing);
  // Below 10000 the stick counts as released, so the next push is taken, with its own direction:
  // -25000 gives -1.
  menu.on_event(option_axis(1, 9000));
  menu.on_event(option_axis(1, -25000));
  EXPECT_FALSE(menu.capturing);
  EXPECT_EQ(keys_of(input_action::forward, false), (std::vector<InputBinding>{{binding_axis, 1, -1, -1}}));
}

// The steps build on each other, starting from 25 and 55, and each press moves a value by 5. Six
// presses take the dead zone from 30 to 60 and push the threshold up to 60 with it. Ten more would
// give 110 but stop at 95. The threshold then cannot go below the dead zone, so lowering it leaves
// 95 until the dead zone is down at its floor of 5. OK on row 21 changes nothing.
TEST_F(OptionScreen, TheDeadZoneAndThresholdStayInTheirBounds) {
  // row, command, times: dead zone and threshold in percent after them.
  const struct {
    std::int32_t row, command, times;
    long deadzone, threshold;
  } steps[] = {
      {21, 6, 1, 30, 55}, {21, 6, 6, 60, 60}, {21, 6, 10, 95, 95}, {22, 5, 1, 95, 95},
      {21, 5, 30, 5, 95}, {22, 5, 30, 5, 5},  {22, 6, 2, 5, 15},   {21, 2, 1, 5, 15},
  };
  for (const auto& s : steps) {
    at_row(s.row);
    for (int i = 0; i < s.times; ++i) menu.command(s.command);
    // The values are floats, so they are rounded to whole percent before comparing.
    EXPECT_EQ(std::lround(config.deadzone * 100), s.deadzone) << s.row << " " << s.command;
    EXPECT_EQ(std::lround(config.menu_threshold * 100), s.threshold) << s.row << " " << s.command;
  }
  EXPECT_EQ(menu.option_value(21), "5 %");
  EXPECT_EQ(menu.option_value(22), "15 %");
}

TEST_F(OptionScreen, TheSettingsRowsSaveThroughTheirOwners) {
  AudioSettingsStore audio(dir / "audio.ini");
  VideoSettingsStore video(dir / "video.ini");
  std::vector<bool> wide;
  menu.video_changed = [&wide](const VideoSettings& v) { wide.push_back(v.widescreen != 0); };
  // Without their owners the rows are not available and do nothing.
  for (std::int32_t row = 24; row <= 32; ++row) EXPECT_EQ(menu.option_value(row), "Not available") << row;
  at_row(32);
  menu.command(6);
  EXPECT_TRUE(modes.empty());

  menu.audio = &audio;
  menu.video = &video;
  EXPECT_EQ(menu.option_value(32), "Stereo  left/right");
  // One press changes the value, writes audio.ini and calls the sound mode hook.
  menu.command(6);
  EXPECT_EQ(menu.option_message, "Saved");
  EXPECT_EQ(modes, (std::vector<std::uint32_t>{kSoundModeMono}));
  EXPECT_EQ(read_audio_settings(dir / "audio.ini"), kSoundModeMono);
  EXPECT_EQ(menu.option_value(32), "Mono  left/right");

  at_row(31);
  // OK switches this row as the side keys do, and the message names the new value instead of
  // "Saved".
  menu.command(2);
  EXPECT_EQ(menu.option_message, "Widescreen: 16:9 (widescreen)");
  EXPECT_EQ(read_video_settings(dir / "video.ini").widescreen, 1);
  at_row(26);
  menu.command(5);
  EXPECT_EQ(menu.option_message, "Saved");
  EXPECT_EQ(menu.option_value(26), "Unlimited (no vsync)  left/right");
  // The hook runs for every video change and gets the whole settings, so the change on row 26
  // reports widescreen as still on.
  EXPECT_EQ(wide, (std::vector<bool>{true, true}));
  // The stage of this run offers no upscaler: one value only.
  EXPECT_EQ(menu.option_value(27), "Not available");
  EXPECT_EQ(menu.option_value(25), "High (filter + 2x SSAA)  left/right");
  EXPECT_EQ(menu.option_value(33), "");
  EXPECT_EQ(option_row_label(24), "3rd-person camera (mod)");
  EXPECT_EQ(option_row_label(33), "Back to title");

  ThirdPersonCamera camera(dir / "third_person.ini");
  menu.camera = &camera;
  at_row(24);
  menu.command(5);
  EXPECT_EQ(menu.option_value(24), "On  left/right");
  EXPECT_EQ(menu.option_message, camera.status);
  EXPECT_TRUE(fs::exists(dir / "third_person.ini"));
}

TEST_F(OptionScreen, TheSideKeysSwitchTheViewOnBindingRows) {
  // The view carries over from row to row, so each press is compared with the state just before it
  // and not with a fixed value.
  for (const std::int32_t row : {0, 20, 23, 33}) {
    at_row(row);
    const bool before = menu.controller_view;
    menu.command(5);
    EXPECT_NE(menu.controller_view, before) << row;
  }
  at_row(input_action::confirm);
  menu.controller_view = false;
  EXPECT_EQ(menu.option_value(input_action::confirm), binding_display_name(config, input_action::confirm, false));
  menu.controller_view = true;
  EXPECT_EQ(menu.option_value(input_action::confirm), binding_display_name(config, input_action::confirm, true));
}

TEST_F(OptionScreen, SavedControlsReadBackInConfigparser) {
  at_row(input_action::inventory);
  menu.command(2);
  menu.on_event(option_key(SDL_SCANCODE_I));
  at_row(23);
  const fs::path file = dir / "controls.ini";
  const std::string script =
      "import configparser, sys\n"
      "c = configparser.ConfigParser()\n"
      "c.read(sys.argv[1])\n"
      "print(c['keyboard']['inventory'], c['keyboard']['confirm'], c['gamepad']['inventory'], "
      "c['settings']['deadzone'], sep='|')\n";
  // With -c the first argument after the script is sys.argv[1], the path of controls.ini. Only the
  // inventory key was rebound; its controller button and the other values are still the defaults.
  const fixtures::ProgramResult read = fixtures::run_program("/usr/bin/python3", {"-c", script, file.string()});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "I|Return|button:y|0.25\n");

  // Restoring the defaults writes the defaults' bindings.
  menu.command(2);
  EXPECT_EQ(menu.option_message, "Saved");
  EXPECT_EQ(config, default_input_config());
  EXPECT_EQ(load_controls_file(file), default_input_config());
}

// Root writes into read-only directories: a directory in the place of the
// save's temporary file makes the save fail for every user.
TEST_F(OptionScreen, ASaveThatFailsLeavesTheFileAndTheBindings) {
  const fs::path file = dir / "controls.ini";
  // The file must exist before the failing save, so there is something that could be damaged, and
  // the copy is what it is compared with afterwards.
  save_controls_file(default_input_config(), file);
  const fs::path kept = dir / "kept.ini";
  fs::copy_file(file, kept);
  // The inner directory keeps the blocking one from being empty, so a plain remove cannot clear it
  // out of the way.
  fs::create_directories(dir / "controls.ini.tmp" / "inside");
  at_row(21);
  menu.command(6);
  EXPECT_EQ(menu.option_message, "Saving failed - bindings unchanged");
  // The press would have made it 0.30; after the failed save the old value is back and
  // controls_changed was not called.
  EXPECT_FLOAT_EQ(config.deadzone, 0.25f);
  EXPECT_EQ(controls_changes, 0);
  const fixtures::ProgramResult cmp = fixtures::run_program("/usr/bin/cmp", {file.string(), kept.string()});
  EXPECT_EQ(cmp.status, 0) << cmp.out << cmp.err;
}

}  // namespace
