// Handing out effect slots: World::alloc_effect_slot.
#include <cassert>
#include <memory>
#include <type_traits>

#include "world/world.h"

namespace orvek {

std::int32_t World::alloc_effect_slot(std::uint32_t start) {
  WorldEntity* entity = nullptr;
  return alloc_effect_slot(start, entity);
}

std::int32_t World::alloc_effect_slot(std::uint32_t start, WorldEntity*& entity) {
  entity = nullptr;
  if (start >= kEffectSlots) return -1;
  // Every slot from `start` below the drain's floor is known to be busy.
  const bool below_floor = effect_busy_floor && start <= *effect_busy_floor;
  std::uint32_t n = below_floor ? *effect_busy_floor : start;
  for (; n < kEffectSlots; ++n) {
    if (n >= eff.size()) {
      // Carried-over works point into the table: growing must never move a
      // slot, which the capacity reserved at construction guarantees. Slots
      // made by growing are already default ones.
      assert(eff.capacity() >= kEffectSlots);
      eff.resize(n + 1);
      break;
    }
    if ((eff[n].sprite.flg & kEffectInUse) == 0) {
      // Slots are reset when handed out, not when freed; made anew in
      // place, which cannot throw.
      static_assert(std::is_nothrow_default_constructible_v<EffectSlot>);
      std::destroy_at(&eff[n]);
      std::construct_at(&eff[n]);
      break;
    }
  }
  if (below_floor) effect_busy_floor = n + 1 < kEffectSlots ? n + 1 : kEffectSlots;
  if (n >= kEffectSlots) return -1;

  EffectSlot& slot = eff[n];
  slot.sprite.flg = 2;       // reserved, not yet running
  slot.slot_bytes[1] = 0;    // not live for drawing yet
  const auto [entry, made] = entities.try_emplace(EntityKey{kEntityEffect, n});
  if (!made) {
    // Made anew in place: cheaper than moving a fresh entity over the old,
    // and safe because making one cannot throw.
    static_assert(std::is_nothrow_default_constructible_v<WorldEntity>);
    std::destroy_at(&entry->second);
    std::construct_at(&entry->second);
  }
  entity = &entry->second;
  return static_cast<std::int32_t>(n);
}

}  // namespace orvek
