// Family 12's effects: blood drops on the floor, the acid spray from the
// mouth, burning puddles where its flame lands and the flames of its burning
// hand, with the effect code's entry into the hand.
#include "enemies/en12.h"
#include "enemies/en12_support.h"

using orvek::NJS_VECTOR;
using en12::report;

namespace {

// The calls for making an effect and then editing it: values the request cannot carry, such as
// timers and speed, are read into a view, changed and written back.
struct En12EffectSlots {
  en12::En12Effect start;
  en12::En12EffectGet get;
  en12::En12EffectSet set;
};

// The three effect slots, or false after the text naming the missing one.
bool en12_effect_slots(ORVEK_ENEMY_WORK* w, En12EffectSlots& s, const char* no_start, const char* no_view) {
  s.start = en12::module_slot<en12::En12Effect>(w, 8);
  s.get = en12::module_slot<en12::En12EffectGet>(w, 9);
  s.set = en12::module_slot<en12::En12EffectSet>(w, 10);
  if (!s.start) {
    report(w, no_start);
    return false;
  }
  if (!s.get || !s.set) {
    report(w, no_view);
    return false;
  }
  return true;
}

NJS_VECTOR en12_normalised(const NJS_VECTOR& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector is returned as it is, which avoids dividing by zero.
  if (length == 0.0f) return v;
  return {v.x / length, v.y / length, v.z / length};
}

// The burning hand's point (joint 9, half a unit up); false after its report.
bool en12_hand_point(ORVEK_ENEMY_WORK* w, NJS_VECTOR& out) {
  const auto point = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_point);
  if (!point) {
    report(w, "gkEne12_SetFireBintaEffect: hand point");
    return false;
  }
  const NJS_VECTOR up{0.0f, 0.5f, 0.0f};
  if (!point(w, 9, &up, &out)) {
    report(w, "gkEne12_SetFireBintaEffect: hand pose");
    return false;
  }
  return true;
}

// Starts one flame per table row, attached to the row's joint, and keeps its slot under the same
// index in fire so that en12_put_out_hand can find it.
void en12_light_hand(ORVEK_ENEMY_WORK* w, ORVEK_EN12_EXP* e, const En12EffectSlots& s) {
  for (std::size_t i = 0; i < std::size(en12_flame_tbl); ++i) {
    const En12FlameRow& row = en12_flame_tbl[i];
    ORVEK_EN12_EFFECT_REQUEST r = en12::effect_request(274, 1, 1, {}, row.size, row.size, 0);
    const NJS_VECTOR offset{row.offset[0], row.offset[1], row.offset[2]};
    const std::int32_t slot = s.start(&r, kEn12MaskLong, w, &offset, row.joint);
    // A failed start skips this flame only and leaves the entry's old number in place.
    if (slot < 0) continue;
    // Recorded before the view is read, so the flame can be put out even if that read fails.
    e->fire[i] = slot;
    ORVEK_EN12_EFFECT_VIEW view{};
    if (!s.get(slot, &view)) {
      report(w, "eff slot(en12 FireBinta)");
      return;
    }
    view.timer = row.life;
    view.timer2 = row.stage;
    s.set(slot, &view);
  }
}

// Puts the hand's flames out; their slots stay recorded.
void en12_put_out_hand(ORVEK_ENEMY_WORK* w, const ORVEK_EN12_EXP* e, const En12EffectSlots& s) {
  for (const std::int32_t slot : e->fire) {
    if (slot < 0) continue;
    ORVEK_EN12_EFFECT_VIEW view{};
    if (!s.get(slot, &view)) {
      report(w, "eff slot(en12 FireBinta)");
      continue;
    }
    // Only a live flame of the hand: the slot may hold another effect by now.
    if ((view.flg & 0x1) && view.id == 274) view.mode = 3;
    s.set(slot, &view);
  }
}

// Leaves three puffs between the hand's present point and the one stored by mode 3. They are not
// attached to the work, so they stay behind as the hand moves.
void en12_spray_hand(ORVEK_ENEMY_WORK* w, const ORVEK_EN12_EXP* e, const En12EffectSlots& s) {
  NJS_VECTOR h{};
  if (!en12_hand_point(w, h)) return;
  // A quarter of the way back: with the hand now at x 4 and before at 0, the step is -1 and the
  // puffs start at 4, 3 and 2.
  const NJS_VECTOR step{(e->hand[0] - h.x) / 4.0f, (e->hand[1] - h.y) / 4.0f, (e->hand[2] - h.z) / 4.0f};
  const NJS_VECTOR d = en12_normalised(step);
  ORVEK_EN12_EFFECT_REQUEST r = en12::effect_request(275, 1, 1, h, 0, 0, 0);
  for (int j = 0; j < 3; ++j) {
    r.size[0] = r.size[1] = en12_spray_base[j] + en12_spray_range[j] * en12::unit(w);
    const std::int32_t slot = s.start(&r, kEn12MaskLong, nullptr, nullptr, 0);
    if (slot >= 0) {
      ORVEK_EN12_EFFECT_VIEW view{};
      if (!s.get(slot, &view)) {
        report(w, "eff slot(en12 FireBinta)");
        return;
      }
      // All puffs drift towards the stored point at the same speed. A hand that has not moved
      // gives a zero direction, and so no drift.
      view.spd[0] = 0.3f * d.x, view.spd[1] = 0.3f * d.y, view.spd[2] = 0.3f * d.z;
      s.set(slot, &view);
    }
    // Advances even after a failed start, so the remaining puffs keep their places.
    if (j < 2) r.pos[0] += step.x, r.pos[1] += step.y, r.pos[2] += step.z;
  }
}

}  // namespace

