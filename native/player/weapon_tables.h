#pragma once
// The weapon code's tables, by weapon number 0 to 22: the weapon table
// WpnTab, the weapon effect table WpnEffTab (the one table the routines
// change while they run), the weapon motion list PlMtnWpn, the knife timing
// KnfAtrTab, the pose correction WpnAngTab and the three enemy damage tables
// EneDamNear, EneDamMid and EneDamFar. Weapons are known only by number.
//
// Every combat work starts with the table block, the eight table pointers
// in the order below, so that a routine that indexes a table can report a
// missing one instead of failing.
#include <array>
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"

namespace orvek {

inline constexpr std::int32_t kWeaponCount = 23;

// flg bits of a WpnTab entry.
inline constexpr std::uint32_t kWpnStraightOnly = 0x1;
inline constexpr std::uint32_t kWpnKick = 0x2;
inline constexpr std::uint32_t kWpnLight = 0x4;
inline constexpr std::uint32_t kWpnCapsuleList = 0x8;
inline constexpr std::uint32_t kWpnRevolver = 0x10;
inline constexpr std::uint32_t kWpnScoped = 0x20;
inline constexpr std::uint32_t kWpnRapid = 0x40;
inline constexpr std::uint32_t kWpnMagazine = 0x80;
inline constexpr std::uint32_t kWpnQuiet = 0x100;
inline constexpr std::uint32_t kWpnBurst = 0x200;
inline constexpr std::uint32_t kWpnPump = 0x400;
inline constexpr std::uint32_t kWpnTwoHanded = 0x800;
inline constexpr std::uint32_t kWpnSlide = 0x1000;
inline constexpr std::uint32_t kWpnReloadSound = 0x2000;
inline constexpr std::uint32_t kWpnLowUpShot = 0x4000;
inline constexpr std::uint32_t kWpnWaterSplash = 0x800000;
inline constexpr std::uint32_t kWpnBigSplash = 0x1000000;
inline constexpr std::uint32_t kWpnPushBack = 0x2000000;
inline constexpr std::uint32_t kWpnUpperBody = 0x4000000;
inline constexpr std::uint32_t kWpnFeetFixed = 0x8000000;
inline constexpr std::uint32_t kWpnHitscan = 0x10000000;
inline constexpr std::uint32_t kWpnLauncher = 0x20000000;
inline constexpr std::uint32_t kWpnMelee = 0x40000000;
inline constexpr std::uint32_t kWpnPiercing = 0x80000000;

// One WpnTab entry, 104 bytes.
struct WpnTabRow {
  std::uint32_t flg;        // 0: behaviour bits above
  std::uint32_t one;        // 4: 1 in every entry, not read
  std::int32_t refire;      // 8: ticks between rapid shots
  std::int32_t next_frm;    // 12: frames before the end at which the next command is taken
  std::int16_t yak_frm;     // 16: case frame; for the knife the end of its cutting window
  std::int16_t act_ct[3];   // 18: action frames by ply_id
  float hit_rad;            // 24
  float range;              // 28
  float rad_grow;           // 32
  float rad_max;            // 36
  float mzl_pos[3];         // 40: muzzle point in the weapon joint's space
  float sub_pos[3];         // 52: second effect point
  float yak_pos[3];         // 64: case ejection point
  std::uint8_t lgt_col[4];  // 76: light range value, then red, green, blue (each / 40)
  std::int16_t lgt_tim[2];  // 80
  float hokan_rate;         // 84
  float eff_scl;            // 88
  std::int16_t mdl_no;      // 92: weapon model number (the weapon's sound set)
  std::int16_t spark;       // 94: gun-spark kind, the variant is spark - 4
  std::uint16_t se_no;      // 96: firing sound
  std::uint16_t se_no2;     // 98
  std::int8_t vib_no;       // 100: vibration pattern, negative none
  std::uint8_t b101;        // 101: not read
  std::uint8_t zero[2];     // 102
};
static_assert(sizeof(WpnTabRow) == 104);
static_assert(offsetof(WpnTabRow, hit_rad) == 24 && offsetof(WpnTabRow, mzl_pos) == 40);
static_assert(offsetof(WpnTabRow, lgt_col) == 76 && offsetof(WpnTabRow, hokan_rate) == 84);
static_assert(offsetof(WpnTabRow, mdl_no) == 92 && offsetof(WpnTabRow, se_no) == 96);
static_assert(offsetof(WpnTabRow, vib_no) == 100);

// One WpnEffTab entry: four 40-byte effect records (muzzle flash, second
// flash, shot effect, case), each ten words in the layout of the first 40
// bytes of ORVEK_CB_EFFECT.
inline constexpr std::size_t kEffFlash = 0, kEffSecond = 1, kEffShot = 2, kEffCase = 3;
struct WpnEffRecord {
  std::uint32_t words[10];
};
struct WpnEffRow {
  WpnEffRecord record[4];
};
static_assert(sizeof(WpnEffRow) == 160);

// The enemy damage tables: row the enemy's id (0 to 30), column the weapon
// (0 to 21).
inline constexpr std::int32_t kDamageRows = 31;
inline constexpr std::int32_t kDamageColumns = 22;
using EneDamTable = std::array<std::array<std::int16_t, kDamageColumns>, kDamageRows>;
static_assert(sizeof(EneDamTable) == kDamageRows * kDamageColumns * 2);

inline constexpr std::int32_t kWpnAngCount = 21;
inline constexpr std::int32_t kKnfAtrCount = 4;

extern const WpnTabRow WpnTab[kWeaponCount];
// Mutable, shared by every combat work for the whole run: the routines
// write positions, angles and parameters into it before handing a record on.
extern WpnEffRow WpnEffTab[kWeaponCount];
extern const std::uint16_t PlMtnWpn[5];  // raise, aim straight, up, down, fire straight
extern const std::int32_t KnfAtrTab[kKnfAtrCount];
extern const EneDamTable EneDamNear;
extern const EneDamTable EneDamMid;
extern const EneDamTable EneDamFar;
extern const std::int32_t WpnAngTab[kWpnAngCount][3];

// Puts WpnEffTab back to its values at program start (tests; a new run).
void reset_weapon_effect_table();

// The eight table pointers at the head of every combat work, in this order.
struct WeaponTableBlock {
  const WpnTabRow* wpn_tab = nullptr;
  WpnEffRow* wpn_eff_tab = nullptr;
  const std::uint16_t* pl_mtn_wpn = nullptr;
  const std::int32_t* knf_atr_tab = nullptr;
  const EneDamTable* ene_dam_near = nullptr;
  const EneDamTable* ene_dam_mid = nullptr;
  const EneDamTable* ene_dam_far = nullptr;
  const std::int32_t (*wpn_ang_tab)[3] = nullptr;
};
static_assert(sizeof(WeaponTableBlock) == 64);

// The block with all eight tables.
WeaponTableBlock weapon_table_block();

// The muzzle point of the weapon's entry, in the weapon joint's space.
// Throws "weapon outside WpnTab" for a weapon outside 0 to 22.
NJS_VECTOR wpn_tab_muzzle_point(std::int32_t weapon);

// The impact particle type of a weapon: its entry's gun-spark kind. Throws
// "weapon outside WpnTab" outside 0 to 22.
std::int16_t wpn_tab_particle_type(std::int32_t weapon);

// The weapon's sound pair: false above weapon 22 or when the entry's se_no
// is 0; otherwise the sound set mdl_no and the low byte of se_no.
bool wpn_tab_attachment(std::int32_t weapon, std::uint32_t& sound_set, std::uint32_t& sound);

// Whether the player's auto-fight may use the weapon: below 23, a rapid
// weapon, and not a burst weapon while restricted.
bool wpn_tab_ai_usable(std::int32_t weapon, bool restricted);

}  // namespace orvek
