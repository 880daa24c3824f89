// Enemy family 15's damage check: the combat tables, the weak spot that
// multiplies a hit, blood, poison marks and fire, the stagger a hit starts,
// the death and the end through the weak spot with its game flags.
#include <cmath>
#include <cstring>

#include "enemies/en15_support.h"
#include "enemies/enemy_registration.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "world/collision_primitives.h"

namespace en15 {
namespace {

// Turns a pending hit into lost hp, effects and a new state. gkEne15_CheckDamage passes the tables
// here to gkEne_CalcDamage, then reads the weapon kind, comb_flg and dmg, scales dmg for a
// weak-spot hit and subtracts it from hp. Blood, poison and fire come next, and the sign of hp
// then picks between a stagger, a death motion and the special ending through
// gkEne15_SetGameFlags. States are requested through mode0, mode1 and next_mtn, and kHit is
// cleared near the end so that one hit is not counted twice. The kind must pass the kWeaponKinds
// check before kReactionB is indexed.
constexpr std::int32_t kWeaponKinds = 21;

// Hit reaction A (comb_flg bit 0x1), by column: the stagger class and the
// blood kind (-1 none).
bool reacts_a(std::int32_t kind) {
  // These are exactly the kinds with a non-empty row in kDamage; the others take their blood from
  // kReactionB.
  switch (kind) {
    case 2: case 3: case 4: case 5: case 7: case 8: case 10: case 12: return true;
    default: return false;
  }
}
std::int32_t reaction_a(std::int32_t kind, std::int32_t column) { return reacts_a(kind) && column == 0 ? 1 : 0; }
// Kind 3 gives blood 1 in column 0, blood 0 in column 1 and -1 in column 2, where the caller falls
// back to kReactionB.
std::int32_t blood_a(std::int32_t kind, std::int32_t column) {
  if (!reacts_a(kind)) return -1;
  return column == 0 ? 1 : column == 1 ? 0 : -1;
}

// Hit reaction B: stagger class and blood kind by weapon kind.
struct ReactionB {
  // Stagger 0 means no stagger; classes 1 and 2 each have their own frame windows in
  // gkEne15_CheckDamage.
  std::int8_t stagger, blood;
};
// The position in the list is the weapon kind: kind 16 reads {1, 0}, kind 18 reads {2, 2}.
constexpr ReactionB kReactionB[kWeaponKinds] = {
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 2}, {2, 2}, {0, 0}, {0, 0}, {2, 1}, {0, 0},
    {2, 1}, {0, 1}, {2, 0}, {2, 0}, {2, 0}, {1, 0}, {1, 0}, {2, 2}, {0, 0}, {2, 2},
};

// The damage tables handed to gkEne_CalcDamage: one row per weapon kind,
// then the end words; and the object table of zeros.
struct DamageTable {
  ORVEK_COMBAT_WEAPON_ROW rows[kWeaponKinds];
  std::int32_t end[2];
};
// Rows are positional too. Only kinds 0 to 12 are written out; 13 to 20 are zeroed by aggregate
// initialisation, and the end words follow all 21 rows.
constexpr DamageTable kDamage = {{
                                     {},
                                     {},
                                     {40, {10, 0, 0}, 30, 0},
                                     {70, {10, 8, 0}, 60, 0},
                                     {70, {10, 8, 0}, 60, 0},
                                     {40, {10, 8, 0}, 30, 0},
                                     {},
                                     {70, {10, 8, 0}, 30, 0},
                                     {160, {10, 8, 0}, 40, 0},
                                     {},
                                     {80, {10, 8, 0}, 70, 0},
                                     {},
                                     {60, {10, 8, 0}, 60, 0},
                                 },
                                 {65535, 0}};
constexpr std::uint8_t kObjectTable[192] = {};

// The poison table: 24 rows by joint of 32 bytes.
struct PoisonRow {
  std::int32_t joint;
  // x0 and y0 are the centre of the mark, sx and sy the largest random shift to either side, and z
  // the depth whose sign the hit direction picks.
  float x0, y0, z, sx, sy;
  std::int32_t spare[2];
};
// gkEne15_SetPoison steps through the table as raw bytes, 32 per joint, so a change of layout has
// to fail here at compile time.
static_assert(sizeof(PoisonRow) == 32);
constexpr PoisonRow poison_row(std::int32_t j) {
  if (j == 0) return {0, 0, 0, 0, 0, 0, {0, 0}};
  // For joint 2 this spreads y over 2.0 plus or minus 5.0, that is from -3.0 to 7.0.
  if (j <= 3) return {j, 0, 2.0f, 1.8f, 2.0f, 5.0f, {0, 0}};
  if (j == 4) return {j, 0, 2.0f, 1.8f, 2.0f, 3.0f, {0, 0}};
  if (j <= 17) return {j, 0, 2.0f, 1.8f, 2.0f, 2.0f, {0, 0}};
  if (j == 18 || j == 21) return {j, 0, 0, 1.8f, 2.0f, 4.0f, {0, 0}};
  if (j == 19 || j == 22) return {j, 0, 2.0f, 1.0f, 1.0f, 4.0f, {0, 0}};
  return {j, 0, 2.0f, 1.0f, 1.0f, 3.0f, {0, 0}};
}
constexpr auto make_poison_table() {
  struct Table {
    PoisonRow rows[24];
  } t{};
  for (std::int32_t j = 0; j < 24; ++j) t.rows[j] = poison_row(j);
  return t;
}
constexpr auto kPoison = make_poison_table();

// Only requests the stagger: the motion number waits in next_mtn and mtn_no is not touched.
// Turning stops at once.
void stagger_with(ORVEK_ENEMY_WORK* w, std::uint8_t mode1, std::int16_t motion) {
  w->mode0 = 3;
  w->mode1 = mode1;
  family_work::turn_add(*w) = 0;
  ext(w)->next_mtn = motion;
}

bool in(std::int32_t f, std::int32_t a, std::int32_t b) { return a <= f && f <= b; }

// The fire at the capsule nearest to the hit.
void fire(ORVEK_ENEMY_WORK* w) {
  const NJS_VECTOR hit{w->dpx, w->dpy, w->dpz};
  float best = INFINITY;
  std::int32_t joint = -1;
  NJS_VECTOR point{};
  for (const auto& row : kCapsules) {
    // A zero in the third entry ends the capsule list.
    if (row[2] == 0) break;
    float ma[16], mb[16];
    if (!joint_matrix(w, row[0], ma) || !joint_matrix(w, row[1], mb)) return;
    NJS_VECTOR a{ma[12], ma[13], ma[14]}, b{mb[12], mb[13], mb[14]};
    // A capsule with one joint at both ends has no length, so its position comes from an offset
    // stored in tenths: an entry of 12 means 1.2 units in the joint's frame.
    if (row[0] == row[1]) {
      orvek::njCalcPoint(ma, NJS_VECTOR{row[3] / 10.0f, row[4] / 10.0f, row[5] / 10.0f}, a);
      b = a;
    }
    const NJS_VECTOR middle{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
    // Capsules are ranked by the distance to their middle, not to their surface; only the winner
    // gets the exact nearest point on its segment.
    const float d = std::hypot(middle.x - hit.x, middle.y - hit.y, middle.z - hit.z);
    if (d < best) {
      best = d;
      joint = row[0];
      point = orvek::nearest_on_segment(a, b, hit);
    }
  }
  if (joint < 0) return;
  float m[16];
  if (!joint_matrix(w, joint, m)) return;
  // A plain difference of world positions, not rotated into the joint's frame as the poison offset
  // is.
  const NJS_VECTOR offset{point.x - m[12], point.y - m[13], point.z - m[14]};
  const auto set_fire = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetFireEffect);
  if (!set_fire) return en15_report(w, "gkEne_SetFireEffect (en15)");
  set_fire(w, joint, &offset, 2.0f, 90);
}

// The inverse of the matrix's 3x3 rotation applied to v (row vectors); 0
// for a singular matrix.
orvek::NJS_VECTOR into_frame(const float* m, const orvek::NJS_VECTOR& v) {
  const float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // Written as a negated comparison so that a NaN determinant is rejected together with one near
  // zero.
  if (!(std::fabs(det) > 1e-12f)) return {};
  const float k = 1.0f / det;
  // v = l * R, so l = v * R^-1.
  const float inv[9] = {(e * i - f * h) * k, (c * h - b * i) * k, (b * f - c * e) * k,
                        (f * g - d * i) * k, (a * i - c * g) * k, (c * d - a * f) * k,
                        (d * h - e * g) * k, (b * g - a * h) * k, (a * e - b * d) * k};
  // With a pure scale of 2 the determinant is 8 and inv[0] is 4 / 8 = 0.5, so v = (2, 0, 0) comes
  // back as (1, 0, 0).
  return {v.x * inv[0] + v.y * inv[3] + v.z * inv[6], v.x * inv[1] + v.y * inv[4] + v.z * inv[7],
          v.x * inv[2] + v.y * inv[5] + v.z * inv[8]};
}

}  // namespace
}  // namespace en15


