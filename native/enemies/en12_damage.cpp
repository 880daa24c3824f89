// Family 12's damage of a hit, with its weapon combinations, and the marks a
// hit leaves: blood bursts and drops, flames and acid.
#include "enemies/en12.h"
#include "enemies/en12_support.h"

using orvek::NJS_VECTOR;
using en12::report;

// Sums the damage of one hit over all objects and leaves the total, the combo flag and the front
// or back flag in the work. On 0 none of these has been changed.
std::int32_t gkEne12_CalcDamage(ORVEK_ENEMY_WORK* w) {
  if (w->wpnr_no < 0 || w->wpnr_no > 20) {
    report(w, "gkEne_CalcDamage(en12): weapon");
    return 0;
  }
  const auto objects = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::object_count);
  const std::int32_t count = objects ? objects(w) : 0;
  if (count <= 0) {
    report(w, "gkEne_CalcDamage(en12): obj_num");
    return 0;
  }
  if (count >= 34) {
    report(w, "gkEne_CalcDamage(en12): CombJointTbl bounds");
    return 0;
  }
  const En12ComboRow& row = en12_combo_tbl[w->wpnr_no];
  std::uint32_t& flags = en12::dmg_flags(w);
  flags &= ~(en12::kCombo | en12::kFront | en12::kBack);
  std::int64_t total = 0;
  // Entry 0 is left out of the sum.
  for (std::int32_t i = 1; i < count; ++i) {
    const std::int32_t dam = w->dam[i];
    if (dam == 0) continue;
    // A change of weapon or a run-out timer starts the combination over. The timer is renewed for
    // each damaged entry, so one hit on several objects can raise the counter several times.
    if (w->wpnr_no != en12::last_weapon(w) || en12::combo_timer(w) == 0) {
      en12::last_weapon(w) = w->wpnr_no;
      en12::combo_count(w) = 0;
    }
    en12::combo_timer(w) = row.timer;
    std::int32_t& counter = en12::combo_count(w);
    if (flags & 0x10) counter = en12::wrap(std::int64_t{counter} + row.add10);
    if (flags & 0x20) counter = en12::wrap(std::int64_t{counter} + row.add20);
    if (flags & 0x40) counter = en12::wrap(std::int64_t{counter} + row.add40);
    // A threshold of 0 means the weapon has no combination. The bonus is a percentage with the
    // fraction dropped: damage 5 with bonus 30 adds 1 and counts 6.
    if (row.threshold != 0 && counter >= row.threshold) {
      flags |= en12::kCombo;
      // With kKeepCount the counter stays at or above the threshold, so following damage gets the
      // bonus too until the combination starts over.
      if (!(flags & en12::kKeepCount)) counter = 0;
      total += std::int64_t{dam} + std::int64_t{dam} * row.bonus / 100;
    } else {
      total += dam;
    }
  }
  en12::damage(w) = en12::wrap(total);
  NJS_VECTOR dir{};
  const NJS_VECTOR hit{w->dvx, w->dvy, w->dvz};
  // Undoing the facing puts the hit direction in the body's frame, where ahead is -z. A hit
  // travelling towards +z therefore meets the front; a zero direction counts as front.
  gkEne12_RotateY(&dir, &hit, -w->ay);
  flags |= dir.z >= 0 ? en12::kFront : en12::kBack;
  return 1;
}

bool gkEne12_HitPoint(NJS_VECTOR* out, ORVEK_ENEMY_WORK* w, std::int32_t row, std::int32_t flip) {
  if (row < 0 || row > 21) {
    report(w, "gkEne12_HitMark: table bounds");
    return false;
  }
  const En12HitPointRow& r = en12_hit_point_tbl[row];
  float p[3] = {r.centre[0], r.centre[1], r.centre[2]};
  // The box is mirrored to the other side in z unless the front flag is set, so the flags must be
  // settled before a call with flip 1.
  if (flip == 1 && !(en12::dmg_flags(w) & en12::kFront)) p[2] = -p[2];
  // Spreads the point evenly about the centre: extent 4 and a random 0.25 give 1 - 2, one unit
  // below it.
  for (int a = 0; a < 3; ++a) p[a] += r.extent[a] * en12::unit(w) - r.extent[a] / 2.0f;
  *out = {p[0], p[1], p[2]};
  return true;
}

void gkEne12_HitMark(ORVEK_ENEMY_WORK* w) {
  if (!en12::has_random(w)) {
    report(w, "rand(en12 HitMark)");
    return;
  }
  if (w->wpnr_no < 0 || w->wpnr_no > 20 || w->djnt_no < 0 || w->djnt_no > 21) {
    report(w, "gkEne12_HitMark: table bounds");
    return;
  }
  const En12WeaponRow& weapon = en12_weapon_tbl[w->wpnr_no];
  const En12HitPointRow& box = en12_hit_point_tbl[w->djnt_no];
  const std::uint32_t flags = en12::dmg_flags(w);
  // Bit 0x40 wins over 0x20 when both are set; with neither, the first column is used.
  const int v = (flags & 0x40) ? 2 : (flags & 0x20) ? 1 : 0;
  // A negative burst also rules out the blood drops, but not the fire and acid below.
  if (weapon.burst[v] >= 0) {
    const auto burst = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetBloodEffectBurst);
    if (!burst) {
      report(w, "gkEne_SetBloodEffectBurst(en12)");
      return;
    }
    NJS_VECTOR at{w->dpx, w->dpy, w->dpz};
    // These weapons mark the recorded hit position. The others get a random point in the struck
    // joint's box.
    const bool at_hit = w->wpnr_no == 10 || w->wpnr_no >= 13;
    if (!at_hit) gkEne12_HitPoint(&at, w, w->djnt_no, 1);
    burst(w, weapon.burst[v], w->djnt_no, &at, at_hit ? 1 : 0);
    if (w->type != 1 && weapon.blood[v] != 0) gkEne12_Blood(w, weapon.blood[v]);
  }
  if ((weapon.bits & 1) && box.no_fire == 0) {
    const auto fire = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetFireEffect);
    if (!fire) {
      report(w, "gkEne_SetFireEffect(en12 HitMark)");
      return;
    }
    // Four flames are scattered through the box, without the front or back mirroring. A random 0.5
    // gives size 0.75 and life 40.
    for (int i = 0; i < 4; ++i) {
      float p[3];
      for (int a = 0; a < 3; ++a) p[a] = box.centre[a] + (en12::unit(w) - 0.5f) * box.extent[a];
      const NJS_VECTOR at{p[0], p[1], p[2]};
      const float size = 0.5f + 0.5f * en12::unit(w);
      const std::int32_t life = 20 + static_cast<std::int32_t>(40.0f * en12::unit(w));
      fire(w, w->djnt_no, &at, size, life);
    }
  }
  if (weapon.bits & 2) {
    const auto acid = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetAcidEffect);
    if (!acid) {
      report(w, "gkEne_SetAcidEffect(en12 HitMark)");
      return;
    }
    NJS_VECTOR at{};
    // The row was checked at the top, so this cannot fail and leave the point at zero.
    gkEne12_HitPoint(&at, w, w->djnt_no, 0);
    acid(w, w->djnt_no, &at, 2.0f);
  }
}
