#pragma once
// The input source of one player: the keyboard and game controllers that drive
// it, the held, press, suppression and auto-repeat state, and the frame built
// from them once per tick.
//
// Sampling (player_input.cpp) is allocation-free: fixed arrays and one pass
// over each action's bindings and the open controllers. The device side
// (controller_set.cpp) opens controllers through SDL's game controller API,
// keeps them current from SDL events and hot-plug, and rumbles them.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>

#include "runtime/input_config.h"
#include "runtime/input_frame.h"

namespace orvek {

// One open game controller of a PlayerInput.
struct ControllerState {
  SDL_GameController* handle = nullptr;
  std::int32_t slot = 0;  // the player-side number: smallest free at opening
  std::array<std::int16_t, controller_axis_count> axes{};       // SDL axis order
  std::array<std::uint8_t, controller_button_count> buttons{};  // SDL button order
};

// Reads the six axes and 21 buttons of the controller from SDL into the record.
void poll_controller(ControllerState& controller);

struct PlayerInput {
  InputConfig config;
  std::uint8_t keyboard_enabled = 1;
  std::int32_t controller_slot = -1;  // -1: every open controller; n >= 0: only the one in slot n
  std::array<std::uint8_t, key_count> keys{};  // held state per SDL scancode
  std::map<std::int32_t, ControllerState> controllers;  // by SDL joystick instance id
  std::array<std::uint8_t, input_action_count> held{};
  std::array<std::uint8_t, input_action_count> pressed_latch{};  // became held since the last frame
  std::array<std::uint8_t, input_action_count> suppressed{};     // hidden from frames until released
  std::array<std::uint32_t, input_action_count> repeat_counter{};
  std::uint8_t focused = 1;
  std::uint8_t controller_active = 0;
  std::uint8_t gameplay_held = 0;

  // Takes over the configuration, opens every game controller SDL reports and
  // computes what is held now (without counting it as pressed).
  PlayerInput(InputConfig config, bool keyboard_enabled, std::int32_t controller_slot);
  // Closes every open controller.
  ~PlayerInput();
  PlayerInput(const PlayerInput&) = delete;
  PlayerInput& operator=(const PlayerInput&) = delete;

  // Recomputes `held`; with mark_presses, an action that becomes held also
  // latches a press.
  void update_held(bool mark_presses);
  // This tick's frame: polls the controllers, then held, pressed (suppressed
  // actions hidden), auto-repeat, and cancel taking precedence over quit.
  InputFrame build_frame();
  // Hides every action held now until it is released and clears the press
  // latches and repeat counters: called whenever input changes owner.
  void reset_edges();
  // True when any of the seven gameplay actions is held: local input then
  // takes precedence over the player AI.
  bool steering() const;

  // Opens the controller at an SDL joystick device index, when SDL maps it as
  // a game controller and it is not open yet, in the smallest free slot.
  void open_device(int device_index);
  // Applies one SDL event: hot-plug, window focus, keys, buttons and axes.
  void handle_event(const SDL_Event& event);
  // Rumbles every controller that passes the slot filter; strengths are capped at 65535.
  void rumble(std::uint32_t low_frequency, std::uint32_t high_frequency, std::uint32_t duration_ms);
  // Takes over new bindings and settings (a rebinding is live at once).
  void set_config(const InputConfig& new_config);

  // Whether the controller's input counts for this player.
  bool passes_slot_filter(const ControllerState& controller) const {
    return controller_slot == -1 || controller_slot == controller.slot;
  }

 private:
  bool binding_satisfied(const InputBinding& binding, float axis_threshold) const;
  void poll_controllers();
  void clear_edges_and_held();
};

// The controller listing: builds a PlayerInput on a copy of the configuration
// (every opened controller prints its "Controller connected: " line), then
// prints the counts and one line per joystick device. SDL must be initialised.
void print_controller_list(const InputConfig& config, std::ostream& out);

// The whole controller listing run: SDL with its game controller subsystem
// only, the mapping file when one is given (an empty path: none), the listing,
// SDL shut down. Returns the exit status, 0; SDL failures throw SDL's error.
int list_controllers(const InputConfig& config, const std::filesystem::path& mapping_file, std::ostream& out);

// The start-up line of an interactive run: "Input: keyboard and N
// controller(s); " and the controls file (quoted) when it exists, else
// "built-in defaults".
void print_input_devices(const PlayerInput& player1, const std::filesystem::path& controls_file, std::ostream& out);

// Sets the hints the host gives SDL before initialising it.
void set_controller_hints();

// Adds the game controller mappings of a file (opened "rb", freed by SDL); a
// failure throws SDL's error.
void add_controller_mappings(const std::filesystem::path& mapping_file);

}  // namespace orvek
