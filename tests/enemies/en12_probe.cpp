/*
 * Writes family-12 data as JSON text on standard output, piece by piece, with the commas and
 * brackets placed by hand. For the table dump, en12_list and en12_rows do the formatting. The
 * effect run builds an En12Rig, calls the routines one after another and prints what the rig
 * recorded after each. The rig carries its state from one routine to the next, namely the random
 * numbers, the line-check answer and the effect slot counter, so moving a call can change the
 * output of the calls after it.
 */
#include "en12_probe.h"

#include <iostream>

#include "en12_rig.h"
#include "enemies/en12.h"

namespace {

using enemy_test::En12Rig;
using orvek::NJS_VECTOR;

// The unary plus promotes one-byte integers to int, so a byte of 65 prints as 65 and not as the
// letter A. An n of 0 gives an empty pair of brackets.
template <typename T>
void en12_list(const T* values, std::size_t n) {
  std::cout << '[';
  for (std::size_t i = 0; i < n; ++i) std::cout << (i ? ", " : "") << +values[i];
  std::cout << ']';
}

// Begins with a comma, so the object must already hold a member. The callback prints one whole
// element, its own brackets included.
template <typename Row, typename F>
void en12_rows(const char* name, const Row* rows, std::size_t n, F row) {
  std::cout << ",\n\"" << name << "\": [";
  for (std::size_t i = 0; i < n; ++i) {
    std::cout << (i ? ", " : "");
    row(rows[i]);
  }
  std::cout << ']';
}

void en12_tables() {
  // Nine significant digits are enough to read any float back to the same value.
  std::cout.precision(9);
  std::cout << "{\"brain_front\": ";
  en12_list(en12_brain_front, 16);
  std::cout << ",\n\"brain_side\": ";
  en12_list(en12_brain_side, 16);
  std::cout << ",\n\"cooldown\": ";
  en12_list(en12_cooldown, 4);
  // Rows are flattened without field names, so a reader goes by position: here 0 to 2 are burst, 3
  // to 5 blood and 6 bits. Reordering the array changes the output format.
  en12_rows("weapons", en12_weapon_tbl, 21, [](const En12WeaponRow& r) {
    const std::int32_t v[7] = {r.burst[0], r.burst[1], r.burst[2], r.blood[0], r.blood[1], r.blood[2], r.bits};
    en12_list(v, 7);
  });
  en12_rows("combos", en12_combo_tbl, 21, [](const En12ComboRow& r) {
    const std::int32_t v[6] = {r.threshold, r.add10, r.add20, r.add40, r.timer, r.bonus};
    en12_list(v, 6);
  });
  en12_rows("hit_points", en12_hit_point_tbl, 22, [](const En12HitPointRow& r) {
    // The integer field is cast so that one float array can hold the row; a value of 1 still
    // prints as 1, without a decimal point.
    const float v[7] = {static_cast<float>(r.no_fire), r.centre[0], r.centre[1], r.centre[2],
                        r.extent[0],                   r.extent[1], r.extent[2]};
    en12_list(v, 7);
  });
  std::cout << ",\n\"shape_weights\": [";
  // Sampled from a function rather than copied from a table, with both ends included, which gives
  // 61 numbers.
  for (std::int32_t f = 0; f <= 60; ++f) std::cout << (f ? ", " : "") << en12_shape_weight(f);
  std::cout << ']';
  en12_rows("flames", en12_flame_tbl, 16, [](const En12FlameRow& r) {
    const float v[7] = {static_cast<float>(r.joint), r.offset[0], r.offset[1], r.offset[2], r.size,
                        static_cast<float>(r.life), static_cast<float>(r.stage)};
    en12_list(v, 7);
  });
  std::cout << ",\n\"spray\": [";
  en12_list(en12_spray_base, 3);
  std::cout << ", ";
  en12_list(en12_spray_range, 3);
  std::cout << ']';
  en12_rows("grab_offsets", en12_grab_offset, 2, [](const NJS_VECTOR& v) {
    const float p[3] = {v.x, v.y, v.z};
    en12_list(p, 3);
  });
  en12_rows("burns", en12_burn_tbl, kEn12BurnRows, [](const En12BurnRow& r) {
    const float v[7] = {static_cast<float>(r.joint), r.offset[0], r.offset[1], r.offset[2], r.size,
                        static_cast<float>(r.life), static_cast<float>(r.key)};
    en12_list(v, 7);
  });
  std::cout << ",\n\"swap\": ";
  en12_list(en12_swap_tbl, 22);
  std::cout << ",\n\"joints\": ";
  en12_list(en12_joint_list, 8);
  std::cout << ",\n\"parts\": ";
  en12_list(en12_part_tbl, 24);
  std::cout << ",\n\"foot_a\": ";
  en12_list(en12_foot_a, 7);
  std::cout << ",\n\"foot_b\": ";
  en12_list(en12_foot_b, 7);
  std::cout << ",\n\"shadow\": ";
  en12_list(en12_shadow_nodes, 8);
  std::cout << "}\n";
}

// Prints the requests and views a run left, then forgets them.
void en12_print_requests(En12Rig& r, const char* name, bool first) {
  std::cout << (first ? "" : ",\n") << '"' << name << "\": [";
  for (std::size_t i = 0; i < r.requests.size(); ++i) {
    const enemy_test::En12Request& q = r.requests[i];
    const ORVEK_EN12_EFFECT_REQUEST& e = q.request;
    // Recovers the slot each request was given. The requests left are the latest ones, so with
    // next_effect at 14 and three requests they hold slots 11, 12 and 13. This holds only while no
    // request is refused, because a refused one is recorded without using up a slot.
    const std::int32_t slot = r.next_effect - static_cast<std::int32_t>(r.requests.size()) + static_cast<std::int32_t>(i);
    const ORVEK_EN12_EFFECT_VIEW& v = r.views[slot];
    std::cout << (i ? ", " : "") << "{\"id\": " << e.id << ", \"count\": " << e.count << ", \"mask\": " << q.mask
              << ", \"pos\": ";
    en12_list(e.pos, 3);
    std::cout << ", \"size\": ";
    en12_list(e.size, 3);
    // The owner prints as 1 or 0 because an address would differ between runs.
    std::cout << ", \"owned\": " << (q.owner ? 1 : 0) << ", \"joint\": " << q.joint << ", \"view_pos\": ";
    en12_list(v.pos, 3);
    std::cout << ", \"spd\": ";
    en12_list(v.spd, 3);
    std::cout << ", \"dir\": ";
    en12_list(v.dir, 3);
    std::cout << ", \"timer\": " << v.timer << ", \"timer2\": " << v.timer2 << ", \"link\": " << v.link
              << ", \"ax\": " << v.ax << ", \"ay\": " << v.ay << ", \"flg2\": " << v.flg2 << ", \"param\": " << v.param
              << '}';
  }
  std::cout << ']';
  r.requests.clear();
}

// The effect routines of one work at (3, 0, -2) facing 0x1234, with the
// player at (10, 0, -30) and the generator's numbers read from the rest of
// the command's line.
void en12_effects(std::istream& in) {
  En12Rig r;
  gkEne12(r.w);  // the init: the ground effect is slot 10
  // Drops the init's requests from the output, but next_effect is not wound back, so later slots
  // follow on from the init's.
  r.requests.clear();
  r.w->px = 3.0f, r.w->pz = -2.0f, r.w->ay = 0x1234;
  r.d.player.px = 10.0f, r.d.player.pz = -30.0f;
  r.d.work_joints.assign(22, NJS_VECTOR{3.0f, 12.0f, -2.0f});
  r.hand = {4.0f, 10.0f, -3.0f};
  // Extraction skips line breaks, so the stream must hold this command's line alone, or numbers
  // from later lines would be taken too.
  std::int32_t number = 0;
  while (in >> number) r.d.randoms.push_back(number);
  std::cout.precision(9);
  std::cout << '{';
  gkEne12_Blood(r.w, 3);
  en12_print_requests(r, "blood", true);
  gkEne12_Acid(r.w);
  en12_print_requests(r, "acid", false);
  // From here on each line check hits, for the hand and the spray as well as the puddle; blood and
  // acid ran with it missing. The normal is deliberately passed on at its length of about 2.24,
  // not as a unit vector.
  r.line_hit = true;
  r.line_point = {5.0f, 0.5f, -15.0f};
  r.line_normal = {0.0f, 2.0f, 1.0f};
  const NJS_VECTOR target{6.0f, -1.0f, -20.0f};
  gkEne12_FlameLiquid(r.w, &target, 41.5f);
  en12_print_requests(r, "puddle", false);
  gkEne12_SetFireBintaEffect(r.w, 0);
  en12_print_requests(r, "hand", false);
  // Set between the two calls, so that only the second one starts from this position.
  r.exp().hand[0] = 8.0f, r.exp().hand[1] = 14.0f, r.exp().hand[2] = -7.0f;
  gkEne12_SetFireBintaEffect(r.w, 2);
  en12_print_requests(r, "spray", false);
  std::cout << ",\n\"left\": " << r.d.randoms.size() << "}\n";
}

}  // namespace

bool en12_probe_run(const std::string& op, std::istream& in) {
  if (op == "tables12") {
    en12_tables();
  } else if (op == "effects12") {
    en12_effects(in);
  } else {
    // An unknown op prints nothing and leaves the input unread.
    return false;
  }
  return true;
}
