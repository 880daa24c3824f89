#include "player/gun_fire.h"

#include <cstring>

#include "player/weapon_routines.h"

namespace orvek {

GunFireCall& last_gun_fire_call() {
  static GunFireCall call;
  return call;
}

void set_gun_fire_from_nodes(const void* table_block, const void* services, const void* sys,
                             const GunFireRecord* gun, std::int32_t weapon, std::int32_t joint, std::int32_t left,
                             std::int32_t yaw) {
  GunFireCall& call = last_gun_fire_call();
  const std::uint64_t count = call.count + 1;
  call = GunFireCall{};
  if (table_block) std::memcpy(call.table_block, table_block, sizeof call.table_block);
  if (services) std::memcpy(call.services, services, sizeof call.services);
  if (sys) std::memcpy(call.sys, sys, sizeof call.sys);
  call.has_gun = gun != nullptr;
  if (gun) call.gun = *gun;
  call.weapon = weapon;
  call.joint = joint;
  call.left = left;
  call.yaw = yaw;
  call.count = count;

  if (!gun || joint < 0 || joint > 63) {
    report_through(services, "gkSetGunFire owP[jno]");
    return;
  }
  report_through(services, "gkSetGunFire: not built yet");
}

}  // namespace orvek