void gkEne15_CheckDamage(ORVEK_ENEMY_WORK* w) {
  using namespace en15;
  if (!w || !(w->flg & kHit) || !w->exp0) return;
  gkEne_CalcDamage(w, &kDamage, kObjectTable);
  const std::int32_t kind = w->wpnr_no;
  // A kind outside the tables (negative included) would read past them.
  if (kind < 0 || kind >= kWeaponKinds) return en15_report(w, "gkEne15 CheckDamage: wpnr_no ausserhalb der Tabellen");
  const std::uint32_t comb = family_work::comb_flg(*w);
  // A reference, so the weak-spot factors below also change the stored damage, not just a local
  // copy.
  std::int32_t& dmg = family_work::dmg(*w);
  bool special = false;
  // Bit 0x8 rules out both weak-spot cases; further down the same bit selects the second set of
  // stagger motions.
  if (!(comb & 0x8)) {
    if (kind == 2) {
      NJS_VECTOR spot{};
      if (gkEne15_GetJointPoint(w, 3, 0, 1.2f, -0.8f, &spot) &&
          std::hypot(spot.x - w->dpx, spot.y - w->dpy, spot.z - w->dpz) < 3.4f) {
        // Widened to 64 bits first, because twenty times a large dmg could overflow signed 32-bit
        // arithmetic. A dmg of 40 becomes 800.
        dmg = wrap(static_cast<std::int64_t>(dmg) * 20);
        special = true;
      }
    } else if (kind == 13 && family_work::hit_part(*w) == 0) {
      dmg = wrap(static_cast<std::int64_t>(dmg) * 5);
      special = true;
    }
  }
  // Only a negative result counts as dead: 100 hp minus 100 damage leaves 0 and the creature still
  // staggers.
  w->hp = wrap(static_cast<std::int64_t>(w->hp) - dmg);
  // Kind 16 without flg2 bit 0x4 leaves no blood or poison and starts no stagger; it can only hurt
  // and perhaps burn.
  const bool weak_flame = kind == 16 && !(w->flg2 & 0x4);
  // Bit 0x10 wins over 0x20. Kind 3 with comb 0x11 lands in column 0: blood 1 and a stagger; with
  // 0x21 it lands in column 1: blood 0 and no stagger.
  const std::int32_t column = comb & 0x10 ? 0 : comb & 0x20 ? 1 : 2;
  if (!special) {
    if (!weak_flame) {
      const std::int32_t a = blood_a(kind, column);
      if ((comb & 0x1) && a != -1)
        gkEne_SetHitBloodEffect(ORVEK_ENEMY_REF{w, 0, 0}, 0, a);
      else if (kReactionB[kind].blood != -1)
        gkEne_SetHitBloodEffect(ORVEK_ENEMY_REF{w, 0, 0}, 0, kReactionB[kind].blood);
      gkEne15_SetPoison(w, &kPoison);
    }
  } else if (w->hp >= 0) {
    gkEne_SetHitBloodEffect(ORVEK_ENEMY_REF{w, 0, 0}, 0, 1);
  }
  bool burns = kind == 18;
  if (kind == 16) {
    float u = 0;
    // The random number is drawn only when the flag is clear; a draw that fails counts as no fire.
    burns = (w->flg2 & 0x4) || (draw(w, u) && u < 0.3f);
  }
  if (burns) fire(w);
  if (w->hp >= 0) {
    // Holds back only the kReactionB staggers. A weak-spot hit or a comb bit 0x1 reaction
    // interrupts these states.
    const bool busy = w->mode0 == 2 || w->mode0 == 3 || (w->mode0 == 1 && w->mode1 == 4);
    const bool walking = w->mtn_no == 1;
    const std::int32_t f = whole_frame(w);
    const bool late = comb & 0x8;
    if (special) {
      stagger_with(w, 4, 10);
    } else if (comb & 0x1) {
      const std::int32_t r = reaction_a(kind, column);
      if (r == 1) stagger_with(w, late ? 1 : 0, late ? 7 : 6);
      if (r == 2) stagger_with(w, late ? 3 : 2, late ? 9 : 8);
    } else if (!busy && !weak_flame && w->ct1 == 0 && walking) {
      const std::int32_t cls = kReactionB[kind].stagger;
      // Each class needs the walk to be inside its window, both ends included: class 1 at frame 50
      // without bit 0x8 starts motion 6, while at frame 55 nothing starts.
      if (cls == 1 && !late && in(f, 47, 54)) stagger_with(w, 0, 6);
      if (cls == 1 && late && in(f, 21, 28)) stagger_with(w, 1, 7);
      if (cls == 2 && !late && in(f, 13, 24)) stagger_with(w, 2, 8);
      if (cls == 2 && late && in(f, 62, 73)) stagger_with(w, 3, 9);
    }
  } else if (w->mode0 != 4) {
    std::int32_t mode = 0;
    const auto game_mode = module_slot<GameMode>(8);
    if (!game_mode || !game_mode(&mode)) return en15_report(w, "sys->gm_mode (en15)");
    // Game mode 3 is tested before the weak spot, so there even a special kill ends in the death
    // motion, told apart by mode1 = 1.
    if (mode == 3) {
      w->mode0 = 4;
      w->mode1 = 1;
      family_work::turn_add(*w) = 0;
      ext(w)->next_mtn = 11;
    } else if (special) {
      // This ending queues no death motion; the creature is marked dead at once and the game flags
      // move on.
      w->flg |= kDead;
      if (const auto flag = module_slot<EventFlag>(11))
        flag(57, 1);
      else
        en15_report(w, "gkStFlg(sys->ev_flg) (en15)");
      gkEne15_SetGameFlags(w);
    } else {
      w->mode0 = 4;
      w->mode1 = 0;
      family_work::turn_add(*w) = 0;
      ext(w)->next_mtn = 11;
    }
  }
  w->flg &= ~kHit;
  orvek_enemy_end_frame(w);
}

