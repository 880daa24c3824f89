/*
 * Turns one command word into text on standard output. The table command walks the family's
 * constant arrays and writes them as JSON, sharing two small list printers. The two scripted
 * commands each build a rig, run its init tick, then set the player's place by formula before
 * every call into the family, so that a run gives the same lines each time. Init has to come
 * first, because the extension block read through `r.e()` is made there.
 */
#include "en04_probe.h"

#include <cmath>
#include <iostream>

#include "en04_rig.h"
#include "enemies/en04.h"

namespace {

using enemy_test::En04Rig;

// The unary plus promotes byte-sized values to int, so a `std::uint8_t` of 65 prints as 65 and not
// as the letter A. Floats pass through it unchanged.
template <typename T>
void en04_list(const T* values, std::size_t n) {
  std::cout << '[';
  for (std::size_t i = 0; i < n; ++i) std::cout << (i ? ", " : "") << +values[i];
  std::cout << ']';
}

// Writes its own leading comma and newline, so it must follow an earlier member of the object. The
// pairs of a row are flattened behind its motion number: motion 3 with pairs {1, 2} and {4, 5}
// becomes [3, 1, 2, 4, 5].
void en04_events(const char* name, const en04::EventRow* rows, std::size_t n) {
  std::cout << ",\n\"" << name << "\": [";
  for (std::size_t i = 0; i < n; ++i) {
    std::cout << (i ? ", " : "") << '[' << rows[i].motion;
    for (const auto& pair : rows[i].pairs) std::cout << ", " << pair[0] << ", " << pair[1];
    std::cout << ']';
  }
  std::cout << ']';
}

void en04_tables() {
  using namespace en04;
  // Nine significant digits are enough to bring any 32-bit float back to the same value when the
  // text is parsed.
  std::cout.precision(9);
  std::cout << "{\"hit_points\": ";
  en04_list(orvek_en04_get_data()->hp_tbl, 32);
  std::cout << ",\n\"weapons\": [";
  for (std::size_t i = 0; i < std::size(kWeaponDamage); ++i) {
    const WeaponRow& r = kWeaponDamage[i];
    const std::uint8_t v[5] = {r.effects, r.normal_type, r.alive_blood, r.strong_type, r.strong_blood};
    std::cout << (i ? ", " : "");
    en04_list(v, 5);
  }
  std::cout << "],\n\"hit_joints\": [";
  for (std::size_t i = 0; i < std::size(kHitJoints); ++i) {
    const JointRow& r = kHitJoints[i];
    const float v[7] = {r.offset[0], r.offset[1], r.offset[2], r.spread[0], r.spread[1], r.param[0], r.param[1]};
    std::cout << (i ? ", " : "") << '[' << r.joint << ", ";
    en04_list(v, 7);
    std::cout << ']';
  }
  std::cout << "],\n\"blood_pool\": [";
  en04_list(kBloodPool.values, 12);
  std::cout << ", ";
  en04_list(kBloodPool.words, 4);
  std::cout << "],\n\"shadow_nodes\": ";
  en04_list(kShadowNodes, 6);
  std::cout << ",\n\"part_table\": [";
  for (int i = 0; i < 16; ++i) {
    std::cout << (i ? ", " : "");
    en04_list(kPartTable[i], 3);
  }
  std::cout << "],\n\"node_order\": ";
  en04_list(kNodeOrder, 20);
  std::cout << ",\n\"node_bytes\": ";
  en04_list(kNodeBytes, 8);
  en04_events("sounds", kSoundEvents, std::size(kSoundEvents));
  en04_events("vibrations", kVibrationEvents, std::size(kVibrationEvents));
  std::cout << ",\n\"shake\": [";
  for (int i = 0; i < 10; ++i) {
    const float v[3] = {kShakeTable[i].y, kShakeTable[i].distance, kShakeTable[i].unused};
    std::cout << (i ? ", " : "");
    en04_list(v, 3);
  }
  std::cout << "],\n\"stair_angles\": ";
  en04_list(kStairAngles, 4);
  std::cout << ",\n\"player_motion_base\": ";
  en04_list(kPlayerMotionBase, 4);
  std::cout << "}\n";
}

// 64 ticks of sight: the player walks a circle of radius 30 around the work
// (facing -z) at 37 degrees a tick, and a wall of a changing attribute lies
// between them on some ticks.
void en04_sight() {
  En04Rig r;
  r.init(0);
  r.w->ay = 0x1000;
  for (int t = 0; t < 64; ++t) {
    const double a = t * 0.6457718232379019;  // 37 degrees
    r.d.player.px = static_cast<float>(30.0 * std::sin(a));
    r.d.player.pz = static_cast<float>(-30.0 * std::cos(a));
    static constexpr std::uint8_t kAttributes[] = {1, 2, 3, 4, 5, 0};
    // Ticks 1, 4, 7, 10, 13 and 16 get a wall with attributes 1, 2, 3, 4, 5 and 0, and tick 19
    // starts again at 1. The attribute 0 at tick 16 still comes with `wall_between` set, unlike
    // the ticks without a wall.
    const bool wall = t % 3 == 1;
    r.e()->wall_between = wall ? 1 : 0;
    r.e()->wall_attr = wall ? kAttributes[(t / 3) % 6] : 0;
    gkEne04_Sight(r.w);
    std::cout << t << ' ' << r.w->ay << ' ' << r.d.player.px << ' ' << r.d.player.pz << ' ' << r.e()->wall_between
              << ' ' << +r.e()->wall_attr << ' ' << +r.e()->sight << '\n';
  }
}

// 40 ticks of a searching work (its head follows the player) while the
// player circles it at radius 25, 9 degrees a tick.
void en04_head() {
  En04Rig r;
  r.init(0);
  r.w->mode1 = 0;
  r.w->mode2 = 6;
  r.w->mode3 = 0;
  for (int t = 0; t < 40; ++t) {
    const double a = t * 0.15707963267948966;  // 9 degrees
    r.d.player.px = static_cast<float>(25.0 * std::sin(a));
    r.d.player.pz = static_cast<float>(-25.0 * std::cos(a));
    // The rig only appends to this list, so without the clear each line would repeat the angles of
    // the earlier ticks.
    r.angles.clear();
    gkEne04(r.w);
    std::cout << t << ' ' << r.w->px << ' ' << r.w->pz << ' ' << r.w->ay << ' ' << r.d.player.px << ' '
              << r.d.player.pz;
    for (const auto& set : r.angles)
      if (set[0] >= 2 && set[0] <= 4) std::cout << ' ' << set[0] << ':' << set[2];
    std::cout << ' ' << r.e()->head << '\n';
  }
}

}  // namespace

bool en04_probe_run(const std::string& op, std::istream&) {
  if (op == "tables04") {
    en04_tables();
  } else if (op == "sight04") {
    en04_sight();
  } else if (op == "head04") {
    en04_head();
  } else {
    return false;
  }
  return true;
}
