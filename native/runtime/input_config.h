#pragma once
// The player's input bindings and stick and repeat settings, as read from
// controls.ini (controls_file.h) and sampled by PlayerInput (player_input.h).
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvek {

// The 21 input actions, in the order of controls.ini. This index is used
// everywhere: in InputConfig, in PlayerInput and in the InputFrame.
namespace input_action {
enum : int {
  forward,
  back,
  turn_left,
  turn_right,
  run,
  inventory,
  confirm,
  cancel,
  up,
  down,
  left,
  right,
  skip,
  pause,
  quit,
  wireframe,
  aim,
  attack,
  next_target,
  select,
  trade,
};
}  // namespace input_action

inline constexpr int input_action_count = 21;

// The action names as controls.ini writes them, by action index.
inline constexpr std::array<std::string_view, input_action_count> input_action_names = {
    "forward", "back", "turn_left", "turn_right", "run",       "inventory", "confirm",
    "cancel",  "up",   "down",      "left",       "right",     "skip",      "pause",
    "quit",    "wireframe", "aim",  "attack",     "next_target", "select",  "trade",
};

// Binding kinds.
inline constexpr std::int32_t binding_key = 0;     // code: SDL scancode
inline constexpr std::int32_t binding_button = 1;  // code: SDL controller button 0..20
inline constexpr std::int32_t binding_axis = 2;    // code: SDL controller axis 0..5

// Table sizes of the sampled device state.
inline constexpr int key_count = 512;
inline constexpr int controller_button_count = 21;
inline constexpr int controller_axis_count = 6;

struct InputBinding {
  std::int32_t kind = binding_key;
  std::int32_t code = 0;
  std::int32_t direction = 1;  // +1 or -1 for an axis half; 1 for keys and buttons
  std::int32_t modifier = -1;  // -1: none; else the scancode or button held as well (a chord)

  bool operator==(const InputBinding&) const = default;
};
static_assert(sizeof(InputBinding) == 16);

struct InputConfig {
  // Per action, keyboard and controller bindings in one list, told apart by kind.
  std::array<std::vector<InputBinding>, input_action_count> bindings;
  float deadzone = 0.25f;        // stick threshold of gameplay actions and of counting a stick as used
  float menu_threshold = 0.55f;  // stick threshold of up, down, left and right
  std::int32_t repeat_delay_ticks = 18;
  std::int32_t repeat_interval_ticks = 5;

  bool operator==(const InputConfig&) const = default;
};

}  // namespace orvek
