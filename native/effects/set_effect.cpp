// World::set_effect: a queued effect request becomes an effect work.
#include <string>

#include "effects/effect_explosions.h"
#include "effects/effect_routines.h"
#include "world/world.h"

namespace orvek {

namespace {

// The least placement of a request in a slot that alloc_effect_slot has just
// reset: the request's number, type, flags, place, scale and angles, and the
// owner link. The effect works' own placement replaces it once it exists.
void place_request(World& world, std::int32_t slot_number, const EF& r, std::uint32_t link_kind,
                   std::uint32_t link_index) {
  EffectSlot& slot = world.eff[static_cast<std::size_t>(slot_number)];
  EffectSprite& w = slot.sprite;
  apply_effect_request(w, r);
  slot.slot_scale[0] = r.sx;
  slot.slot_scale[1] = r.sy;
  slot.slot_scale[2] = r.sz;
  if (link_kind != 0) {
    slot.lkflg = link_kind;
    slot.lkno = link_index;
    slot.lkono_link = static_cast<std::uint32_t>(r.lkono);
    w.flg |= kEffectLinked;
  }
  WorldEntity& entity = world.entity(kEntityEffect, static_cast<std::uint32_t>(slot_number));
  entity.identity = r.id;
  entity.variant = r.type;
}

}  // namespace

std::int32_t World::set_effect(const EF& request, std::uint32_t link_kind, std::uint32_t link_index) {
  if (!effect_routine(request.id)) {
    report("gkEff" + std::to_string(request.id));
    return -1;
  }
  const std::int32_t slot = alloc_effect_slot(0);
  if (slot >= 0) place_request(*this, slot, request, link_kind, link_index);
  return slot;
}

}  // namespace orvek
