#include "player/weapon_tables.h"

#include <cstring>
#include <stdexcept>

#include "bridge/report_sink.h"

namespace orvek {

const WpnTabRow WpnTab[kWeaponCount] = {};

void* weapon_parameter_block() {
  static std::uint8_t block[kWeaponCount * 160] = {};
  return block;
}

NJS_VECTOR wpn_tab_muzzle_point(std::int32_t weapon) {
  if (weapon < 0 || weapon >= kWeaponCount) throw std::runtime_error("weapon outside WpnTab");
  constexpr std::size_t kMuzzlePoint = 40;
  float point[3];
  std::memcpy(point, WpnTab[weapon].bytes + kMuzzlePoint, sizeof point);
  return {point[0], point[1], point[2]};
}

std::int16_t wpn_tab_particle_type(std::int32_t weapon) {
  static constexpr std::int16_t kSparkKind[kWeaponCount] = {0, 0, 4, 4, 4, 4, 6, 4, 5, 4, 0, 0,
                                                            5, 5, 0, 0, 0, 0, 0, 0, 0, 5, 5};
  if (weapon < 0 || weapon >= kWeaponCount) throw std::runtime_error("weapon outside WpnTab");
  return kSparkKind[weapon];
}

bool wpn_tab_attachment(std::int32_t, std::uint32_t&, std::uint32_t&) {
  report_to_sink("wpn_tab_attachment: not built yet");
  return false;
}

}  // namespace orvek
