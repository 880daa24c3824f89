// Two worn children of the enemy-01 family: the bomb on the chest of an
// enemy of type 13 (id 36), which explodes once when a shot hits it, and the
// night scope on the head of an enemy of type 14 (id 37), whose two lenses
// light every frame.
#include <cmath>
#include <cstring>

#include "assets/angles.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_children.h"
#include "enemies/en01_effects.h"
#include "enemies/en01_subpart_support.h"

using namespace en01_sub;

const std::int16_t en01_bomb_hit_list[9] = {0, 0, 14, 0, 0, 0, 0, 0, 0};

namespace {

constexpr std::uint32_t kHittable = 0x20u;
constexpr std::uint32_t kHitNow = 0x4u;

void show(ORVEK_ENEMY_WORK* w, bool shown) {
  if (shown) {
    w->mdflg &= ~0x1u;
  } else {
    w->flg &= ~kHittable;
    w->mdflg |= 0x1u;
  }
}

void bomb_init(ORVEK_ENEMY_WORK* w) {
  w->stflg = 0;
  w->wall_r = w->wall_h = w->car = w->family_212 = 3.0f;
  w->hp = 1;
  std::memset(&w->dam[1], 0, sizeof w->dam - sizeof w->dam[0]);
  w->flg |= 0x8020u;
  w->cap_list = en01_bomb_hit_list;
  w->mode0 = 1;
  show(w, w->lkwkp->type == 13);
}

// The hit that sets the bomb off: a knife (row 2), a kick (row 10) and,
// unless the bomb allows it, row 17 leave it.
bool detonating_hit(const ORVEK_ENEMY_WORK* w) {
  if (w->mode3 != 0 || !(w->flg & kHitNow)) return false;
  if (w->wpnr_no == 2 || w->wpnr_no == 10) return false;
  return w->wpnr_no != 17 || (w->flg2 & 0x4u);
}

void explode(ORVEK_ENEMY_WORK* w) {
  float m[16];
  if (!read_joint(w, w, 0, m, kRootJointText)) return;
  NJS_VECTOR at = through(m, {0.0f, 0.0f, 2.0f});
  float g = 0.0f;
  if (!ground(w, g)) return;
  if (g > at.y) at.y = g + 1.0f;
  if (const auto blast = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::spawn_explosion))
    blast(&at);
  else
    report(w, "gkSetExplosion (weapon)");
  gkEne01_SePlay(w->lkwkp, 0x1348);
  w->mdflg |= 0x1u;
  w->flg &= ~kHittable;
  w->mode3 = 1;
}

// The capsule the weapon hit tests read: two points a unit above and below
// joint 0, radius 2.
void bomb_capsule(ORVEK_ENEMY_WORK* w) {
  float m[16];
  if (!read_joint(w, w, 0, m, kRootJointText)) return;
  const NJS_VECTOR a = through(m, {0.0f, 1.0f, 0.0f});
  const NJS_VECTOR b = through(m, {0.0f, -1.0f, 0.0f});
  std::memcpy(w->cap_p0, &a, sizeof w->cap_p0);
  std::memcpy(w->cap_p1, &b, sizeof w->cap_p1);
  w->cap_r = 2.0f;
}

// The angle of a matrix component pair, in angle units.
std::int32_t angle_of(float radians) { return orvek::radians_to_angle(radians); }

void lens_lights(ORVEK_ENEMY_WORK* w) {
  if ((w->mdflg & 0x1u) || (w->lkwkp->flg & 0x2u)) return;
  const auto matrix = en01_callback(&ORVEK_EN01_CALLBACKS::work_matrix);
  float m[16];
  if (!matrix || !matrix(w, m)) {
    report(w, "epw->mtx (en01sub:1979)");
    return;
  }
  const auto start = en01_callback(&ORVEK_EN01_CALLBACKS::gkSetEffectTb);
  if (!start) {
    report(w, "gkSetEffectTb (effect:436)");
    return;
  }
  static constexpr NJS_VECTOR kLenses[2] = {{0.3f, -0.5f, -1.1f}, {-0.3f, -0.5f, -1.1f}};
  for (const NJS_VECTOR& lens : kLenses) {
    const NJS_VECTOR at = through(m, lens);
    EN01_EFFECT_REQUEST r{};
    r.group = 1;
    r.id = 355;
    r.kind = 1;
    std::memcpy(r.position, &at, sizeof r.position);
    r.scale[0] = r.scale[1] = r.scale[2] = 0.18f;
    const std::int32_t slot = start(&r, &at, w, 0);
    if (slot == -1) {
      report(w, "eff[-1] (en01sub:1983 Bedingung immer wahr)");
      continue;
    }
    const auto write = en01_callback(&ORVEK_EN01_CALLBACKS::effect_slot_write2);
    if (!write) {
      report(w, "eff[eno] (effect)");
      continue;
    }
    // The lens keeps the scope's orientation for its one frame and belongs
    // to the scope's owner (the linked-owner word takes the owner's slot).
    EN01_EFFECT_FIELDS f{};
    f.angle[0] = angle_of(static_cast<float>(std::atan2(m[6], m[10])));
    f.angle[1] = angle_of(static_cast<float>(std::asin(-m[2])));
    f.angle_z = angle_of(static_cast<float>(std::atan2(m[1], m[0])));
    f.words[2] = 1;
    f.linked = static_cast<std::uint32_t>(w->lkwkp->slot);
    write(slot, 1824, &f);
  }
}

}  // namespace

void gkEne01Bom(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  ORVEK_ENEMY_WORK* owner = work->lkwkp;
  if (!owner) {
    report(work, "lkwkp NULL (en01sub:1773)");
    return;
  }
  follow_owner_hiding(work);
  if (owner->flg & 0x2u) work->flg &= ~kHittable;
  switch (work->mode0) {
    case 0: bomb_init(work); break;
    case 1:
      if (detonating_hit(work)) explode(work);
      break;
    default: report(work, "gkEne01Bom_Mode0[mode0] ausserhalb (en01sub:80)"); break;
  }
  work->flg &= ~kHitNow;
  calc_model(work);
  bomb_capsule(work);
}

void gkEne01Scope(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  ORVEK_ENEMY_WORK* owner = work->lkwkp;
  if (!owner) {
    report(work, "lkwkp NULL (en01sub:1903)");
    return;
  }
  follow_owner_hiding(work);
  switch (work->mode0) {
    case 0:
      work->stflg = 0;
      work->mode0 = 1;
      work->flg |= 0x8000u;
      if (owner->type == 14)
        work->mdflg &= ~0x1u;
      else
        work->mdflg |= 0x1u;
      break;
    case 1: break;
    default: report(work, "gkEne01Scope_Mode0[mode0] ausserhalb (en01sub:85)"); break;
  }
  calc_model(work);
  lens_lights(work);
}
