// The enemy-01 cap (id 34) once it leaves the head: it flies off in an arc,
// tumbling until it comes down on its resting rim, bounces once and rests
// (mode2 0), or it tips backwards off the head about the back of its rim
// (mode2 1). The cap moves its joint 0's world matrix.
#include <cmath>

#include "assets/angles.h"
#include "enemies/en01_subpart_support.h"

using namespace en01_sub;

namespace {

// The flight words FlyingCap wrote: the speed (a float at byte 596), the
// azimuth (654), the elevation (656), the spin (652) and the resting rim
// point (658).
float speed(const ORVEK_ENEMY_WORK* w) { return w->dpx; }
std::int32_t azimuth(const ORVEK_ENEMY_WORK* w) { return static_cast<std::int16_t>(w->family_652[1]); }
std::int32_t elevation(const ORVEK_ENEMY_WORK* w) { return static_cast<std::int16_t>(w->family_652[2]); }
std::int32_t spin(const ORVEK_ENEMY_WORK* w) { return static_cast<std::int16_t>(w->family_652[0]); }
std::int32_t rim(const ORVEK_ENEMY_WORK* w) { return static_cast<std::int16_t>(w->family_652[3]); }
void set_word(ORVEK_ENEMY_WORK* w, int k, std::int32_t v) { w->family_652[k] = static_cast<std::uint16_t>(v); }

// The water test of the cap's joint; false when a missing service ended the frame.
bool water(ORVEK_ENEMY_WORK* w, const float* m, bool with_splash) {
  bool failed = false;
  const NJS_VECTOR at{m[12], m[13], m[14]};
  if (enters_water(w, at, failed) && with_splash) splash(w, at);
  return !failed;
}

// The flatter, slower bounce of the first landing.
void bounce(ORVEK_ENEMY_WORK* w) {
  const float s = speed(w);
  const std::int32_t e = elevation(w);
  const float up = 0.6f * orvek::angle_sin(e) * s;
  const float along = 0.4f * orvek::angle_cos(e) * s;
  const float next = std::sqrt(up * up + along * along);
  w->dpx = next;
  set_word(w, 2, orvek::radians_to_angle(std::acos(along / next)));
}

void fly(ORVEK_ENEMY_WORK* w) {
  float m[16];
  if (!read_joint(w, w, 0, m, kRootJointText)) return;
  const float s = speed(w);
  const float h = orvek::angle_cos(elevation(w)) * s;
  m[12] -= orvek::angle_sin(azimuth(w)) * h;
  m[13] += orvek::angle_sin(elevation(w)) * s - 0.08f * static_cast<float>(w->ct1);
  m[14] -= orvek::angle_cos(azimuth(w)) * h;
  w->ct1 = wrap_add(w->ct1, 1);

  const std::int32_t k = rim(w);
  if (k < 0 || k > 2) {
    report(w, "pp[waxp] ausserhalb (en01sub:1103)");
    return;
  }
  const NJS_VECTOR points[3] = {through(m, {0.0f, -1.2f, -1.35f}), through(m, {}), through(m, {0.0f, -1.2f, 1.0f})};
  bool lowest = true;
  for (int i = 0; i < 3; ++i)
    if (i != k && points[i].y < points[k].y) lowest = false;
  if (!lowest) orvek::matrix_rotate_x(m, spin(w));

  NJS_VECTOR p{m[12], m[13] - 0.6f, m[14]};
  const float before = p.y;
  std::int32_t heading = azimuth(w);
  ORVEK_WALL hit{};
  const std::int32_t contact = wall_contact(w, p, 0x400, 1.0f, 1.2f, heading, hit);
  if (contact < 0) return;
  set_word(w, 1, heading);
  if (contact && !(p.y == before)) {
    if (w->ct0 == 0) {
      bounce(w);
      w->ct0 = wrap_add(w->ct0, 1);
      w->ct1 = 0;
    } else {
      w->mode3 = 2;
    }
  }
  m[12] = p.x;
  m[13] = p.y + 0.6f;
  m[14] = p.z;
  if (!write_joint(w, w, 0, m)) return;
  water(w, m, true);
}

// The joint turned back about x by 0x600, written again.
bool tip(ORVEK_ENEMY_WORK* w, float* m) {
  if (!read_joint(w, w, 0, m, kRootJointText)) return false;
  orvek::matrix_rotate_x(m, -0x600);
  return true;
}

}  // namespace

void gkEne01Cap_DG00(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  if (work->mode3 == 0) {
    float m[16];
    if (!read_joint(work, work, 0, m, kRootJointText)) return;
    if (!water(work, m, false)) return;
    work->mode3 = 1;
    work->ct0 = work->ct1 = 0;
  }
  if (work->mode3 == 1) fly(work);
}

void gkEne01Cap_DG01(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_SUBPART* r = record_of(work);
  if (!r) {
    report(work, "gkEne01Cap_DG01: exp0");
    return;
  }
  float m[16];
  switch (work->mode3) {
    case 0:
      if (!read_joint(work, work, 0, m, kRootJointText)) return;
      work->dpx = 0.16f;
      work->ct0 = work->ct1 = work->ct2 = 0;
      set_word(work, 0, 0x1000);
      set_word(work, 2, 0x3000);
      set_word(work, 2, 0);
      work->ax = 0x8000;
      orvek::matrix_copy(r->base_mtx, m);
      orvek::matrix_translate(r->base_mtx, 0.0f, -1.2f, -1.35f);
      work->mode3 = 1;
      [[fallthrough]];
    case 1: {
      if (!read_joint(work, work, 0, m, kRootJointText)) return;
      if (m[13] <= r->base_mtx[13]) {
        work->mode3 = 2;
        work->ct0 = 0;
        return;
      }
      orvek::matrix_rotate_x(r->base_mtx, -0x600);
      orvek::matrix_rotate_x(m, -0x600);
      const NJS_VECTOR at = through(r->base_mtx, {0.0f, 1.2f, 1.35f});
      work->px = at.x;
      work->py = at.y;
      work->pz = at.z;
      const auto ground = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::ground_position);
      if (!ground) {
        report(work, "gkGetGroundPosition (hitchk:3557)");
        return;
      }
      const float g = ground(&at);
      if (work->py < g + 0.2f) {
        work->py = g + 0.4f;
        work->mode3 = 2;
      }
      m[12] = work->px;
      m[13] = work->py;
      m[14] = work->pz;
      write_joint(work, work, 0, m);
      return;
    }
    case 2:
      work->ct0 = wrap_add(work->ct0, 1);
      if (work->ct0 > 3) {
        work->mode3 = 3;
        work->ct0 = 0;
      }
      if (tip(work, m)) write_joint(work, work, 0, m);
      return;
    default: return;
  }
}
