// World services that the bridge's tables call and that the world's
// collision part provides. Until those parts
// are in the program, each does the least its contract allows and files
// "<routine>: not built yet" among the world's gaps.
#include "bridge/room_enemy_setup.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "world/world.h"

namespace orvek {

float World::ground_position(const NJS_VECTOR& point) {
  // Without the push-block and moving-wall sync: the wall set as it stands.
  report("World::ground_position: not built yet");
  return wall_set ? wall_set->ground_position(point) : -1000.0f;
}

}  // namespace orvek
