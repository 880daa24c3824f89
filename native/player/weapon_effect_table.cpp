// WpnEffTab: per weapon the muzzle flash, the second flash, the shot effect
// (a gun's smoke puff, a launcher's projectile) and the case, each as the
// first 40 bytes of an effect request. The routines overwrite positions,
// angles and some parameters in place before they hand a record on, so the
// table is one mutable global; reset_weapon_effect_table puts it back.
#include <bit>

#include "player/weapon_tables.h"

namespace orvek {

namespace {

// Builds the ten 32-bit words of one record. Words 3 to 5 start at zero, and the scales sit in
// words 6 to 8 as float bit patterns: 1.0f is stored as 0x3f800000, so a reader must cast the bits
// back instead of converting the number. The angles take the last word.
constexpr WpnEffRecord record(std::uint32_t flags, std::uint32_t id_type, std::uint32_t params, float sx, float sy,
                              float sz, std::uint32_t angles = 0) {
  return {{flags, id_type, params, 0, 0, 0, std::bit_cast<std::uint32_t>(sx), std::bit_cast<std::uint32_t>(sy),
           std::bit_cast<std::uint32_t>(sz), angles}};
}
// Same scale on all three axes; the angles keep their default of zero.
constexpr WpnEffRecord record(std::uint32_t flags, std::uint32_t id_type, std::uint32_t params, float s) {
  return record(flags, id_type, params, s, s, s);
}

// An absent record: all zero with scale 1, 1, 1.
constexpr WpnEffRecord kNone = record(0, 0, 0, 1.0f);

// These named records are shared between rows, so changing one changes each weapon that uses it:
// kRifleSecond and kRifleCase, for example, serve rows 12, 13 and 22.
constexpr WpnEffRecord kPistolSecond = record(0x4100001, 0x2, 0x3, 2.0f);
constexpr WpnEffRecord kPistolSmoke = record(0x4100001, 0x20002, 0x80000, 0.8f, 0.8f, -0.5f);
constexpr WpnEffRecord kPistolCase = record(0x1, 0x0, 0x0, 1.0f);
constexpr WpnEffRecord kRifleSecond = record(0x4100001, 0x60002, 0x10002, 2.5f);
constexpr WpnEffRecord kRifleCase = record(0x1, 0x20000, 0x0, 1.0f, 1.0f, 1.5f);
constexpr WpnEffRecord kLauncherFlash = record(0x1001, 0x50003, 0x2, 3.4f, 4.5f, 4.5f);

// Rows 3, 4, 5, 7 and 9 come from here and differ only in the scale of the muzzle flash, 1.8 or
// 2.0.
constexpr WpnEffRow pistol(float flash_scale) {
  return {{record(0x1001, 0x3, 0x2, flash_scale), kPistolSecond, kPistolSmoke, kPistolCase}};
}

// Each row holds muzzle flash, second flash, shot effect and case, in that order. The table is
// constant, so edits made to WpnEffTab do not reach it and a reset can copy from it.
constexpr WpnEffRow kInitial[kWeaponCount] = {
    {{kNone, kNone, kNone, kNone}},
    {{record(0x1, 0x20009, 0x0, 0.5f), kNone, kNone, kNone}},
    {{kNone, kNone, kNone, kNone}},
    pistol(1.8f),
    pistol(2.0f),
    pistol(2.0f),
    {{record(0x1001, 0x3, 0x2, 3.0f), record(0x4100001, 0x2, 0x4, 2.0f), kNone, kNone}},
    pistol(1.8f),
    {{record(0x81, 0x20003, 0x3, 2.0f), record(0x4100001, 0x60002, 0x10002, 1.8f),
      record(0x4100001, 0x30002, 0x20000, 1.0f, 1.0f, 0.0f), record(0x1, 0x10000, 0x0, 1.0f)}},
    pistol(1.8f),
    {{kNone, kNone, record(0x40001, 0xd, 0x0, 1.0f), kNone}},
    {{record(0x1001, 0x30003, 0x4, 1.0f), record(0x4100001, 0x40002, 0x3000a, 3.0f),
      record(0x4100081, 0x30002, 0xb0003, 1.0f, 1.0f, 0.0f), record(0x1, 0x0, 0x10000, 1.0f)}},
    {{record(0x81, 0x10003, 0x3, 3.0f), kRifleSecond, record(0x4100001, 0x30002, 0x20000, 1.0f, 1.0f, 0.0f),
      kRifleCase}},
    {{record(0x1001, 0x3, 0x2, 3.0f), kRifleSecond, kNone, kRifleCase}},
    {{kLauncherFlash, kNone, record(0x4100001, 0x82, 0x0, 1.0f), kNone}},
    {{kLauncherFlash, kNone, record(0x4100001, 0x10082, 0x0, 1.0f), kNone}},
    {{kLauncherFlash, kNone, record(0x4100001, 0x20082, 0x0, 1.0f), kNone}},
    {{kLauncherFlash, kNone, record(0x4100001, 0x30082, 0x0, 1.0f), kNone}},
    {{kNone, kNone, record(0x4100001, 0x40082, 0x0, 2.0f), kNone}},
    {{kNone, kNone, record(0x40001, 0xd, 0x10000, 1.0f), kNone}},
    {{record(0x1001, 0x50003, 0x2, 4.5f, 6.0f, 6.0f), record(0x0, 0x30084, 0x0, 3.0f),
      record(0x4100001, 0x60082, 0x0, 1.0f), kNone}},
    {{record(0x81, 0xe5, 0x3, 4.0f, 4.0f, 4.0f, 0x80000000u), record(0x4100001, 0x2, 0x0, 2.5f), kNone,
      record(0x1, 0x30000, 0x0, 1.5f, 1.5f, 2.0f)}},
    {{record(0x1001, 0x3, 0x2, 3.0f), kRifleSecond, kNone, kRifleCase}},
};

}  // namespace

// An array cannot be initialised from another array, so the rows are copied one by one. Raising
// kWeaponCount needs a new entry here as well as in kInitial.
WpnEffRow WpnEffTab[kWeaponCount] = {
    kInitial[0],  kInitial[1],  kInitial[2],  kInitial[3],  kInitial[4],  kInitial[5],
    kInitial[6],  kInitial[7],  kInitial[8],  kInitial[9],  kInitial[10], kInitial[11],
    kInitial[12], kInitial[13], kInitial[14], kInitial[15], kInitial[16], kInitial[17],
    kInitial[18], kInitial[19], kInitial[20], kInitial[21], kInitial[22],
};

// Copies whole rows back in place. The array does not move, so a pointer to a row stays valid but
// sees the starting values again.
void reset_weapon_effect_table() {
  for (std::int32_t i = 0; i < kWeaponCount; ++i) WpnEffTab[i] = kInitial[i];
}

}  // namespace orvek
