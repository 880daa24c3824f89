// World::set_effect: a queued effect request becomes an effect work.
#include <string>

#include "effects/effect_id_table.h"
#include "world/world.h"

namespace orvek {

std::int32_t World::set_effect(const EF& request, std::uint32_t link_kind, std::uint32_t link_index) {
  // Checked before a work is added, so an unknown id takes up no slot. The cast turns a negative
  // id into a very large one.
  if (!effect_id_known(static_cast<std::uint32_t>(request.id))) {
    report("gkEff" + std::to_string(request.id));
    return -1;
  }
  WorldEntity* entity = nullptr;
  const std::int32_t slot = add_effect_work(request, link_kind, link_index, &entity);
  // entity is read only after this test, once a work has really been added.
  if (slot < 0) return slot;
  entity->identity = request.id;
  entity->variant = request.type;
  return slot;
}

}  // namespace orvek
