// Building one tick's input frame with the default bindings and four open
// (virtual) game controllers: polling every controller through SDL, the held
// state of all 21 actions, suppression and auto-repeat. Heap allocations are
// counted with a replaced global operator new: sampling must make none.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <new>
#include <sstream>
#include <vector>

#include "runtime/controls_file.h"
#include "runtime/player_input.h"
#include "fixtures/allocation_count.h"

namespace {

using namespace orvek;

struct Pads {
  std::vector<SDL_Joystick*> joysticks;

  explicit Pads(int count) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) std::abort();
    for (int i = 0; i < count; ++i) {
      SDL_VirtualJoystickDesc desc{};
      desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      desc.naxes = 6;
      desc.nbuttons = 21;
      desc.button_mask = (1u << 21) - 1;
      desc.axis_mask = 0x3F;
      desc.name = "Bench Pad";
      joysticks.push_back(SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&desc)));
    }
    // Some input to look at: a stick pushed, a trigger pulled, buttons held.
    SDL_JoystickSetVirtualAxis(joysticks[0], SDL_CONTROLLER_AXIS_LEFTY, -20000);
    SDL_JoystickSetVirtualAxis(joysticks[1], SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    SDL_JoystickSetVirtualButton(joysticks[2], SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    SDL_JoystickSetVirtualButton(joysticks[3], SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
    SDL_JoystickUpdate();
  }
  ~Pads() {
    for (SDL_Joystick* joystick : joysticks) SDL_JoystickClose(joystick);
    SDL_Quit();
  }
};

void BM_BuildFrame(benchmark::State& state) {
  Pads pads(4);
  std::ostringstream quiet;
  std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
  PlayerInput player(default_input_config(), true, -1);
  std::cout.rdbuf(old);
  if (player.controllers.size() != 4) state.SkipWithError("the four pads did not open");
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_W;
  player.handle_event(key);

  const std::uint64_t before = fixtures::allocation_count();
  std::uint64_t repeats = 0;
  for (auto _ : state) {
    const InputFrame frame = player.build_frame();
    repeats += frame.repeat[input_action::down];
    benchmark::DoNotOptimize(frame);
  }
  const auto frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(fixtures::allocation_count() - before) / frames;
  state.counters["repeats"] = static_cast<double>(repeats);
}
BENCHMARK(BM_BuildFrame);

}  // namespace

BENCHMARK_MAIN();
