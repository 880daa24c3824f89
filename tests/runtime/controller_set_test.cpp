/*
 * Runs PlayerInput against virtual SDL joysticks and hand-made SDL events, and checks its open
 * controllers, the frames it builds and the lines it prints. Where a test uses pads, it plugs them
 * in, changes a button or an axis and, where events matter, hands the queue to one or two players
 * before build_frame(). The tests share one SDL and so one event queue, which the fixture empties
 * before and after each test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "fixtures/bytes.h"
#include "runtime/controls_file.h"
#include "runtime/player_input.h"
#include "sdl_pads.h"

namespace {

using orvek::PlayerInput;
using sdl_pads::CaptureStdout;
using sdl_pads::VirtualPad;
namespace action = orvek::input_action;

const auto* const sdl = testing::AddGlobalTestEnvironment(new sdl_pads::SdlEnvironment);

class ControllerSet : public testing::Test {
 protected:
  void SetUp() override { sdl_pads::drop_events(); }
  // A test's pads are destroyed at the end of its body, before this runs, so the events of their
  // unplugging are dropped here too.
  void TearDown() override { sdl_pads::drop_events(); }
};

// The map is keyed by SDL's instance id, not by device index. A controller that is not open gives
// -1, so one comparison checks both presence and slot.
int slot_of(const PlayerInput& player, SDL_JoystickID id) {
  auto it = player.controllers.find(id);
  return it == player.controllers.end() ? -1 : it->second.slot;
}

TEST_F(ControllerSet, OpensMappedControllersInSlotsAndReusesFreedSlots) {
  // Made before the player, whose constructor already prints lines for the pads it finds. The text
  // keeps growing, so the later check repeats these lines.
  CaptureStdout out;
  auto first = std::make_unique<VirtualPad>("Pad One");
  VirtualPad second("Pad Two");
  VirtualPad stick("Plain Stick", false);
  PlayerInput player(orvek::default_input_config(), true, -1);
  ASSERT_EQ(player.controllers.size(), 2u);  // the stick has no mapping
  EXPECT_EQ(slot_of(player, first->id()), 0);
  EXPECT_EQ(slot_of(player, second.id()), 1);
  EXPECT_EQ(out.text(), "Controller connected: Pad One\nController connected: Pad Two\n");
  sdl_pads::drop_events();  // the attach events of pads already open

  const SDL_JoystickID first_id = first->id();
  first.reset();  // unplugged
  sdl_pads::deliver_events({&player});
  EXPECT_EQ(slot_of(player, first_id), -1);
  EXPECT_EQ(slot_of(player, second.id()), 1);

  VirtualPad third("Pad Three");
  sdl_pads::deliver_events({&player});
  // The freed slot 0 is given out again, not a new slot 2, and Pad Two stays where it was.
  EXPECT_EQ(slot_of(player, third.id()), 0);
  EXPECT_EQ(slot_of(player, second.id()), 1);
  EXPECT_EQ(out.text(),
            "Controller connected: Pad One\nController connected: Pad Two\nController disconnected\n"
            "Controller connected: Pad Three\n");

  // A second added event for an open controller, and a removal of one that is not open, change nothing.
  SDL_Event again{};
  again.type = SDL_CONTROLLERDEVICEADDED;
  // SDL puts a device index in this field for an added event but an instance id for a removed one,
  // so 0 here and 9999 below are different kinds of number.
  again.cdevice.which = 0;
  player.handle_event(again);
  SDL_Event gone{};
  gone.type = SDL_CONTROLLERDEVICEREMOVED;
  gone.cdevice.which = 9999;
  player.handle_event(gone);
  EXPECT_EQ(player.controllers.size(), 2u);
}

TEST_F(ControllerSet, SlotFilterGivesEachPlayerItsController) {
  VirtualPad pad0("Pad Zero");
  VirtualPad pad1("Pad One");
  CaptureStdout out;
  PlayerInput player1(orvek::default_input_config(), true, 0);
  PlayerInput player2(orvek::default_input_config(), false, 1);  // no --player2-controls: no keyboard
  sdl_pads::drop_events();
  // The filter does not stop a player from opening the other pad: Player 2 is filtered on slot 1
  // and still has Pad Zero in slot 0. It decides whose input reaches the frame.
  ASSERT_EQ(slot_of(player2, pad0.id()), 0);

  pad0.set_button(SDL_CONTROLLER_BUTTON_A, true);
  sdl_pads::deliver_events({&player1, &player2});
  const orvek::InputFrame frame1 = player1.build_frame();
  const orvek::InputFrame frame2 = player2.build_frame();
  EXPECT_TRUE(frame1.held[action::confirm] && frame1.pressed[action::confirm] && frame1.controller_active);
  EXPECT_FALSE(frame2.held[action::confirm] || frame2.pressed[action::confirm] || frame2.controller_active);

  pad1.set_button(SDL_CONTROLLER_BUTTON_Y, true);
  sdl_pads::deliver_events({&player1, &player2});
  EXPECT_FALSE(player1.build_frame().held[action::inventory]);
  const orvek::InputFrame later2 = player2.build_frame();
  EXPECT_TRUE(later2.held[action::inventory] && later2.pressed[action::inventory] && later2.controller_active);

  // Keys drive only Player 1.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_TAB;
  player1.handle_event(key);
  player2.handle_event(key);
  // Tab takes Player 1 back to the keyboard, so its flag falls to 0. Player 2 was built without a
  // keyboard and keeps the 1 from its button.
  EXPECT_EQ(player1.build_frame().controller_active, 0);
  EXPECT_EQ(player2.build_frame().controller_active, 1);
}

TEST_F(ControllerSet, StickThresholdsInSinglePrecision) {
  VirtualPad pad("Pad");
  CaptureStdout out;
  PlayerInput player(orvek::default_input_config(), true, -1);
  struct Case {
    SDL_GameControllerAxis axis;
    Sint16 value;
    const char* held;  // the actions held, in action order
  };
  // Negative values are divided by 32768 and positive ones by 32767: 8192 / 32767 is 0.25001,
  // while -8192 / 32768 is exactly -0.25 and still counts, so the limit is inclusive. Movement
  // needs the dead zone 0.25 and the menu directions 0.55, which is why -18022 gives forward
  // without up.
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTY, -18023, "forward,up"},  // 0.55002 against the menu threshold 0.55
      {SDL_CONTROLLER_AXIS_LEFTY, -18022, "forward"},     // 0.54999
      {SDL_CONTROLLER_AXIS_LEFTX, 8192, "turn_right"},    // 0.25001 against the dead zone 0.25
      {SDL_CONTROLLER_AXIS_LEFTX, 8191, ""},
      {SDL_CONTROLLER_AXIS_LEFTX, -8192, "turn_left"},  // -8192 / 32768 is exactly -0.25
      {SDL_CONTROLLER_AXIS_LEFTX, -8191, ""},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, "turn_left,left"},  // exactly -1
      {SDL_CONTROLLER_AXIS_LEFTY, 32767, "back,down"},        // exactly 1
      {SDL_CONTROLLER_AXIS_RIGHTY, -32768, ""},               // no binding
  };
  for (const Case& c : cases) {
    // One player serves all cases, so both left axes go back to 0 first, or one case would leak
    // into the next. No event is handed to the player: the frame picks up the axis without one.
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.set_axis(c.axis, c.value);
    const orvek::InputFrame frame = player.build_frame();
    std::string held;
    for (int i = 0; i < orvek::input_action_count; ++i)
      if (frame.held[i]) held += (held.empty() ? "" : ",") + std::string(orvek::input_action_names[i]);
    EXPECT_EQ(held, c.held) << SDL_GameControllerGetStringForAxis(c.axis) << " " << c.value;
  }
  // The right trigger runs: a trigger reads 0 at rest.
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_FALSE(player.build_frame().held[action::run]);
  // SDL maps the raw range -32768..32767 of a trigger onto 0..32767, so a raw 0 is half way: 16383
  // / 32767 is 0.49998, beyond the dead zone 0.25.
  pad.set_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);  // reads 16383
  EXPECT_TRUE(player.build_frame().held[action::run]);
}

TEST_F(ControllerSet, OnlyMotionBeyondTheDeadZoneCountsAsControllerUse) {
  VirtualPad pad("Pad");
  CaptureStdout out;
  PlayerInput player(orvek::default_input_config(), true, -1);
  struct Case {
    SDL_GameControllerAxis axis;
    Sint16 value;
    bool counts;
  };
  // The right stick's vertical axis has no default binding and still counts: what matters is the
  // size of the motion, not an action. For the trigger, -20000 is 0.61 in magnitude but below 0.25
  // as a value.
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 8191, false},  {SDL_CONTROLLER_AXIS_LEFTX, 8192, true},
      {SDL_CONTROLLER_AXIS_RIGHTY, -8191, false}, {SDL_CONTROLLER_AXIS_RIGHTY, -8192, true},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 8191, false}, {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 8192, true},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8192, true},
      // A trigger counts by its value, not its magnitude.
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -20000, false},
  };
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_F3;
  for (const Case& c : cases) {
    player.handle_event(key);
    ASSERT_EQ(player.controller_active, 0);
    SDL_Event motion{};
    // Built by hand so that the value arrives as written; set on the pad, a trigger value would be
    // rescaled first.
    motion.type = SDL_CONTROLLERAXISMOTION;
    motion.caxis.which = pad.id();
    motion.caxis.axis = static_cast<Uint8>(c.axis);
    motion.caxis.value = c.value;
    player.handle_event(motion);
    EXPECT_EQ(player.controller_active, c.counts ? 1 : 0) << SDL_GameControllerGetStringForAxis(c.axis) << " " << c.value;
    EXPECT_EQ(player.controllers.at(pad.id()).axes[c.axis], c.value);
  }
}

TEST_F(ControllerSet, ButtonEventsBetweenTicksLatchPresses) {
  VirtualPad pad("Pad");
  CaptureStdout out;
  PlayerInput player(orvek::default_input_config(), true, -1);
  sdl_pads::drop_events();
  pad.set_button(SDL_CONTROLLER_BUTTON_START, true);
  pad.set_button(SDL_CONTROLLER_BUTTON_START, false);
  // Press and release arrive together, so the button is already up when the frame is built; the
  // press has to be remembered from its event.
  sdl_pads::deliver_events({&player});
  const orvek::InputFrame frame = player.build_frame();
  EXPECT_TRUE(frame.pressed[action::skip]);
  EXPECT_FALSE(frame.held[action::skip]);
  EXPECT_EQ(frame.controller_active, 1);

  // A chord of two buttons on the same controller.
  pad.set_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  pad.set_button(SDL_CONTROLLER_BUTTON_Y, true);
  sdl_pads::deliver_events({&player});
  const orvek::InputFrame chord = player.build_frame();
  // Left shoulder plus Y is trade, while the two buttons alone are next_target and inventory. A
  // chord does not hold back the actions of its parts.
  EXPECT_TRUE(chord.held[action::trade] && chord.held[action::inventory] && chord.held[action::next_target]);
}

TEST_F(ControllerSet, FocusGatesControllerInput) {
  VirtualPad pad("Pad");
  CaptureStdout out;
  PlayerInput player(orvek::default_input_config(), true, -1);
  sdl_pads::drop_events();
  SDL_Event blur{};
  blur.type = SDL_WINDOWEVENT;
  blur.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  player.handle_event(blur);
  pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
  sdl_pads::deliver_events({&player});
  orvek::InputFrame frame = player.build_frame();
  EXPECT_FALSE(frame.held[action::confirm] || frame.pressed[action::confirm] || frame.controller_active);

  // Back in focus, the button held meanwhile is held, but was never pressed.
  SDL_Event focus = blur;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  player.handle_event(focus);
  frame = player.build_frame();
  EXPECT_TRUE(frame.held[action::confirm]);
  EXPECT_FALSE(frame.pressed[action::confirm]);
}

TEST_F(ControllerSet, RumbleIsCappedAndFollowsTheSlotFilter) {
  VirtualPad pad0("Pad Zero");
  VirtualPad pad1("Pad One");
  CaptureStdout out;
  PlayerInput player2(orvek::default_input_config(), false, 1);
  // SDL's rumble strengths are 16 bits wide: 70000 has to be cut to 65535, since a plain
  // conversion would wrap it to 4464. Values in range pass unchanged.
  player2.rumble(70000, 65535, 50);
  player2.rumble(300, 1, 50);
  EXPECT_TRUE(pad0.rumbles().empty());
  EXPECT_EQ(pad1.rumbles(), (sdl_pads::RumbleLog{{65535, 65535}, {300, 1}}));
}

TEST_F(ControllerSet, NewConfigurationIsLiveAtOnce) {
  CaptureStdout out;
  PlayerInput player(orvek::default_input_config(), true, -1);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_F3;
  player.handle_event(key);
  player.reset_edges();
  orvek::InputConfig config = orvek::default_input_config();
  config.bindings[action::skip] = {{orvek::binding_key, SDL_SCANCODE_F3, 1, -1}};
  player.set_config(config);
  EXPECT_TRUE(player.config == config);
  // Read before a frame is built: set_config() itself works out the held actions again from the
  // keys that are down.
  EXPECT_EQ(player.held[action::skip], 1);
  // Held at the swap, so no press; the reset's suppression stays.
  const orvek::InputFrame frame = player.build_frame();
  // F3 is still down and still bound to wireframe as well, but wireframe was held at reset_edges()
  // and so is kept out of the frame. skip was not held then and is reported.
  EXPECT_FALSE(frame.pressed[action::skip]);
  EXPECT_FALSE(frame.held[action::wireframe]);
  EXPECT_TRUE(frame.held[action::skip]);
}

TEST_F(ControllerSet, InputDevicesLine) {
  VirtualPad pad("Pad One");
  CaptureStdout out;
  PlayerInput player(orvek::default_input_config(), true, -1);
  fixtures::TempDir dir;
  const std::filesystem::path file = dir / "my \"controls\".ini";
  std::ostringstream line;
  orvek::print_input_devices(player, file, line);
  EXPECT_EQ(line.str(), "Input: keyboard and 1 controller(s); built-in defaults\n");
  // An empty file is enough: the line goes by whether the file exists. Quotes in its path come out
  // escaped.
  fixtures::write_text_file(file, "");
  line.str("");
  orvek::print_input_devices(player, file, line);
  EXPECT_EQ(line.str(), "Input: keyboard and 1 controller(s); \"" + dir.path().string() + "/my \\\"controls\\\".ini\"\n");
}

TEST_F(ControllerSet, ControllerList) {
  VirtualPad pad("Pad One");
  VirtualPad stick("Plain Stick", false);
  CaptureStdout out;
  std::ostringstream list;
  orvek::print_controller_list(orvek::default_input_config(), list);
  EXPECT_EQ(out.text(), "Controller connected: Pad One\n");
  EXPECT_EQ(list.str(),
            "1 mapped controller(s), 2 joystick device(s)\n"
            "0: Pad One (gamepad mapped)\n"
            "1: Plain Stick (mapping required)\n");
}

}  // namespace
