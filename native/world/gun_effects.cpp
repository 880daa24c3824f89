// The weapon effects the world starts for the carried-over code: gun sparks at
// hit points and the muzzle flash of a gun fired by a scripted event.
#include <cstring>

#include "bridge/weapon_callbacks.h"
#include "effects/effect_routines.h"
#include "events/event_vm.h"
#include "player/gun_fire.h"
#include "player/weapon_tables.h"
#include "world/world.h"

namespace orvek {

std::int32_t World::spawn_gun_spark(const NJS_VECTOR& position, const NJS_VECTOR& direction, std::int32_t a,
                                    std::int32_t b, std::int32_t c) {
  const std::int32_t n = alloc_effect_slot(0);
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
  slot.sprite.words_j[1] = n;
  entity(kEntityEffect, static_cast<std::uint32_t>(n)).hidden = 0;
  return n;
}

void World::event_gun_fire(std::uint32_t kind, std::int32_t index, const BoneMatrix& matrix, std::int32_t type,
                           std::int32_t joint, std::int32_t c, std::int32_t angle) {
  WeaponHostData tables;
  tables.weapon_table = WpnTab;
  tables.parameter_block = weapon_parameter_block();

  WeaponRequestContext context{this, static_cast<std::int32_t>(kind), index};
  const WeaponHostTable services = request_context_table(context);

  WeaponSystemView view;
  if (event_vm) {
    view.event_value = event_vm->values[2];
    view.st_flg = &event_vm->flags.word0(kStFlg);
  }
  view.weapon_state = static_cast<std::uint32_t>(weapon_word);

  GunFireRecord gun;
  gun.act_flg = kind == kEntityPlayer ? 0x40000000u : 0u;
  gun.aim_flg = 0;
  gun.lgt_no = index;
  std::memcpy(gun.matrix, matrix.m, sizeof gun.matrix);

  set_gun_fire_from_nodes(&tables, &services, &view, &gun, type, joint, c, angle);
}

}  // namespace orvek
