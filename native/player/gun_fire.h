#pragma once
// The world's gun fire entry into the weapon code: the effects of one shot
// fired from a joint whose world matrix the caller knows (a scripted event's
// gun fire).
#include <cstdint>

namespace orvek {

// The firing gun: its action and aim flags, its light slot and the world
// matrix of the firing joint.
struct GunFireRecord {
  std::uint32_t act_flg = 0;   // 0x40000000: the player's gun
  std::uint32_t aim_flg = 0;
  std::int32_t lgt_no = 0;
  float matrix[16] = {};
};

// table_block: the 64-byte table block; services: the 30-slot function table
// (slot 0 the context, slot 1 the reporter); sys: the 96-byte system view;
// gun: the firing gun or null. A missing gun or a joint outside 0..63 is
// reported as "gkSetGunFire owP[jno]" through the reporter slot.
//
// Stand-in: the weapon code's gun fire routine is not in the program yet.
// The call is kept (last_gun_fire_call) and reported as not built yet
// through the reporter slot; no effect starts.
void set_gun_fire_from_nodes(const void* table_block, const void* services, const void* sys,
                             const GunFireRecord* gun, std::int32_t weapon, std::int32_t joint, std::int32_t left,
                             std::int32_t yaw);

// Copies of what the last call received, and how many calls there were.
struct GunFireCall {
  std::uint8_t table_block[64] = {};
  std::uint8_t services[240] = {};
  std::uint8_t sys[96] = {};
  bool has_gun = false;
  GunFireRecord gun;
  std::int32_t weapon = 0, joint = 0, left = 0, yaw = 0;
  std::uint64_t count = 0;
};
GunFireCall& last_gun_fire_call();

}  // namespace orvek
