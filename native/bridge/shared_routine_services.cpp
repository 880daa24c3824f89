// The entries that hand a service call on to a shared enemy routine where the
// slot's arguments differ from the routine's: a work wrapped into an owner
// reference, a type cut to its low byte, an angle cut to 16 bits, a copy of
// a point the routine may change.
#include "bridge/current_world.h"
#include "bridge/service_entries.h"
#include "enemies/en03.h"
#include "enemies/zonzon.h"

namespace orvek {

std::int32_t gkEne03_collision_entry(ORVEK_ENEMY_WORK* work) { return gkEne03_Collision(work, nullptr); }

void blood_burst_entry(ORVEK_ENEMY_WORK* work, std::int32_t type, std::int32_t joint, const NJS_VECTOR* point,
                       std::int32_t local) {
  gkEne_SetBloodEffectBurst(ORVEK_ENEMY_REF{work, 0, 0}, type, joint, point, local);
}

void set_blood_entry(ORVEK_ENEMY_WORK* work, std::int32_t type, const void* joint_table) {
  gkEne_SetBlood(work, static_cast<std::uint8_t>(type), joint_table);
}

void set_blood2_copy_entry(ORVEK_ENEMY_WORK* work, std::int32_t type, const NJS_VECTOR* position,
                           std::int32_t angle) {
  NJS_VECTOR copy = position ? *position : NJS_VECTOR{};
  gkEne_SetBlood2(work, static_cast<std::uint8_t>(type), position ? &copy : nullptr,
                  static_cast<std::int16_t>(angle));
}

void set_blood2_entry(ORVEK_ENEMY_WORK* work, std::int32_t type, NJS_VECTOR* position, std::int32_t angle) {
  gkEne_SetBlood2(work, static_cast<std::uint8_t>(type), position, static_cast<std::int16_t>(angle));
}

void set_blood_player_entry(std::int32_t type, const void* joint_table) {
  gkEne_SetBloodPlayer(static_cast<std::uint8_t>(type), joint_table);
}

void set_blood2_player_entry(std::int32_t type, NJS_VECTOR* position, std::int32_t angle) {
  gkEne_SetBlood2Player(static_cast<std::uint8_t>(type), position, static_cast<std::int16_t>(angle));
}

void hit_player_joint_entry(const NJS_VECTOR* point) {
  gkEne_HitPlayerJoint(ORVEK_ENEMY_REF{nullptr, 1, 0}, point);
}

}  // namespace orvek
