// Handing out effect slots: World::alloc_effect_slot, and the slots the
// object link pass walks.
#include <algorithm>
#include <cassert>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "effects/effect_draw_tools.h"
#include "world/world.h"

namespace orvek {
namespace {

// A fresh effect entity's placement words and motion latch as a made one
// has them: all the rest of it is still as made.
void effect_slots_reset_placement(WorldEntity& e) {
  static const WorldEntity made;
  e.position = made.position;
  std::copy(std::begin(made.angle), std::end(made.angle), std::begin(e.angle));
  e.identity = made.identity;
  e.variant = made.variant;
  e.hidden = made.hidden;
  e.motion_latched = made.motion_latched;
  e.latched_motion = made.latched_motion;
  e.latched_source = made.latched_source;
  e.latched_on = made.latched_on;
  e.latched_clock = made.latched_clock;
}

// Slots are reset when handed out, not when freed: made anew in place,
// which cannot throw, with their part and line lists (the work's and the
// two kept for the draw passes) emptied but keeping their room, so that a
// slot taken again by a work that draws no more than the ones before it
// allocates nothing.
void reset_effect_slot(EffectSlot& slot) noexcept {
  static_assert(std::is_nothrow_default_constructible_v<EffectSlot>);
  std::vector<CustomEffectPart> parts[3] = {std::move(slot.sprite.parts), std::move(slot.lists[0].parts),
                                            std::move(slot.lists[1].parts)};
  std::vector<SceneLine> lines[3] = {std::move(slot.sprite.lines), std::move(slot.lists[0].lines),
                                     std::move(slot.lists[1].lines)};
  std::destroy_at(&slot);
  std::construct_at(&slot);
  for (auto& list : parts) list.clear();
  for (auto& list : lines) list.clear();
  slot.sprite.parts = std::move(parts[0]), slot.sprite.lines = std::move(lines[0]);
  for (std::size_t pass = 0; pass < 2; ++pass) {
    slot.lists[pass].parts = std::move(parts[pass + 1]);
    slot.lists[pass].lines = std::move(lines[pass + 1]);
  }
}

}  // namespace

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
      reset_effect_slot(eff[n]);
      break;
    }
  }
  if (below_floor) effect_busy_floor = n + 1 < kEffectSlots ? n + 1 : kEffectSlots;
  if (n >= kEffectSlots) return -1;

  effect_walk.insert(n);
  EffectSlot& slot = eff[n];
  // A slot handed out with less room than a particle work's quads takes a
  // part list the World made for it with the room.
  if (slot.sprite.parts.capacity() < kParticleWorkQuads && !slot_part_room.empty()) {
    slot.sprite.parts = std::move(slot_part_room.back());
    slot_part_room.pop_back();
  }
  slot.sprite.flg = 2;       // reserved, not yet running
  slot.slot_bytes[1] = 0;    // not live for drawing yet
  WorldEntity& e = effect_placement_entity(n);
  if (effect_entity_fresh.test(n)) {
    effect_slots_reset_placement(e);
  } else {
    // Made anew in place: cheaper than moving a fresh entity over the old,
    // and safe because making one cannot throw.
    static_assert(std::is_nothrow_default_constructible_v<WorldEntity>);
    std::destroy_at(&e);
    std::construct_at(&e);
    effect_entity_fresh.set(n);
  }
  entity = &e;
  return static_cast<std::int32_t>(n);
}

void World::refresh_effect_walk() {
  effect_walk.clear();
  const std::size_t slots = std::min(eff.size(), kEffectSlots);
  for (std::size_t n = 0; n < slots; ++n) {
    const EffectSlot& slot = eff[n];
    const std::uint32_t flg = slot.sprite.flg;
    const bool held = slot.slot_bytes[kSlotHoldA] || slot.slot_bytes[kSlotHoldB];
    if ((flg & kEffectInUse) || slot.slot_bytes[kSlotRanThisTick] || (flg == 0 && held && !slot.slot_flag))
      effect_walk.insert(static_cast<std::uint32_t>(n));
  }
}

WorldEntity& World::effect_placement_entity(std::uint32_t n) {
  assert(n < kEffectSlots);
  WorldEntity*& known = effect_entities[n];
  if (!known) {
    // Made here, it is fresh; made before by anyone, it may hold anything.
    const auto [entry, made] = entities.try_emplace(EntityKey{kEntityEffect, n});
    known = &entry->second;
    effect_entity_fresh.set(n, made);
  }
  return *known;
}

}  // namespace orvek
