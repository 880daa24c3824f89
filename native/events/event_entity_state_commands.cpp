// Single-word entity states an event script sets: an npc's halt switch and
// hit points, the spin speed of a room item or object.
#include <cstdint>

#include "events/event_command_families.h"
#include "world/world.h"

namespace orvek {

bool run_entity_state_command(EventCommandContext& c) {
  const EventOperands& in = c.in;
  World& w = c.world;
  switch (c.command.code) {
    case 204: {
      WorldEntity& npc = w.entity(kEntityCharacter, in.b(1));
      npc.work_halt = in.b(2) != 0 ? 1 : 0;
      return true;
    }
    case 208: {
      WorldEntity& npc = w.entity(kEntityCharacter, in.b(1));
      npc.hp = in.u16(2);
      return true;
    }
    case 66:
    case 157: {
      WorldEntity& e = w.entity(c.command.code == 66 ? kEntityItem : kEntityObject, in.b(1));
      e.aspd = in.b(2);
      return true;
    }
    default:
      return event_command_not_built(c);
  }
}

}  // namespace orvek
