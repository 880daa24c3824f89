// Families 54 and 55: two fixed props in the axe wielder's room. They take
// no damage and have no brain; each tick they test the axe head of the
// first family-17 work against their body, and when it touches they tell
// that work (its sparks light the room) and play their breaking motion once.
// The two differ only in the joint at the top of their body and their texts.
#include <cstring>

#include "enemies/en01_checks.h"
#include "enemies/en17_support.h"

namespace en54 {
namespace {

using en17::en17_report;
using orvek::NJS_VECTOR;

// top is the number of the joint at the upper end of the body. The strings are report texts, kept
// per prop so that a report shows which of the two failed.
struct Prop {
  std::int32_t top;
  const char* mode0;
  const char* move_type;
  const char* move_mode2;
  const char* damage_type;
  const char* damage_mode2;
  const char* top_joint;
  const char* base_joint;
  const char* axe;
  const char* frames;
};
constexpr Prop k54{5,
                   "gkEne54_Mode0",
                   "gkEne54_MoveType",
                   "gkEne54_MoveMode2",
                   "gkEne54_DamageType",
                   "gkEne54_DamageMode2",
                   "gkEne54:mlwP->owP[5].mtx",
                   "gkEne54:mlwP->owP[0].mtx",
                   "gkEne54:((O_WRK*)epp->exp2)->mlwP->owP[1]",
                   "gkEne54:mnwP[mtn_no].frm_num"};
constexpr Prop k55{12,
                   "gkEne55_Mode0",
                   "gkEne55_MoveType",
                   "gkEne55_MoveMode2",
                   "gkEne55_DamageType",
                   "gkEne55_DamageMode2",
                   "gkEne55:mlwP->owP[12].mtx",
                   "gkEne55:mlwP->owP[0].mtx",
                   "gkEne55:((O_WRK*)epp->exp2)->mlwP->owP[1]",
                   "gkEne55:mnwP[mtn_no].frm_num"};

// mode3 makes this run once per stay in the mode. mtn_add is cleared after the motion change so
// that zero is the step tick passes to gkSetMotion, whatever that call left there.
void stand(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 == 0) {
    gkEne01_ChangeMotion(w, 0, 0, 0);
    ++w->mode3;
    w->mtn_add = 0;
  }
}

void move(ORVEK_ENEMY_WORK* w, const Prop& p) {
  // An unexpected type or mode2 is only reported; tick still goes on to the motion, model and
  // body.
  if (w->type != 0) return en17_report(w, p.move_type);
  if (w->mode2 != 0) return en17_report(w, p.move_mode2);
  stand(w);
}

void breaking(ORVEK_ENEMY_WORK* w, const Prop& p) {
  if (w->type != 0) return en17_report(w, p.damage_type);
  if (w->mode2 != 0) return en17_report(w, p.damage_mode2);
  if (w->mode3 == 0) {
    // The depth in the room picks the motion: pz 19.9 plays motion 1, pz 20.0 plays motion 0.
    gkEne01_ChangeMotion(w, w->pz < 20.0f ? 1 : 0, 0, 0);
    w->mode3 = 1;
  }
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!frames) return en17_report(w, p.frames);
  // frm_no counts in 1/65536 of a frame. With 30 frames the test holds once frm_no reaches 29 *
  // 65536, the last frame, and the zero step then keeps the prop in its broken pose.
  if (frames(w, w->mtn_no) == w->frm_no / 65536 + 1) {
    w->mode3 = 2;
    w->mtn_add = 0;
  }
}

// Takes the translation of joint n from its matrix. On failure it reports the given text and
// leaves out as it was.
bool joint_at(ORVEK_ENEMY_WORK* w, std::int32_t n, NJS_VECTOR& out, const char* text) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  if (!matrix || !matrix(w, n, m)) {
    en17_report(w, text);
    return false;
  }
  out = {m[12], m[13], m[14]};
  return true;
}

