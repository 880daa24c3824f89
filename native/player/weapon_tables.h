#pragma once
// The weapon tables of the weapon code, by weapon number 0 to 22.
//
// Stand-in: the tables' values come with the weapon code. Until then every
// row of WpnTab is the all-zero default entry (no flag, nothing fires), the
// shared parameter block is zero, and the attachment lookup is reported as
// not built yet and finds no pair.
#include <cstdint>

#include "assets/vector.h"

namespace orvek {

inline constexpr std::int32_t kWeaponCount = 23;

struct WpnTabRow {
  std::uint8_t bytes[104];
};

extern const WpnTabRow WpnTab[kWeaponCount];

// The weapon code's shared parameter block, which its routines may change.
void* weapon_parameter_block();

// The muzzle point of the weapon's row (its three floats at byte 40), in the
// weapon joint's space. Throws "weapon outside WpnTab" for a weapon outside
// 0 to 22.
NJS_VECTOR wpn_tab_muzzle_point(std::int32_t weapon);

// The impact particle type of a weapon: its rows' gun-spark kind (the
// signed 16-bit cell at byte 94), kept here as constant data until the rows
// carry their values. Throws "weapon outside WpnTab" outside 0 to 22.
std::int16_t wpn_tab_particle_type(std::int32_t weapon);

// The attachment pair of a weapon; false above weapon 22 or when the pair is
// empty.
bool wpn_tab_attachment(std::int32_t weapon, std::uint32_t& first, std::uint32_t& second);

}  // namespace orvek
