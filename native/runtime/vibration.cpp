/*
 * Turns vibration requests into one motor strength per tick. StartVibrationEx puts a pattern into
 * a free entry of the shared table, vibration_tick runs the table down and keeps the strongest
 * value, and vibration_host_tick refreshes the controller flag first and sends the result to the
 * controllers last.
 */
#include "runtime/vibration.h"

#include <algorithm>

#include "runtime/player_input.h"

namespace orvek {

namespace {

struct VibrationPattern {
  std::int32_t kind;  // 0: 9 steps, 1: 6 steps, any other: 4 steps
  std::int32_t base;  // running strength is base + 170, at most 255
};

// Pattern 0 is {1, 7}: 6 steps at strength 177. A base of 85 or more reaches the limit of 255, and
// a base of 0 still runs at 170.
constexpr std::array<VibrationPattern, vibration_pattern_count> patterns = {{
    {1, 7},   {2, 16}, {1, 85}, {0, 1},   {1, 249}, {1, 249}, {0, 85}, {2, 255},
    {2, 254}, {2, 1},  {1, 4},  {2, 7},   {1, 254}, {2, 7},   {0, 0},  {0, 0},
    {0, 80},  {0, 0},  {0, 0},  {0, 0},   {0, 0},   {0, 0},   {0, 0},  {0, 0},
    {0, 0},   {0, 0},  {0, 0},  {0, 0},   {0, 0},   {0, 0},   {0, 0},  {0, 0},
}};

std::int32_t steps_of_kind(std::int32_t kind) {
  if (kind == 0) return 9;
  if (kind == 1) return 6;
  return 4;
}

std::int32_t vibration_step(VibrationState& vibration) {
  std::int32_t result = 0;
  for (VibrationEntry& entry : vibration.entries) {
    if ((entry.state & 0x3) == 0) continue;
    // A waiting entry neither drives the motor nor uses up its steps.
    if (entry.delay > 0) {
      --entry.delay;
      continue;
    }
    // An entry is freed on the step after its last one, so a 6-step pattern occupies its place for
    // 7 steps.
    if (entry.ticks_left <= 0) {
      entry.state = 0;
      continue;
    }
    // Overlapping vibrations do not add up; the strongest wins.
    if (entry.state & 0x2) result = std::max(result, entry.strength & 0xFF);
    --entry.ticks_left;
  }
  return result;
}

}  // namespace

std::int32_t StartVibrationEx(VibrationState& vibration, std::int32_t channel, std::int32_t pattern) {
  if (vibration.gate != 0 && channel != 2) return 0;
  if (pattern < 0 || pattern >= vibration_pattern_count) return 0;
  // Counted before the controller and table checks, so requests answered with -2 or -1 are
  // included.
  ++vibration.requests;
  if (!vibration.controller_present) return -2;
  auto free_entry = std::find_if(vibration.entries.begin(), vibration.entries.end(),
                                 [](const VibrationEntry& entry) { return entry.state == 0; });
  if (free_entry == vibration.entries.end()) return -1;
  const VibrationPattern& p = patterns[static_cast<std::size_t>(pattern)];
  const std::int32_t strength = std::min(p.base + 170, 255);
  *free_entry = VibrationEntry{3, strength, strength, steps_of_kind(p.kind), 0};
  ++vibration.starts;
  return 0;
}

std::int32_t vibration_tick(VibrationState& vibration) {
  // Two steps per tick make a 6-step pattern last three ticks.
  const std::int32_t first = vibration_step(vibration);
  const std::int32_t second = vibration_step(vibration);
  vibration.output = std::max(first, second);
  return vibration.output;
}

void vibration_stop_all(VibrationState& vibration) {
  if (vibration.controller_present != 1) return;
  vibration.entries.fill(VibrationEntry{});
  vibration.output = 0;
}

void vibration_host_tick(VibrationState& vibration, PlayerInput& player1, bool send_rumble) {
  vibration.controller_present = player1.controllers.empty() ? 0 : 1;
  vibration_tick(vibration);
  if (!send_rumble) return;
  const auto strength = static_cast<std::uint32_t>(vibration.output);
  // Multiplying by 257 stretches 0..255 to the full 16-bit range: 255 gives 65535 and 177 gives
  // 45489.
  player1.rumble(strength * 257, 0, strength > 0 ? 50 : 0);
}

}  // namespace orvek
