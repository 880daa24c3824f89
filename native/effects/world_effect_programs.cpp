/*
 * Reports the world-run effects by routine name through one shared helper, whatever index is
 * passed.
 */
#include "effects/world_effect_programs.h"

#include "bridge/current_world.h"
#include "world/world.h"

namespace orvek {
namespace {

void world_program_not_built(World& world, std::string_view routine) {
  // report_not_built takes no world, so the given one is made current for the call; restoring the
  // old one lets a caller working in another world carry on.
  World* const previous = current_world;
  current_world = &world;
  report_not_built(routine);
  current_world = previous;
}

}  // namespace

void gkEff110(World& world, std::uint32_t) { world_program_not_built(world, "gkEff110"); }
void gkEff111(World& world, std::uint32_t) { world_program_not_built(world, "gkEff111"); }
void gkEff133(World& world, std::uint32_t) { world_program_not_built(world, "gkEff133"); }
void gkEff134(World& world, std::uint32_t) { world_program_not_built(world, "gkEff134"); }
void gkEff137(World& world, std::uint32_t) { world_program_not_built(world, "gkEff137"); }
void gkEff138(World& world, std::uint32_t) { world_program_not_built(world, "gkEff138"); }

}  // namespace orvek
