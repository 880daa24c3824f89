/*
 * Builds the weapon entries as compile-time constants and answers small questions about a single
 * entry. Each entry has two sources that share the weapon number as index: the behaviour columns
 * in kB and the positions written out in WpnTab, which row() joins. weapon_table_block() gathers
 * the pointers to these tables and to the effect and damage tables, so a combat work can carry
 * them all. The four lookups at the end check the weapon number before they index WpnTab; two
 * throw on a bad number and two answer false.
 */
#include "player/weapon_tables.h"

#include <stdexcept>

namespace orvek {

namespace {

struct Point {
  float x, y, z;
};

// The behaviour columns of one entry.
struct Behaviour {
  std::uint32_t flg;
  std::int32_t refire, next_frm;
  std::int16_t yak_frm;
  std::int16_t act_ct[3];
  // kB fills this struct by position, so the field order is binding. Growth and limit come before
  // range here, while WpnTabRow stores range first. Weapon 3's columns 2, 0.4, 4, 200 therefore
  // mean hit_rad 2, rad_grow 0.4, rad_max 4 and range 200.
  float hit_rad, rad_grow, rad_max, range, hokan_rate, eff_scl;
  std::int16_t mdl_no, spark;
  std::uint16_t se_no, se_no2;
  std::int8_t vib_no;
  std::uint8_t b101;
};

constexpr WpnTabRow row(const Behaviour& b, Point mzl, Point sub, Point yak, bool long_light = false) {
  // The empty braces zero the fields that get no assignment below, such as the two trailing bytes.
  WpnTabRow r{};
  r.flg = b.flg;
  r.one = 1;
  r.refire = b.refire;
  r.next_frm = b.next_frm;
  r.yak_frm = b.yak_frm;
  for (int i = 0; i < 3; ++i) r.act_ct[i] = b.act_ct[i];
  r.hit_rad = b.hit_rad;
  r.range = b.range;
  r.rad_grow = b.rad_grow;
  r.rad_max = b.rad_max;
  r.mzl_pos[0] = mzl.x, r.mzl_pos[1] = mzl.y, r.mzl_pos[2] = mzl.z;
  r.sub_pos[0] = sub.x, r.sub_pos[1] = sub.y, r.sub_pos[2] = sub.z;
  r.yak_pos[0] = yak.x, r.yak_pos[1] = yak.y, r.yak_pos[2] = yak.z;
  r.lgt_col[0] = 100;
  // The light values are not columns of kB but follow from long_light. Weapon 11 is the one entry
  // that passes true, which gives it 160 instead of 128 here and 30 instead of 20 in lgt_tim[1].
  r.lgt_col[1] = long_light ? 160 : 128;
  r.lgt_col[2] = long_light ? 160 : 128;
  r.lgt_col[3] = 128;
  r.lgt_tim[0] = 5;
  r.lgt_tim[1] = long_light ? 30 : 20;
  r.hokan_rate = b.hokan_rate;
  r.eff_scl = b.eff_scl;
  r.mdl_no = b.mdl_no;
  r.spark = b.spark;
  r.se_no = b.se_no;
  r.se_no2 = b.se_no2;
  r.vib_no = b.vib_no;
  r.b101 = b.b101;
  return r;
}

constexpr Point kZero{0, 0, 0};
constexpr Point kLauncherMuzzle{3.53f, 0, -3.69f}, kLauncherSub{4, 0, -4.1f};

//                 flg          refire next yak  act_ct        rad  grow  max  range hokan eff   mdl spark se   se2 vib +101
constexpr Behaviour kB[kWeaponCount] = {
    {0x00000000u, 1, 0, 1, {0, 0, 0}, 0, 0, 0, 0, 0.6f, 0, -1, 0, 0, 0, 0, 0},
    {0x00000000u, 1, 0, 1, {0, 0, 0}, 0, 0, 0, 0, 0.6f, 0, 19, 0, 0, 0, 0, 0},
    {0x44000100u, 1, 4, 13, {0, 0, 0}, 1, 0, 0, 0, 0.6f, 1, 12, 4, 0, 0, -1, 0},
    {0x10004086u, 1, 2, 1, {4, 15, 0}, 2, 0.4f, 4, 200, 0.6f, 1, 0, 4, 261, 0, 0, 0},
    {0x10004086u, 1, 2, 1, {4, 15, 0}, 2, 0.4f, 4, 200, 0.6f, 1.25f, 1, 4, 261, 0, 0, 0},
    {0x100042c6u, 2, 2, 1, {4, 15, 0}, 2, 0.4f, 4, 200, 0.6f, 1.25f, 3, 4, 261, 0, 0, 1},
    {0x90004014u, 1, 2, 1, {5, 24, 34}, 2, 0.2f, 1, 200, 0.6f, 1.5f, 4, 6, 261, 0, 2, 0},
    {0x10004804u, 1, 2, 1, {4, 15, 0}, 2, 0.4f, 4, 200, 0.6f, 1, 2, 4, 261, 0, 0, 0},
    {0x10004844u, 2, 1, 1, {0, 0, 0}, 2, 0.4f, 4, 200, 0.75f, 1.5f, 16, 5, 261, 0, 1, 3},
    {0x10004804u, 1, 2, 1, {4, 15, 0}, 2, 0.4f, 4, 200, 0.6f, 1, 0, 4, 261, 0, 0, 0},
    {0x20002108u, 1, 1, 1, {4, 0, 0}, 0.1f, 0, 0, 6, 0.6f, 1, 11, 0, 271, 0, 0, 0},
    {0x9b801004u, 1, 2, 21, {20, 13, 0}, 2, 0.3f, 40, 200, 0.6f, 0, 6, 0, 261, 265, 2, 0},
    {0x100000c4u, 3, 1, 1, {6, 29, 0}, 2, 0.4f, 4, 200, 0.75f, 1.5f, 7, 5, 261, 0, 1, 2},
    {0x100000acu, 1, 1, 1, {0, 4, 0}, 0.1f, 0, 0, 1000, 0.6f, 1.8f, 13, 5, 261, 0, 1, 0},
    {0x20000404u, 1, 1, 1, {6, 31, 0}, 2, 0, 0, 1, 0.6f, 3, 8, 0, 261, 0, 2, 0},
    {0x20000404u, 1, 1, 1, {6, 31, 0}, 2, 0, 0, 1, 0.6f, 3, 10, 0, 261, 0, 2, 0},
    {0x20000404u, 1, 1, 1, {6, 31, 0}, 2, 0, 0, 1, 0.6f, 3, 9, 0, 261, 0, 2, 0},
    {0x20000404u, 1, 1, 1, {6, 31, 0}, 2, 0, 0, 1, 0.6f, 3, 18, 0, 261, 0, 2, 0},
    {0x20000024u, 1, 1, 1, {0, 0, 0}, 4, 0, 0, 1, 0.6f, 3, 15, 0, 261, 0, 2, 0},
    {0x20002108u, 1, 1, 1, {4, 0, 0}, 0.1f, 0, 0, 6, 0.6f, 3, 17, 0, 271, 0, 0, 0},
    {0x23800005u, 1, 1, 1, {0, 0, 0}, 4, 0, 0, 1, 0.6f, 4, 14, 0, 261, 0, 2, 0},
    {0x10000040u, 3, 1, 1, {6, 29, 0}, 3, 0.5f, 5, 200, 0.75f, 1.5f, 7, 5, 0, 0, -1, 0},
    {0x10000004u, 1, 1, 1, {0, 0, 0}, 0.1f, 0, 0, 1000, 0.6f, 1.8f, 13, 5, 261, 0, -1, 0},
};

}  // namespace

// The position in this list is the weapon number, and so is the index into kB. A row moved or
// inserted in one list has to move in the other too, or a weapon gets another one's positions. The
// initialisers are constant expressions, so the table is ready before any run-time initialiser
// reads it.
const WpnTabRow WpnTab[kWeaponCount] = {
    row(kB[0], kZero, kZero, kZero),
    row(kB[1], {1.01f, 0, -0.67f}, kZero, kZero),
    row(kB[2], {2.7f, 0, -1.8f}, kZero, kZero),
    row(kB[3], {2.45f, 0, -0.65f}, {2.45f, 0, -0.65f}, {0.7f, 0, -1}),
    row(kB[4], {2.95f, 0, -0.81f}, {2.95f, 0, -0.81f}, {1.29f, 0, -0.81f}),
    row(kB[5], {3.17f, 0, -0.81f}, {3.17f, 0, -0.81f}, {1.29f, 0, -0.81f}),
    row(kB[6], {3.02f, 0, -0.86f}, {3.02f, 0, -0.86f}, {1, -0.2f, -0.5f}),
    row(kB[7], {2.67f, 0, -0.64f}, {2.67f, 0, -0.64f}, {1.42f, 0, -0.72f}),
    row(kB[8], {2.69f, 0, -0.84f}, {3.5f, 0, -0.84f}, {1.13f, 0.14f, -0.95f}),
    row(kB[9], {3.01f, 0, -0.65f}, {3.01f, 0, -0.65f}, {1.18f, 0.12f, -0.65f}),
    row(kB[10], {1, 0, -1}, kZero, kZero),
    row(kB[11], {6.9f, 0, -0.88f}, {6.85f, 0, -0.88f}, {2.45f, 0.08f, -1}, true),
    row(kB[12], {6.49f, 0, -0.88f}, {7.38f, 0, -0.88f}, {2.67f, 0.12f, -1.04f}),
    row(kB[13], {6.15f, 0, -6.16f}, {6.15f, 0, -6.16f}, {1.76f, 0, -1.77f}),
    row(kB[14], kLauncherMuzzle, kLauncherSub, kZero),
    row(kB[15], kLauncherMuzzle, kLauncherSub, kZero),
    row(kB[16], kLauncherMuzzle, kLauncherSub, kZero),
    row(kB[17], kLauncherMuzzle, kLauncherSub, kZero),
    row(kB[18], {4.26f, 0, -1.21f}, {4.26f, 0, -1.21f}, kZero),
    row(kB[19], {1, 0, -1}, kZero, kZero),
    row(kB[20], {4.9f, 0, -1.06f}, {-4, 0, -1.3f}, kZero),
    row(kB[21], {0, 2.2f, -11}, {0, 2.2f, -13}, {1, 1.5f, 1}),
    row(kB[22], {8.28f, 1.62f, -2.58f}, {8.28f, 1.62f, -2.58f}, {2.28f, 0.51f, -1.26f}),
};

// "dhmre" as 16-bit code units: the raise, the three aims and the straight shot.
const std::uint16_t PlMtnWpn[5] = {100, 104, 109, 114, 101};

// Frame after which the knife's cutting window opens; the weapon's yak_frm closes it. Both ends
// are exclusive: with yak_frm 13, the value 6 gives frames 7 to 12 and the value 4 gives frames 5
// to 12.
const std::int32_t KnfAtrTab[kKnfAtrCount] = {6, 4, 4, 4};

// Three angles per weapon in units of 65536 to the full turn, copied into exp0.angle by
// weapon_knife_tick. Values above 32768 act as negative turns: 61167 is -4369, about -24 degrees.
// There are 21 rows, so weapons 21 and 22 have none.
const std::int32_t WpnAngTab[kWpnAngCount][3] = {
    {0, 0, 0},    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
    {0, 0, 0},    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {4551, 1092, 0}, {0, 364, 0},
    {0, 364, 0},  {0, 61167, 0},   {0, 60439, 546}, {0, 60439, 546}, {0, 60439, 546}, {0, 60439, 546},
    {0, 0, 0},    {4551, 1092, 0}, {0, 0, 0},
};

WeaponTableBlock weapon_table_block() {
  // The initialiser is positional and must follow the member order of WeaponTableBlock. The effect
  // table is handed out as a writable pointer, so a change made through one block shows in all the
  // others.
  return {WpnTab, WpnEffTab, PlMtnWpn, KnfAtrTab, &EneDamNear, &EneDamMid, &EneDamFar, WpnAngTab};
}

NJS_VECTOR wpn_tab_muzzle_point(std::int32_t weapon) {
  if (weapon < 0 || weapon >= kWeaponCount) throw std::runtime_error("weapon outside WpnTab");
  const float* p = WpnTab[weapon].mzl_pos;
  return {p[0], p[1], p[2]};
}

std::int16_t wpn_tab_particle_type(std::int32_t weapon) {
  if (weapon < 0 || weapon >= kWeaponCount) throw std::runtime_error("weapon outside WpnTab");
  return WpnTab[weapon].spark;
}

bool wpn_tab_attachment(std::int32_t weapon, std::uint32_t& sound_set, std::uint32_t& sound) {
  // On false both outputs keep their old values. Weapons 0, 1, 2 and 21 end here because their
  // se_no is 0.
  if (weapon < 0 || weapon >= kWeaponCount || WpnTab[weapon].se_no == 0) return false;
  sound_set = static_cast<std::uint32_t>(static_cast<std::int32_t>(WpnTab[weapon].mdl_no));
  // The high byte is dropped: weapon 3 has se_no 261 (0x105) and mdl_no 0, which gives sound 5 in
  // set 0.
  sound = WpnTab[weapon].se_no & 0xFFu;
  return true;
}

bool wpn_tab_ai_usable(std::int32_t weapon, bool restricted) {
  if (weapon < 0 || weapon >= kWeaponCount) return false;
  const std::uint32_t flg = WpnTab[weapon].flg;
  // By the flags in kB, weapons 8, 12 and 21 pass in either case, and weapon 5, which has both the
  // rapid and the burst bit, passes only when restricted is false.
  return (flg & kWpnRapid) && (!(flg & kWpnBurst) || !restricted);
}

}  // namespace orvek
