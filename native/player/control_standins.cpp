// The control routines of the player that come with the player subsystem:
// each says so through the binding's reporter and leaves the action alone.
#include "player/control_actions.h"

namespace orvek {

void update_water_level(ORVEK_PLAYER_ACTION&, ORVEK_PLAYER_BIND& bind) {
  player_report(bind, "update_water_level: not built yet");
}

void gkCPM0_event(ORVEK_PLAYER_ACTION&, std::int32_t, const PlayerEventMotionInput& input) {
  if (input.bind) player_report(*input.bind, "gkCPM0_event: not built yet");
}

}  // namespace orvek
