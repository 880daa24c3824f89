#pragma once
// SDL set-up for the input tests: SDL's game controller subsystem with the
// dummy video driver (no window), virtual game controllers whose buttons,
// axes and rumble the tests control, and a capture of standard output.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/player_input.h"

namespace sdl_pads {

// Initialises SDL's game controller subsystem for the whole test program.
class SdlEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }
};

// What reached the device through its rumble callback: (low, high) pairs.
using RumbleLog = std::vector<std::pair<Uint16, Uint16>>;

// A virtual joystick. Mapped ones present all 21 controller buttons and six
// axes in SDL's order, so joystick button n is controller button n; unmapped
// ones are plain joysticks that SDL has no game controller mapping for.
class VirtualPad {
 public:
  explicit VirtualPad(const char* name, bool mapped = true) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = mapped ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 6;
    desc.nbuttons = 21;
    desc.button_mask = mapped ? (1u << 21) - 1 : 0;
    desc.axis_mask = mapped ? 0x3F : 0;
    desc.name = name;
    desc.userdata = &rumbles_;
    desc.Rumble = [](void* log, Uint16 low, Uint16 high) {
      static_cast<RumbleLog*>(log)->emplace_back(low, high);
      return 0;
    };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    id_ = SDL_JoystickGetDeviceInstanceID(index);
    joystick_ = SDL_JoystickOpen(index);
  }
  ~VirtualPad() { unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  SDL_JoystickID id() const { return id_; }
  const RumbleLog& rumbles() const { return rumbles_; }

  void set_button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    SDL_JoystickUpdate();
  }
  // Stick axes read back unchanged; a trigger reads back (value + 32768) * 32767 / 65535.
  void set_axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    SDL_JoystickUpdate();
  }

  // For a joystick SDL already removed (at its shutdown): nothing left to close.
  void forget() { joystick_ = nullptr; }

  void unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
      if (SDL_JoystickGetDeviceInstanceID(index) == id_) SDL_JoystickDetachVirtual(index);
  }

 private:
  SDL_JoystickID id_ = -1;
  SDL_Joystick* joystick_ = nullptr;
  RumbleLog rumbles_;
};

// Hands every pending SDL event to the players, as the main loop does.
inline void deliver_events(std::initializer_list<orvek::PlayerInput*> players) {
  SDL_Event event;
  while (SDL_PollEvent(&event))
    for (orvek::PlayerInput* player : players) player->handle_event(event);
}

// Drops pending SDL events.
inline void drop_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
}

// Collects what is written to std::cout while it lives.
class CaptureStdout {
 public:
  CaptureStdout() : old_(std::cout.rdbuf(text_.rdbuf())) {}
  ~CaptureStdout() { std::cout.rdbuf(old_); }
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

}  // namespace sdl_pads