// Scatters drops on the ground on the player's side of the body and links them to the ground
// effect from start-up, which is why a failed one ends the call.
void gkEne12_Blood(ORVEK_ENEMY_WORK* w, std::int32_t count) {
  ORVEK_EN12_EXP* e = en12::ext(w);
  if (e->eff == -2) {
    report(w, "gkEne12_Blood: exp1 = &eff[-1] (en12:1939)");
    return;
  }
  En12EffectSlots s{};
  if (!en12_effect_slots(w, s, "gkSetEffectTb(en12 Blood)", "eff owner(en12 Blood)")) return;
  en12::Player p{};
  if (!en12::read_player(w, p)) return;
  const std::int32_t b = en12::angle_to(w, p.px, p.pz);
  for (std::int32_t i = 0; i < count; ++i) {
    // Distance runs from 2 to 7 units.
    const float g = 2.0f + 5.0f * en12::unit(w);
    // A full turn is 65536, so 21845 is a third of it: the drops fall within 60 degrees either
    // side of the player's direction, and a random 0.5 gives that direction exactly.
    const std::int32_t d = b - 10922 + static_cast<std::int32_t>(21845.0f * en12::unit(w));
    // Subtracted because facing is (-sin, -cos). The small lift puts the drop just above the
    // body's ground height.
    const NJS_VECTOR at{w->px - g * en12::sin_a(d), w->py + 0.01f, w->pz - g * en12::cos_a(d)};
    const float m = 0.2f + 0.8f * en12::unit(w);
    const ORVEK_EN12_EFFECT_REQUEST r = en12::effect_request(265, 1, 1, at, m, 1.0f, m);
    const std::int32_t slot = s.start(&r, kEn12MaskShort, nullptr, nullptr, 0);
    if (slot < 0) continue;
    ORVEK_EN12_EFFECT_VIEW view{};
    if (!s.get(slot, &view)) {
      report(w, "eff slot(en12 Blood)");
      return;
    }
    view.dir[0] = 0.0f;
    view.dir[1] = 1.0f;
    view.link = e->eff;
    view.timer = 60;
    s.set(slot, &view);
  }
}

// Starts up to four drops at joint 5 for one call, each with its own size, pitch and head start.
void gkEne12_Acid(ORVEK_ENEMY_WORK* w) {
  En12EffectSlots s{};
  if (!en12_effect_slots(w, s, "gkSetEffectTb(en12 Acid)", "eff owner(en12 Acid)")) return;
  const auto texture = en12::module_slot<en12::En12EffectTexture>(w, 11);
  if (!texture) {
    report(w, "mdl[2].texP(en12 Acid)");
    return;
  }
  NJS_VECTOR mouth{};
  if (!gkEne12_GetJointPos(w, 5, &mouth)) return;
  for (int i = 0; i < 4; ++i) {
    const float size = 1.0f - en12::unit(w);
    const ORVEK_EN12_EFFECT_REQUEST r = en12::effect_request(256, 1, 3, mouth, size, size, size);
    const std::int32_t slot = s.start(&r, kEn12MaskShort, nullptr, nullptr, 0);
    if (slot < 0) continue;
    ORVEK_EN12_EFFECT_VIEW view{};
    if (!s.get(slot, &view)) {
      report(w, "eff slot(en12 Acid)");
      return;
    }
    view.flg2 |= 0x20u;
    view.texture = 0;
    view.param = 0.4f;
    // Out of the mouth along the facing, a little up, spread in pitch.
    const NJS_VECTOR ahead{-3.5f * en12::sin_a(w->ay), 0.15f, -3.5f * en12::cos_a(w->ay)};
    float m[16];
    orvek::matrix_unit(m);
    // At most 910 of 65536 units, about 5 degrees.
    orvek::matrix_rotate_x(m, static_cast<std::int32_t>(910.0f * en12::unit(w)));
    NJS_VECTOR v{};
    orvek::transform_vector(m, ahead, v);
    view.spd[0] = v.x, view.spd[1] = v.y, view.spd[2] = v.z;
    // Moves the drop on by a random part of its first step, so the four do not leave as one clump:
    // 0.5 of a step of 3.5 starts it 1.75 further out.
    const float u = en12::unit(w);
    view.pos[0] += u * v.x, view.pos[1] += u * v.y, view.pos[2] += u * v.z;
    texture(slot, w, 2);
    s.set(slot, &view);
  }
}

