#include "player/player_ai.h"

namespace orvek {

void player_ai_step(bool enabled, bool, PlayerAiDecision& decision, PlayerAiOutput& output) {
  output = PlayerAiOutput{};
  if (enabled) decision = PlayerAiDecision{};
}

}  // namespace orvek
