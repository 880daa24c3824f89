#pragma once
// The host's auto-fight for Player 1 (the companion decision on the player).
//
// Stand-in: the decision comes with the partner subsystem. Until then the AI
// never engages and asks for no input, whether it is switched on or not.
#include <cstdint>
#include <string>

namespace orvek {

struct PlayerAiDecision {
  std::uint64_t words[2] = {};
  std::string text = "idle";
  std::int32_t target = -1;
};

// What the AI asks of the player this tick.
struct PlayerAiOutput {
  std::uint8_t engaged = 0;
  std::uint8_t active = 0;
  std::int32_t forward = 0, turn = 0;
  std::uint8_t run = 0, aim = 0, attack = 0, next_target = 0;
};

// One decision: with the AI on, the decision record is reset to "idle" and
// nothing is asked.
void player_ai_step(bool enabled, bool player_steers, PlayerAiDecision& decision, PlayerAiOutput& output);

}  // namespace orvek
