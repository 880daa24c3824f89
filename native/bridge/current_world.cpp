#include "bridge/current_world.h"

#include <cassert>

#include "assets/not_built_set.h"
#include "world/world.h"

namespace orvek {

World* current_world = nullptr;

World* served_world() {
  assert(current_world && "a world service was called while no world is current");
  return current_world;
}

void report_not_built(std::string_view routine) {
  if (!current_world) return;
  // Built on the stack: a stand-in called every tick allocates nothing once
  // its text is kept.
  char text[160];
  current_world->report(not_built_text(routine, text));
}

}  // namespace orvek