// Casts a line from the burning hand to the target and lays a puddle on the surface it meets,
// tilted to fit.
void gkEne12_FlameLiquid(ORVEK_ENEMY_WORK* w, const NJS_VECTOR* target, float life) {
  ORVEK_EN12_EXP* e = en12::ext(w);
  if (e->eff == -2) {
    report(w, "gkEne12_FlameLiquid: exp1 = &eff[-1] (en12:1815)");
    return;
  }
  const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!line) {
    report(w, "gkCollisionCheckLine2(en12 FlameLiquid)");
    return;
  }
  En12EffectSlots s{};
  if (!en12_effect_slots(w, s, "gkSetEffectTb(en12 FlameLiquid)", "eff owner(en12 FlameLiquid)")) return;
  NJS_VECTOR hand{};
  if (!gkEne12_GetJointPos(w, 9, &hand)) return;
  // A copy, because the line check replaces the end point with the point it hit and the caller's
  // target must stay as it was.
  NJS_VECTOR at = *target, normal{};
  // Meeting no surface is a normal result: no puddle and no report.
  if (!line(2, &hand, &at, &normal, 0x4400, -1, nullptr, nullptr)) return;
  const NJS_VECTOR n = en12_normalised(normal);
  // Lifted 0.2 along the normal, so the puddle lies off the surface on a slope or wall as well.
  at = {at.x + 0.2f * n.x, at.y + 0.2f * n.y, at.z + 0.2f * n.z};
  const float m = 0.2f + 0.8f * en12::unit(w);
  const ORVEK_EN12_EFFECT_REQUEST r = en12::effect_request(265, 1, 1, at, m, 1.0f, m);
  const std::int32_t slot = s.start(&r, kEn12MaskShort, nullptr, nullptr, 0);
  if (slot < 0) return;
  ORVEK_EN12_EFFECT_VIEW view{};
  if (!s.get(slot, &view)) {
    report(w, "eff slot(en12 FlameLiquid)");
    return;
  }
  view.dir[0] = n.x, view.dir[1] = n.y, view.dir[2] = n.z;
  view.link = e->eff;
  // The tilt from upright, in units of 65536 to a turn: a level floor with n.y 1 gives 0, a wall
  // with n.y 0 about 16384. Rounding can take n.y just past 1, where acos has no result, hence the
  // clamp.
  view.ax = orvek::saturate_cast<std::int32_t>(std::acos(std::clamp(n.y, -1.0f, 1.0f)) * 10430.381f);
  view.ay = gkEne_GetVectorAngle(n.x, n.z);
  view.timer = orvek::saturate_cast<std::int32_t>(life);
  s.set(slot, &view);
}

// Mode 0 lights the hand, 1 puts it out, 2 sprays along its path and 3 stores its point. Other
// modes do nothing. The work must already have its record.
void gkEne12_SetFireBintaEffect(ORVEK_ENEMY_WORK* w, std::int32_t mode) {
  ORVEK_EN12_EXP* e = en12::ext(w);
  // Handled before the slot checks, since storing the point needs no effect service and the tick
  // asks for it every time.
  if (mode == 3) {
    NJS_VECTOR h{};
    if (!en12_hand_point(w, h)) return;
    e->hand[0] = h.x, e->hand[1] = h.y, e->hand[2] = h.z;
    return;
  }
  if (mode < 0 || mode > 2) return;
  En12EffectSlots s{};
  s.get = en12::module_slot<en12::En12EffectGet>(w, 9);
  s.set = en12::module_slot<en12::En12EffectSet>(w, 10);
  if (!s.get || !s.set) {
    report(w, "eff owner(en12 FireBinta)");
    return;
  }
  // Needs only the view calls, so the flames can be put out even when no effect can be started.
  if (mode == 1) {
    en12_put_out_hand(w, e, s);
    return;
  }
  s.start = en12::module_slot<en12::En12Effect>(w, 8);
  if (!s.start) {
    report(w, "gkSetEffectTb(en12 FireBinta)");
    return;
  }
  if (mode == 0)
    en12_light_hand(w, e, s);
  else
    en12_spray_hand(w, e, s);
}

void orvek_en12_set_fire_binta_effect(ORVEK_ENEMY_WORK* w, std::int32_t mode) {
  if (!w) return;
  // Effect code can call this outside the family's tick, which is where a record is otherwise
  // made, so it is checked here before the inner routine reads it.
  if (!w->exp0) {
    report(w, "gkEne12_SetFireBintaEffect: exp0 fehlt");
    return;
  }
  gkEne12_SetFireBintaEffect(w, mode);
}
