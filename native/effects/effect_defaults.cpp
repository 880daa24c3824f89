/*
 * Builds two fixed starting records by value, the sprite request of effect 9 and an effect light,
 * and applies the first to a slot on request.
 */
#include "effects/effect_defaults.h"

#include "effects/effect_explosions.h"

namespace orvek {
namespace {

constexpr std::int32_t kMuzzleFlash = 9;
constexpr std::int32_t kMuzzleFlashType = 2;
constexpr float kHalfScale = 0.5f;

}  // namespace

EF effect_009_request() {
  EF r;
  r.flg = 1;
  r.id = kMuzzleFlash;
  r.type = kMuzzleFlashType;
  r.sx = r.sy = r.sz = kHalfScale;
  return r;
}

void init_effect_009_sprite(EffectSlot& slot) {
  apply_effect_request(slot.sprite, effect_009_request());
  // The slot holds its own scale beside the sprite's, so both are set from the same constant;
  // changing only one would leave the two apart.
  slot.slot_scale[0] = slot.slot_scale[1] = slot.slot_scale[2] = kHalfScale;
}

RoomLight effect_light_defaults() {
  RoomLight light;
  light.flags = 1;
  const std::uint32_t words[6] = {4, 30, 1, 0, 9, 4};
  for (int k = 0; k < 6; ++k) light.words[k] = words[k];
  const float placement[9] = {0.0f, 0.0f, 0.0f, 0.3f, 0.0f, -1.5f, 0.0f, 0.0f, -1.0f};
  for (int k = 0; k < 9; ++k) light.values_a[k] = placement[k];
  const float colour[5] = {3.16f, 2.06f, 0.7f, 8.0f, 400.0f};
  for (int k = 0; k < 5; ++k) light.values_b[k] = colour[k];
  return light;
}

}  // namespace orvek
