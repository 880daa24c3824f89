/*
 * Feeds hand-made SDL key and focus events to PlayerInput and checks the frames it builds, then
 * the pad bits and steering state that follow from held actions. Scripted tests go through
 * run_script, which turns words into events and build_frame calls on one player, while describe
 * renders each frame as text so that a whole key history compares as a single string. Held keys
 * and pending presses stay in the player between calls, so the order of the words matters and each
 * scripted case starts from a new player. The events go straight to handle_event, without passing
 * through SDL's event queue.
 */
#include "runtime/input_frame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/controls_file.h"
#include "runtime/player_input.h"
#include "sdl_pads.h"

namespace {

using orvek::InputFrame;
using orvek::PlayerInput;
namespace action = orvek::input_action;

// The variable exists for its initialiser, which registers the environment before main runs the
// tests. GoogleTest takes ownership of the pointer, so it must not be deleted here.
const auto* const sdl = testing::AddGlobalTestEnvironment(new sdl_pads::SdlEnvironment);

// Names come out in action index order, not in the order the keys went down, which is why the
// expected strings read "forward,up" whichever binding fired first.
std::string names_of(const std::array<std::uint8_t, orvek::input_action_count>& bytes) {
  std::string names;
  for (int i = 0; i < orvek::input_action_count; ++i)
    if (bytes[i]) names += (names.empty() ? "" : ",") + std::string(orvek::input_action_names[i]);
  return names;
}

// A frame as "pad H:held P:pressed R:repeat", the parts that are empty left
// out; "none" for an empty frame.
std::string describe(const InputFrame& frame) {
  std::string text;
  auto part = [&](const char* label, const std::string& names) {
    if (names.empty()) return;
    text += (text.empty() ? "" : " ") + std::string(label) + names;
  };
  if (frame.controller_active) text = "pad";
  part("H:", names_of(frame.held));
  part("P:", names_of(frame.pressed));
  part("R:", names_of(frame.repeat));
  // A frame with an active controller and no actions gives "pad", so "none" also asserts that the
  // controller is inactive.
  return text.empty() ? "none" : text;
}

SDL_Event key_event(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
  SDL_Event event{};
  // SDL_Event is a union whose type overlays the first field of every event struct, so this also
  // fills event.key.type.
  event.type = type;
  event.key.keysym.scancode = code;
  event.key.repeat = repeat;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return event;
}

SDL_Event focus_event(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = id;
  return event;
}

// Runs a script on a player with the default bindings and describes the
// frames it builds, runs of equal frames as "<frame> xN". Script words:
// +Key and -Key press and release (SDL key names, "_" for a blank), *Key is a
// key auto-repeat of the window system, "tick" builds a frame ("tickN": N
// frames), "reset" is reset_edges, "blur" and "focus" the window's focus.
std::string run_script(const std::string& script, PlayerInput& player) {
  std::vector<std::string> frames;
  std::istringstream words(script);
  for (std::string word; words >> word;) {
    // Drops the leading sign and looks up the rest, so "+Left_Shift" asks SDL for "Left Shift";
    // the underscore is needed because the stream splits the script at blanks. An unknown name
    // fails the test but the script carries on with SDL_SCANCODE_UNKNOWN.
    auto key = [&] {
      std::string name = word.substr(1);
      for (char& c : name)
        if (c == '_') c = ' ';
      const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
      EXPECT_NE(code, SDL_SCANCODE_UNKNOWN) << word;
      return code;
    };
    if (word[0] == '+')
      player.handle_event(key_event(SDL_KEYDOWN, key()));
    else if (word[0] == '-')
      player.handle_event(key_event(SDL_KEYUP, key()));
    else if (word[0] == '*')
      player.handle_event(key_event(SDL_KEYDOWN, key(), 1));
    else if (word.starts_with("tick")) {
      // A bare "tick" is four characters long and builds one frame; in "tick29" the text from
      // index 4 on gives 29.
      const int count = word.size() > 4 ? std::stoi(word.substr(4)) : 1;
      for (int i = 0; i < count; ++i) frames.push_back(describe(player.build_frame()));
    } else if (word == "reset")
      player.reset_edges();
    else if (word == "blur")
      player.handle_event(focus_event(SDL_WINDOWEVENT_FOCUS_LOST));
    else if (word == "focus")
      player.handle_event(focus_event(SDL_WINDOWEVENT_FOCUS_GAINED));
    else
      ADD_FAILURE() << "unknown script word " << word;
  }
  std::string text;
  for (std::size_t i = 0; i < frames.size();) {
    // Counts the equal frames starting at i, at least one, so i moves on each round. Frames none,
    // none, P:forward become "none x2 | P:forward".
    std::size_t run = 1;
    while (i + run < frames.size() && frames[i + run] == frames[i]) ++run;
    text += (text.empty() ? "" : " | ") + frames[i] + (run > 1 ? " x" + std::to_string(run) : "");
    i += run;
  }
  return text;
}

TEST(InputFrame, FramesFromKeyEvents) {
  struct Case {
    const char* what;
    const char* script;
    const char* frames;
  };
  // Frame texts can be checked by adding the runs: for Down held over 29 ticks, 1 press frame + 17
  // held + 1 repeat + 4 held + 1 repeat + 4 held + 1 repeat = 29, which puts the repeats on frames
  // 19, 24 and 29. A tap shows P without H because the press waits for the next frame while the
  // key is already up.
  const Case cases[] = {
      {"no input", "tick2", "none x2"},
      {"a tap between two ticks", "+I -I tick tick", "P:forward | none"},
      {"a key held", "+I tick3 -I tick", "H:forward P:forward | H:forward x2 | none"},
      {"one key, two actions", "+W tick", "H:forward,up P:forward,up"},
      {"down repeats 18, 23 and 28 ticks after the press", "+Down tick29",
       "H:back,down P:back,down | H:back,down x17 | H:back,down R:down | H:back,down x4 | H:back,down R:down"
       " | H:back,down x4 | H:back,down R:down"},
      {"forward never repeats", "+I tick40", "H:forward P:forward | H:forward x39"},
      {"a new press restarts the repeat count", "+Down tick18 -Down +Down tick19",
       "H:back,down P:back,down | H:back,down x17 | H:back,down P:back,down | H:back,down x17 | H:back,down R:down"},
      {"a key held across a reset is hidden until released", "+Tab reset tick3 -Tab tick +Tab tick",
       "none x4 | H:inventory P:inventory"},
      {"released and pressed again between ticks it stays hidden", "+Tab reset tick -Tab +Tab tick", "none x2"},
      {"a held direction neither shows nor repeats after a reset", "+Up tick reset tick30",
       "H:forward,up P:forward,up | none x30"},
      {"another key pressed after a reset counts", "+Tab reset +Return tick", "H:confirm,attack P:confirm,attack"},
      {"the reset drops pending presses", "+I -I reset tick", "none"},
      {"cancel drops a quit press of the same frame", "+Escape +F10 tick", "H:cancel,pause,quit P:cancel,pause"},
      {"quit alone", "+F10 tick", "H:quit P:quit"},
      {"auto-repeat events are no presses", "+Return tick *Return *Return tick", "H:confirm,attack P:confirm,attack | H:confirm,attack"},
      {"an auto-repeat after the release holds nothing", "+Return -Return *Return tick2", "P:confirm,attack | none"},
      {"a chord needs its modifier", "+Tab tick -Tab +Left_Shift +Tab tick",
       "H:inventory P:inventory | H:run,inventory,trade P:run,inventory,trade"},
      {"focus loss clears held keys and presses", "+I +K -K blur tick", "none"},
      {"keys are ignored without focus", "blur +I tick focus tick", "none x2"},
      {"a key held through the absence counts when pressed again", "blur +I focus tick -I +I tick",
       "none | H:forward P:forward"},
      {"a key held before the focus loss is released by it", "+I tick blur focus tick", "H:forward P:forward | none"},
  };
  for (const Case& c : cases) {
    PlayerInput player(orvek::default_input_config(), true, -1);
    EXPECT_EQ(run_script(c.script, player), c.frames) << c.what << ": " << c.script;
  }
}

TEST(InputFrame, KeyboardDisabledKeepsKeysButHoldsNothing) {
  PlayerInput player(orvek::default_input_config(), false, 1);
  player.controller_active = 1;
  EXPECT_EQ(run_script("+I tick", player), "pad");
  // The key state is still tracked although the frame above held nothing, so disabling the
  // keyboard acts on the frame and not on event handling.
  EXPECT_EQ(player.keys[SDL_SCANCODE_I], 1);
}

TEST(InputFrame, EmptyFrameIsZeroBytesWithoutPadBits) {
  PlayerInput player(orvek::default_input_config(), true, -1);
  const InputFrame frame = player.build_frame();
  unsigned char bytes[64];
  // Reads 64 bytes from the frame, so InputFrame must stay at least that large and trivially
  // copyable; comparing raw bytes would also catch a nonzero byte outside the three action arrays.
  std::memcpy(bytes, &frame, sizeof bytes);
  EXPECT_EQ(std::count(std::begin(bytes), std::end(bytes), 0), 64);
  EXPECT_EQ(orvek::input_frame_pad_bits(frame), 0u);
  EXPECT_FALSE(player.steering());
}

TEST(InputFrame, PadBitsOfHeldActions) {
  struct Case {
    int action;
    std::uint32_t bits;
  };
  // Several actions may share a bit, as left and turn_left do with 0x4, and one action may set
  // several, as confirm does with 0xA00. Rows with 0 pin down actions that must not reach the pad
  // word.
  const Case cases[] = {
      {action::up, 0x1},        {action::down, 0x2},        {action::left, 0x4},        {action::turn_left, 0x4},
      {action::right, 0x8},     {action::turn_right, 0x8},  {action::aim, 0x10},        {action::next_target, 0x80},
      {action::run, 0x400},     {action::confirm, 0xA00},   {action::cancel, 0x1000},   {action::inventory, 0x4000},
      {action::select, 0x18000}, {action::skip, 0x20000},   {action::forward, 0},       {action::back, 0},
      {action::attack, 0},      {action::pause, 0},         {action::quit, 0},          {action::wireframe, 0},
      {action::trade, 0},
  };
  for (const Case& c : cases) {
    InputFrame frame;
    frame.held[c.action] = 1;
    frame.pressed.fill(1);  // pressed and repeat bytes add nothing
    frame.repeat.fill(1);
    frame.pressed[c.action] = 1;
    EXPECT_EQ(orvek::input_frame_pad_bits(frame), c.bits) << orvek::input_action_names[c.action];
  }
  InputFrame all;
  all.held.fill(1);
  // The OR of all rows above, not their sum: the shared bits 0x4 and 0x8 count once, and adding
  // the rows would give 0x3DEAB.
  EXPECT_EQ(orvek::input_frame_pad_bits(all), 0x3DE9Fu);
}

TEST(InputFrame, SteeringFollowsTheGameplayActions) {
  PlayerInput player(orvek::default_input_config(), true, -1);
  // Only the first entry names std::pair; that fixes the element type, and the bare braces after
  // it convert to it.
  for (auto [key, steering] : {std::pair{SDL_SCANCODE_I, true}, {SDL_SCANCODE_R, true}, {SDL_SCANCODE_LCTRL, true},
                               {SDL_SCANCODE_LSHIFT, true}, {SDL_SCANCODE_TAB, false}, {SDL_SCANCODE_Q, false}}) {
    player.handle_event(key_event(SDL_KEYDOWN, key));
    // Steering is read after a frame is built from the event, and the release below gets its own
    // frame so that no key carries over into the next round.
    player.build_frame();
    EXPECT_EQ(player.steering(), steering) << SDL_GetScancodeName(key);
    EXPECT_EQ(player.gameplay_held, steering ? 1 : 0) << SDL_GetScancodeName(key);
    player.handle_event(key_event(SDL_KEYUP, key));
    player.build_frame();
  }
}

TEST(InputFrame, BindingCodesOutsideTheTablesAreInternalErrors) {
  orvek::InputConfig config = orvek::default_input_config();
  // SDL's scancode table has 512 entries, so 0 to 511 are valid and 512 is the first code past the
  // end. The constructor must reject it, before any event could index with it.
  config.bindings[action::skip].push_back({orvek::binding_key, 512, 1, -1});
  EXPECT_THROW(PlayerInput(config, true, -1), std::out_of_range);
}

}  // namespace
