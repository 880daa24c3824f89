// Family 17's linked parts: the arm that holds the axe, with the axe trail
// it keeps every tick, and the second part; and the two calls the props
// make into the family.
#include <array>
#include <cstring>

#include "enemies/en17_support.h"


namespace en17 {
namespace {

// The six Bernstein weights of the degree-5 curve at t.
constexpr std::array<float, 6> trail_weights(float t) {
  const float s = 1.0f - t;
  return {s * s * s * s * s,       5.0f * t * s * s * s * s, 10.0f * t * t * s * s * s,
          10.0f * t * t * t * s * s, 5.0f * t * t * t * t * s, t * t * t * t * t};
}

void trail_point(const float (*p)[3], const std::array<float, 6>& b, float* out) {
  for (int axis = 0; axis < 3; ++axis) {
    float v = 0;
    for (int k = 0; k < 6; ++k) v += b[k] * p[k][axis];
    out[axis] = v;
  }
}

// The weights of curve points 1 to 19 (t = 0.05 i): the same every tick,
// so they are worked out once, for both curves.
constexpr std::array<std::array<float, 6>, 20> kCurveWeights = [] {
  std::array<std::array<float, 6>, 20> w{};
  for (int i = 1; i < 20; ++i) w[i] = trail_weights(0.05f * static_cast<float>(i));
  return w;
}();

// The history moves on by one point, the newest first, and the curve
// through it is drawn again.
void refresh(float (*history)[3], float (*curve)[3], const NJS_VECTOR& newest) {
  std::memmove(history[1], history[0], 5 * sizeof history[0]);
  history[0][0] = newest.x;
  history[0][1] = newest.y;
  history[0][2] = newest.z;
  std::memcpy(curve[0], history[0], sizeof curve[0]);
  for (int i = 1; i < 20; ++i) trail_point(history, kCurveWeights[i], curve[i]);
}

}  // namespace
}  // namespace en17

void gkEne17_TrailPoint(const float (*p)[3], float t, float* out) { en17::trail_point(p, en17::trail_weights(t), out); }

void gkEne17_AxsCheck(ORVEK_ENEMY_WORK* a) {
  using namespace en17;
  ORVEK_ENEMY_WORK* parent = a ? a->lkwkp : nullptr;
  if (!a || !parent || !parent->exp1) return en17_report(a, "gkEne17_AxsCheck: epw->lkwkp/exp1 NULL (en17sub.c:138)");
  float m[16];
  if (!joint_matrix(a, a, 1, m)) return;
  ORVEK_EN17_TRAIL* t = trail(parent);
  refresh(t->tip_history, t->tip_curve, through(m, 0, 0, -19.5f));
  refresh(t->handle_history, t->handle_curve, {m[12], m[13], m[14]});
}

void gkEne17LArm(ORVEK_ENEMY_WORK* a) {
  using namespace en17;
  if (!a) return;
  ORVEK_ENEMY_WORK* parent = a->lkwkp;
  if (!parent) return en17_report(a, "gkEne17LArm: lkwkp NULL (en17sub.c:28)");
  if (a->mode0 == 0) {
    a->flg |= 0x8000;
    a->mdflg |= 0x20;
    a->stflg = 0;
    if (parent->exp1) std::memset(parent->exp1, 0, sizeof(ORVEK_EN17_TRAIL));
    a->mode0 = 1;
  }
  const auto model = orvek_work_service(a, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!model) return en17_report(a, "gkCalcModel (en17sub.c:31)");
  model(a);
  if (!(parent->flg & 0x80000000u) || (parent->flg & 0x40000000u)) gkEne17_AxsCheck(a);
  const auto hide = orvek_work_service(a, &ORVEK_ENEMY_SERVICES::node_hide);
  if (!hide) return en17_report(a, "mlwP->objP[1].evalflags (en17sub.c:45)");
  // Object 1 shows only on type 1.
  hide(a, 1, parent->type == 1 ? 0 : 1);
}

void gkEne17Sub(ORVEK_ENEMY_WORK* p) {
  using namespace en17;
  if (!p) return;
  if (p->mode0 == 0) {
    p->flg |= 0x8000;
    p->mdflg |= 0x20;
    p->stflg = 0;
    p->mode0 = 1;
  }
  const auto model = orvek_work_service(p, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!model) return en17_report(p, "gkCalcModel (en17sub.c:104)");
  model(p);
}

void gkEne17_SetLinkFlag(ORVEK_ENEMY_WORK* w) {
  using namespace en17;
  if (w && w->exp0) ext(w)->flags |= kExStruck;
}

std::int32_t gkEne17_GetAxePoint(ORVEK_ENEMY_WORK* w, orvek::NJS_VECTOR* out) {
  using namespace en17;
  if (!w || !arm(w) || !out) return 0;
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  if (!matrix || !matrix(arm(w), 1, m)) return 0;
  *out = through(m, 0, 0, -17.5f);
  return 1;
}
