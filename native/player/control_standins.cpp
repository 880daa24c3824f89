// The control routines of the player that come with the player subsystem:
// each says so through the binding's reporter and leaves the action alone.
#include "player/control_actions.h"

namespace orvek {

void update_water_level(ORVEK_PLAYER_ACTION&, ORVEK_PLAYER_BIND& bind) {
  player_report(bind, "update_water_level: not built yet");
}

}  // namespace orvek
