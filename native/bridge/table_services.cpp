// The entries that read the world's enemy table and write its dispatch
// table, and the entries that do nothing.
#include <string>

#include "bridge/current_world.h"
#include "bridge/service_entries.h"
#include "enemies/enemy_control.h"
#include "enemies/subpl.h"
#include "world/world.h"

namespace orvek {

std::int32_t enemy_table_count() {
  World* world = served_world();
  return world ? static_cast<std::int32_t>(world->enemy_table.ene_n) : 0;
}

ORVEK_ENEMY_WORK* enemy_table_work(std::int32_t slot) {
  World* world = served_world();
  if (!world || slot < 0 || slot > 127) return nullptr;
  return world->enemy_table.ene[slot];
}

std::int32_t enemy_table_current() {
  World* world = served_world();
  return world ? static_cast<std::int32_t>(world->enemy_table.cur) : 0;
}

void set_dispatch_slot_entry(std::int32_t id, ORVEK_ENEMY_ROUTINE routine) {
  World* world = served_world();
  if (!world || id < 0) return;
  // Several families install their child routine under the same child id;
  // the known ones share the slot (each child runs its owner family's
  // routine), any other routine taking a held slot is told.
  if (id >= 31 && id <= 38) {
    const ORVEK_ENEMY_ROUTINE held = world->enemy_dispatch.routine[id];
    const bool shared = orvek_enemy_is_child_routine(held) && orvek_enemy_is_child_routine(routine);
    if (held && held != &gkSubpl && held != routine && !shared)
      world->report("gkEne_SetCallFunc: Kind-Slot " + std::to_string(id) + " schon belegt");
  }
  orvek_enemy_set_dispatch_slot(&world->enemy_dispatch, static_cast<std::uint32_t>(id), routine);
}

void enemy_control_first_hook(ORVEK_ENEMY_TABLE*, ORVEK_ENEMY_DISPATCH*, std::uint32_t, ORVEK_ENEMY_SERVICES*) {}

std::int32_t answer_zero(...) { return 0; }

void link_blood_nothing(ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, float) {}

}  // namespace orvek
