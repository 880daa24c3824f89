// Handing out effect slots: World::alloc_effect_slot.
#include <cassert>

#include "world/world.h"

namespace orvek {

std::int32_t World::alloc_effect_slot(std::uint32_t start) {
  if (start >= kEffectSlots) return -1;
  for (std::uint32_t n = start; n < kEffectSlots; ++n) {
    if (n >= eff.size()) {
      // Carried-over works point into the table: growing must never move a
      // slot, which the capacity reserved at construction guarantees.
      assert(eff.capacity() >= kEffectSlots);
      eff.resize(n + 1);
    } else if ((eff[n].sprite.flg & kEffectInUse) != 0) {
      continue;
    }
    // Slots are reset when handed out, not when freed.
    EffectSlot& slot = eff[n];
    slot = EffectSlot{};
    slot.sprite.flg = 2;       // reserved, not yet running
    slot.slot_bytes[1] = 0;    // not live for drawing yet
    entity(kEntityEffect, n) = WorldEntity{};
    return static_cast<std::int32_t>(n);
  }
  return -1;
}

}  // namespace orvek
