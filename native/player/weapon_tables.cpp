#include "player/weapon_tables.h"

#include "bridge/report_sink.h"

namespace orvek {

const WpnTabRow WpnTab[kWeaponCount] = {};

void* weapon_parameter_block() {
  static std::uint8_t block[kWeaponCount * 160] = {};
  return block;
}

bool wpn_tab_attachment(std::int32_t, std::uint32_t&, std::uint32_t&) {
  report_to_sink("wpn_tab_attachment: not built yet");
  return false;
}

}  // namespace orvek