// Does its work once: it needs bit 0x40 of word 0 and clears it first, so a second call returns
// early unless the bit has been set again.
void gkEne15_SetGameFlags(ORVEK_ENEMY_WORK* w) {
  using namespace en15;
  const auto word = module_slot<FlagWord>(9);
  if (!word) return en15_report(w, "sys->gm_flg/st_flg/pt_flg/ts_flg (en15)");
  const auto update = module_slot<FlagUpdate>(10);
  const auto change = [&](std::int32_t index, std::uint32_t set, std::uint32_t clear) {
    if (update)
      update(index, set, clear);
    else
      en15_report(w, kFlagsWriteText);
  };
  // Word 0 is gm_flg, 1 st_flg, 2 the world's pt_flg, 3 ts_flg.
  if (!(word(0) & 0x40)) return;
  change(0, 0, 0x40);
  // Word 0 is read afresh here; with bit 0x1000000 set, bit 0x80 is left as it is.
  if (!(word(0) & 0x1000000)) change(0, 0, 0x80);
  change(0, 0x800, 0);
  if (word(1) & 0x800000) {
    change(1, 0, 0x800000);
    change(0, 0, 0x80000);
    change(2, 0x1, 0);
  }
}

void gkEne15_SetPoison(ORVEK_ENEMY_WORK* w, const void* table) {
  using namespace en15;
  std::uint8_t& cooldown = orvek_en15_get_counters()[1];
  if (cooldown != 0) return;
  // Started before the checks below, so an attempt that fails further down also uses up the
  // cooldown.
  cooldown = 15;
  if (w->djnt_no < 0 || w->djnt_no > 23) return en15_report(w, "gkEne_SetPoison: owP[djnt_no] ausserhalb");
  float m[16];
  if (!joint_matrix(w, w->djnt_no, m)) return;
  NJS_VECTOR offset{};
  // Kinds 10 and 13, or a missing table, mark the real hit point, expressed in the joint's frame;
  // the others get a random spot from the joint's row.
  if (table && w->wpnr_no != 13 && w->wpnr_no != 10) {
    PoisonRow row;
    std::memcpy(&row, static_cast<const std::uint8_t*>(table) + 32 * w->djnt_no, sizeof row);
    float r1 = 0, r2 = 0;
    if (!draw(w, r1) || !draw(w, r2)) return;
    // 1 - 2r turns a draw between 0 and 1 into a factor between 1 and -1. On joint 4 a second draw
    // of 0.25 gives y = 2.0 + 3.0 * 0.5 = 3.5.
    offset.x = row.x0 + row.sx * (1.0f - 2.0f * r1);
    offset.y = row.y0 + row.sy * (1.0f - 2.0f * r2);
    const NJS_VECTOR dv{w->dvx, w->dvy, w->dvz};
    offset.z = gkEne_IsInFrontOfMatrix(&dv, m) ? row.z : -row.z;
    if (row.joint >= 0 && row.joint <= 23) w->djnt_no = row.joint;
  } else {
    offset = into_frame(m, NJS_VECTOR{w->dpx - m[12], w->dpy - m[13], w->dpz - m[14]});
  }
  std::int32_t way = 0;
  if (const auto weapon = orvek_shared_service(&ORVEK_ZONZON_SERVICES::weapon_status))
    way = weapon();
  else
    en15_report(w, "plp->way (en15)");
  const auto request = module_slot<EffectRequest>(12);
  const auto parameters = module_slot<EffectParameters>(13);
  if (!request || !parameters) return en15_report(w, "gkSetEffectTb (en15 SetPoison)");
  for (std::int32_t i = 0; i < 3; ++i) {
    // Entries not listed start at zero. Words 7 to 9 then receive the bit patterns of three
    // floats, which is why they are copied and not assigned.
    std::uint32_t words[12] = {1, 397, i == 0 ? 1u : 0u, 0, 0, 0, 0};
    const float scale[3] = {1.0f, 1.0f, 0.0f};
    std::memcpy(words + 7, scale, sizeof scale);
    words[10] = i == 2 ? 0x4000u : 0u;
    // The first effect takes the weapon's direction as it is, the other two the same direction
    // less 0x4000.
    words[11] = static_cast<std::uint32_t>(i == 0 ? way : s16(static_cast<std::int64_t>(way) - 0x4000));
    const std::int32_t slot = request(2031, words, &offset, w, w->djnt_no);
    // A refused request skips only its own parameters; the remaining effects are still tried.
    if (slot < 0) continue;
    std::uint32_t record[14] = {i == 0 ? 55u : i == 1 ? 95u : 87u, i == 0 ? 6u : 7u};
    if (i > 0) {
      const float drift[8] = {2.0f, -1.0f, 0.0f, -1.0f, 2.0f, 1.0f, 0.0f, 1.0f};
      // Eight floats from index 6 fill the 14-word record exactly to its end.
      std::memcpy(record + 6, drift, sizeof drift);
    }
    parameters(slot, w, record);
  }
}
