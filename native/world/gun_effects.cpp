// The gun sparks the world starts for the weapon code at hit points.
#include "effects/native_effects.h"
#include "world/world.h"

namespace orvek {

std::int32_t World::spawn_gun_spark(const NJS_VECTOR& position, const NJS_VECTOR& direction, std::int32_t a,
                                    std::int32_t b, std::int32_t c) {
  WorldEntity* placed = nullptr;
  const std::int32_t n = alloc_effect_slot(0, placed);
  if (n < 0) return n;
  EffectSlot& slot = eff[static_cast<std::size_t>(n)];
  // Placed natively: not live for drawing until the effect pass has run it
  // once, marked as a fresh placement.
  slot.slot_bytes[1] = 0;
  slot.slot_bytes[2] = 1;
  slot.slot_scale[0] = slot.slot_scale[1] = slot.slot_scale[2] = 1.0f;
  if (!gkSetEffGunSpark(slot.sprite, position, direction, a, b, c)) {
    slot.sprite.flg = 0;  // the slot is free again
    return -1;
  }
  slot.sprite.own_slot = n;
  placed->hidden = 0;
  return n;
}

}  // namespace orvek