void axe_test(ORVEK_ENEMY_WORK* w, const Prop& p) {
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  const auto at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  if (!count || !at) return;
  // At most 128 table entries are searched, and a negative or zero count searches none.
  const std::int32_t n = std::min(count(), 128);
  for (std::int32_t i = 0; i < n; ++i) {
    ORVEK_ENEMY_WORK* e = at(i);
    if (!e || e == w || e->id != 17) continue;
    NJS_VECTOR head{};
    if (!gkEne17_GetAxePoint(e, &head)) return en17_report(w, p.axe);
    const auto touch = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::sphere_hits_capsule);
    if (!touch) return en17_report(w, "npCollisionCheckSC");
    const NJS_VECTOR top{w->cap_p0[0], w->cap_p0[1], w->cap_p0[2]};
    const NJS_VECTOR bottom{w->cap_p1[0], w->cap_p1[1], w->cap_p1[2]};
    // The capsule is the one tick has just filled from the joints, so this must run after that
    // update.
    if (touch(&head, 4.0f, &top, &bottom, w->cap_r)) {
      gkEne17_SetLinkFlag(e);
      // Leaving mode0 1 stops further axe tests, so the link flag is set once per break. mode3
      // must be 0 here, or breaking would not start its motion next tick.
      w->mode0 = 3;
      w->mode1 = w->mode2 = w->mode3 = 0;
    }
    // Only the first family-17 work counts: the search ends here whether or not its axe touched.
    return;
  }
}

// The order matters: the mode step chooses motion and speed, gkSetMotion applies them, the model
// is computed, and only then are the joints read for the body. After init the rest of the tick
// runs with mode0 1, so the axe is already tested on the first tick.
void tick(ORVEK_ENEMY_WORK* w, const Prop& p) {
  if (!w) return;
  switch (w->mode0) {
    case 0:
      gkEne54_Init(w);
      break;
    case 1:
      move(w, p);
      break;
    case 3:
      breaking(w, p);
      break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        en17_report(w, "gkEne_Event(subpl_mv01_tbl)");
      break;
    default:
      en17_report(w, p.mode0);
      break;
  }
  if (const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion)) {
    // The end flag mirrors the result of each call. If the service is missing, the flag keeps its
    // last value.
    if (motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w))))
      w->flg |= en17::kMotionEnd;
    else
      w->flg &= ~en17::kMotionEnd;
  } else {
    en17_report(w, "gkSetMotion");
  }
  // Recorded damage is wiped and the hit flag dropped without touching hp, so hits never wear the
  // prop down.
  if (w->flg & en17::kHit) {
    std::memset(w->dam, 0, sizeof w->dam);
    w->flg &= ~en17::kHit;
  }
  const auto model = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!model) return en17_report(w, "gkCalcModel");
  model(w);
  NJS_VECTOR top{}, base{};
  // If either joint fails, the body keeps its previous values and the axe test is skipped for this
  // tick.
  if (!joint_at(w, p.top, top, p.top_joint) || !joint_at(w, 0, base, p.base_joint)) return;
  w->cap_p0[0] = top.x;
  w->cap_p0[1] = top.y;
  w->cap_p0[2] = top.z;
  // Both heights follow the top joint and replace the 20 from init: with py 2 and the joint at y
  // 17 they become 15.
  family_work::ar_h(*w) = top.y - w->py;
  family_work::car_h(*w) = top.y - w->py;
  w->cap_p1[0] = base.x;
  w->cap_p1[1] = base.y;
  w->cap_p1[2] = base.z;
  w->cap_r = 3.0f;
  if (w->mode0 == 1) axe_test(w, p);
}

}  // namespace
}  // namespace en54

void gkEne54(ORVEK_ENEMY_WORK* w) { en54::tick(w, en54::k54); }
void gkEne55(ORVEK_ENEMY_WORK* w) { en54::tick(w, en54::k55); }

// Serves both props, as tick calls it for either one. It cannot fail, so it always moves on to
// mode0 1.
void gkEne54_Init(ORVEK_ENEMY_WORK* w) {
  family_work::ar(*w) = 6.0f;
  w->family_196 = 0;
  w->stflg = 0;
  family_work::ar_h(*w) = 20.0f;
  w->family_204 = 0;
  w->car = 6.0f;
  family_work::car_h(*w) = 20.0f;
  w->hp = 250;
  std::memset(w->dam, 0, sizeof w->dam);
  w->mdflg |= 0x20;
  w->hokan_rate = 0;
  w->hokan_count = 0;
  w->mtn_no = 0;
  family_work::mtn_flg(*w) = 0;
  w->frm_no = 0;
  w->mtn_add = 0;
  family_work::mirror_tbl(*w) = nullptr;
  family_work::joint_list(*w)[0] = 0xFF;
  w->mode0 = 1;
  // mode3 at 0 lets stand start its motion on the next tick.
  w->mode1 = w->mode2 = w->mode3 = 0;
  // Sets bit 15, clears bit 1 and keeps the rest: 0x3 becomes 0x8001.
  w->flg = (w->flg | 0x8000u) & ~0x2u;
}
