#pragma once
// The host's auto-fight for player 1: the npc partner's decision routine
// run for player 1 without a leader, so that it turns to the nearest enemy
// it can see on its floor and fights it, or stands. Keyboard keys and the
// other input sources always win over it.
#include <cstdint>
#include <string>

namespace orvek {

class World;
struct ItemWork;
struct NpcAiDecision;

// The decision record the host keeps: the two words are the 16 bytes of the
// decision's input (move, turn, run, aim, fire, action, aim axis).
struct PlayerAiDecision {
  std::uint64_t words[2] = {};
  std::string text = "idle";
  std::int32_t target = -1;
};

// What the AI asks of player 1 this tick; `active` feeds it into player 1's
// control and combat input, `engaged` keeps a held game running.
struct PlayerAiOutput {
  std::uint8_t engaged = 0;
  std::uint8_t active = 0;
  std::int32_t forward = 0, turn = 0;
  std::uint8_t run = 0, aim = 0, attack = 0, next_target = 0;
};

// What the host tells the decision of this tick.
struct PlayerAiContext {
  bool enabled = false;        // the player AI switch
  bool suppressed = false;     // the host keeps the AI out this tick
  bool player_free = false;    // player 1 may act (player_is_free)
  bool keys_held = false;      // a movement or action key is held on the keyboard
  bool other_input = false;    // the pads or the control lines drive player 1 this tick
  World* world = nullptr;
  const ItemWork* bag = nullptr;                // player 1's bag
  // Player 1's combat controller as it stands this tick.
  std::uint8_t combat_mode2 = 0;  // CombatController::mode2
  bool live_target = false;       // CombatController::has_live_target
  bool aim_ready = false;         // CombatController::is_aim_ready
};

// Copies a decision of npc_ai_decide whole into the host's record.
void copy_player_ai_target(const NpcAiDecision& from, PlayerAiDecision& to);

// One decision of the tick: the record is reset to "idle" first, then
// "held", "yield", "unarmed", "no-ammo" or the decision routine's own text.
void player_ai_step(const PlayerAiContext& context, PlayerAiDecision& decision, PlayerAiOutput& output);

}  // namespace orvek
