#pragma once
// Controller vibration the way the console game asks for it: one of 32 fixed
// patterns per request, a table of up to 20 running vibrations stepped twice
// per 30 Hz tick, reduced to one motor strength per tick that rumbles
// Player 1's controllers.
#include <array>
#include <cstdint>

namespace orvek {

struct PlayerInput;

struct VibrationEntry {
  std::int32_t state = 0;  // 0 free; 3 running (0x1) and driving the motor (0x2)
  std::int32_t strength = 0;
  std::int32_t strength_copy = 0;
  std::int32_t ticks_left = 0;  // steps still to run
  std::int32_t delay = 0;       // steps to wait before running
};

struct VibrationState {
  std::array<VibrationEntry, 20> entries{};
  std::uint8_t controller_present = 0;  // Player 1 has an open controller (set every tick)
  std::int32_t gate = 0;                // while non-zero only channel-2 requests are taken
  std::int32_t output = 0;              // this tick's motor strength, 0..255
  std::int32_t starts = 0;              // vibrations started
  std::int32_t requests = 0;            // requests that passed the gate and pattern checks
};

inline constexpr int vibration_pattern_count = 32;

// Starts pattern 0..31 on a channel. Returns 0 when the request was ignored or
// started, -2 when no controller is present, -1 when all 20 entries are busy.
std::int32_t StartVibrationEx(VibrationState& vibration, std::int32_t channel, std::int32_t pattern);

// Runs two steps of the table; stores and returns the stronger result in `output`.
std::int32_t vibration_tick(VibrationState& vibration);

// Frees every entry and silences the output, when a controller is present.
void vibration_stop_all(VibrationState& vibration);

// The per-tick host step of an interactive run: notes whether Player 1 has a
// controller, steps the table and, when send_rumble (not while the local peer
// of a netplay session plays Player 2), renews the rumble of Player 1's
// controllers for 50 ms at the tick's strength, or stops it at strength 0.
void vibration_host_tick(VibrationState& vibration, PlayerInput& player1, bool send_rumble);

}  // namespace orvek
