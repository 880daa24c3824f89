// Family 08, the wanderer: its init, the cruise, burst and turn states with
// their wall probes, and the sphere test that keeps the works apart.
#include "enemies/en08.h"

#include <cmath>
#include <cstring>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "bridge/enemy_services.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/zonzon_report.h"

namespace en08 {
namespace {

using orvek::NJS_VECTOR;
using family_steps::cos_a;
using family_steps::s16;
using family_steps::sin_a;

constexpr std::int32_t kBlend = 0xB333;  // 0.7

void report(ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report(w, text); }

// A random fraction: 0 after "rand" without the slot, 0 silently without services.
float rnd(ORVEK_ENEMY_WORK* w) {
  if (!w->svc) return 0.0f;
  float r = 0;
  family_steps::draw(w, r, {&orvek_enemy_report, "rand", nullptr, nullptr});
  return r;
}

// The goal height is a float kept in a family word. The reference lets the states store it there
// in place.
float& tgt_y(ORVEK_ENEMY_WORK& w) { return reinterpret_cast<float&>(w.family_144[1]); }

// The sum is made in 64 bits and cut to the low 32, so a large angle wraps instead of overflowing
// a signed int.
std::int32_t add_angle(std::int32_t a, std::int64_t d) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(a) + d));
}

std::int32_t wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// An angle in radians made angle units, truncated; NaN gives 0.
std::int32_t angle_units(float radians) {
  const float v = radians * orvek::kRadiansToAngle;
  return v == v ? static_cast<std::int32_t>(v) : 0;
}

// A state counter: true on the tick it runs out (it was 0 before the step).
bool count_down(std::int32_t& ct) {
  // The test comes before the decrement, so a counter set to 30 reports true on the 31st call and
  // is then -1.
  const bool out = ct == 0;
  ct = wrap32(std::int64_t{ct} - 1);
  return out;
}

void start_motion(ORVEK_ENEMY_WORK* w, std::int32_t m) {
  w->mtn_no = m;
  w->frm_no = 0;
  w->hokan_count = 8;
  w->hokan_rate = kBlend;
}

// Heading 0 faces negative z, hence the minus signs. The probe points in wall_probes use the same
// convention.
void forward(ORVEK_ENEMY_WORK* w) {
  w->px -= sin_a(w->ay) * w->spd;
  w->pz -= cos_a(w->ay) * w->spd;
}

void slow_down(ORVEK_ENEMY_WORK* w) { w->spd = std::max(w->spd * 0.96f, 0.01f); }

void ease_heading(ORVEK_ENEMY_WORK* w, std::int32_t by) {
  // s16 folds the gap to a signed half turn, so the heading takes the shorter way round: from
  // 0xF000 to 0x1000 the gap is 8192, and by 8 gives a step of 1024. The division truncates, so a
  // gap smaller than by is left standing.
  w->ay = add_angle(w->ay, s16(std::int64_t{family_work::dir_ay(*w)} - w->ay) / by);
}

// The pitch follows the climb d.
void pitch_with(ORVEK_ENEMY_WORK* w, float d) {
  std::int32_t& goal = family_work::dir_ax(*w);
  // The run is fixed at 0.1 whatever the speed, so a climb of 0.1 in one tick aims at 45 degrees,
  // 8192 units.
  goal = angle_units(std::atan2(d, 0.1f));
  w->ax = add_angle(w->ax, s16(std::int64_t{goal} - w->ax) / 16);
}

// The heading goal bends away from a wall 20 ahead; a wall 7 ahead starts a turn.
void wall_probes(ORVEK_ENEMY_WORK* w) {
  if (!w->svc) return;
  std::int32_t& goal = family_work::dir_ay(*w);
  if (const auto wall = w->svc->wall_in_way) {
    const NJS_VECTOR ahead{w->px - 20.0f * sin_a(goal), w->py, w->pz - 20.0f * cos_a(goal)};
    // ct1 is 1 or -1 and picks the side; 91 units are about half a degree per tick. The line test
    // below already uses the bent goal.
    if (wall(&ahead, 0, 5.0f, 1.0f)) goal = add_angle(goal, std::int64_t{w->ct1} * 91);
  } else {
    report(w, "gkCheckWallType");
  }
  const auto line = w->svc->gkCollisionCheckLine;
  if (!line) return report(w, "gkCollisionCheckLine");
  const NJS_VECTOR from{w->px, w->py, w->pz};
  NJS_VECTOR to{w->px - 7.0f * sin_a(goal), w->py, w->pz - 7.0f * cos_a(goal)}, normal{};
  if (!line(1, &from, &to, &normal, 0, 0, nullptr, nullptr)) return;
  const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  // A zero normal stays zero, which avoids the division and leaves goal at 0 below.
  if (length > 0) normal = {normal.x / length, normal.y / length, normal.z / length};
  float m[16];
  orvek::matrix_unit(m);
  // Turning by the negated heading brings the normal into the body's frame. The unsigned
  // subtraction negates without overflow.
  orvek::matrix_rotate_y(m, static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(w->ay)));
  NJS_VECTOR n{};
  orvek::transform_vector(m, normal, n);
  w->ct1 = n.x < 0 ? 1 : -1;
  // From here goal holds a turn amount, not a heading, until the entry step of gkEne08_MV02
  // converts it. Meeting a wall head-on at ay 0 gives n.z = 1 and so 16384, a quarter turn; a wall
  // alongside gives about 0.
  goal = angle_units(std::asin(std::clamp(n.z, -1.0f, 1.0f)));
  // The states call this last, so a wall hit overrides a mode change their counter made on the
  // same tick.
  w->mode2 = 2;
  w->mode3 = 0;
}

void event_step(ORVEK_ENEMY_WORK* w) {
  if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
    event(w);
  else
    report(w, "gkEne_Event(subpl_mv01_tbl)");
}
void idle(ORVEK_ENEMY_WORK*) {}

constexpr void (*kMode0[6])(ORVEK_ENEMY_WORK*) = {&gkEne08_Init, &gkEne08_Move, &idle, &idle, &idle, &event_step};
constexpr void (*kMoveMode2[3])(ORVEK_ENEMY_WORK*) = {&gkEne08_MV00, &gkEne08_MV01, &gkEne08_MV02};

}  // namespace
}  // namespace en08

std::int32_t gkEne08_RandAngle(ORVEK_ENEMY_WORK* w, std::int32_t degrees) {
  using namespace en08;
  // Three degrees make a span of 546, so the result runs from -546 to 546. A fraction of 0, as
  // when no random service exists, gives -546 and not 0.
  const std::int32_t span = degrees * 65536 / 360;
  return static_cast<std::int32_t>(2.0f * static_cast<float>(span) * rnd(w) - static_cast<float>(span));
}

void gkEne08(ORVEK_ENEMY_WORK* w) {
  using namespace en08;
  if (!w) return;
  if (w->mode0 < 6)
    kMode0[w->mode0](w);
  else
    report(w, "gkEne08_Mode0");
  family_work::ar(*w) = 5.0f;
  if (!w->svc) return;
  if (const auto motion = w->svc->gkSetMotion)
    motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
  else
    report(w, "gkSetMotion");
  if (const auto walls = w->svc->gkEne03_Collision)
    walls(w);
  else
    report(w, "gkEne03_Collision(en03.c:5220)");
  // The push moves the position, so it has to come before the model call for the model to see the
  // final place.
  gkEne_CheckEnemiesBall(w);
  if (const auto model = w->svc->gkCalcModel)
    model(w);
  else
    report(w, "gkCalcModel");
}

void gkEne08_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en08;
  w->mdflg &= ~0x20u;
  family_work::ar(*w) = 5.0f;
  family_work::ar_h(*w) = 1.0f;
  // Bit 0x8 is one of the two that gkEne_CheckEnemiesBall demands of a neighbour; the other, 0x1,
  // is left as it was.
  w->flg = (w->flg & ~0x6u) | 0x8018u;
  w->mtn_no = 0;
  family_work::mtn_flg(*w) = 0;
  w->frm_no = 0;
  w->car = 3.0f;
  w->mode0 = 1;
  w->mode1 = w->mode2 = w->mode3 = 0;
  w->hokan_rate = 0x10000;
  w->hokan_count = 0;
  w->mtn_add = 0x10000;
  std::uint8_t* joints = family_work::joint_list(*w);
  joints[0] = 0;
  joints[1] = 255;
  w->ct1 = rnd(w) > 0.5f ? 1 : -1;
}

void gkEne08_Move(ORVEK_ENEMY_WORK* w) {
  using namespace en08;
  if (w->mode2 < 3)
    kMoveMode2[w->mode2](w);
  else
    report(w, "gkEne08_MoveMode2");
}

void gkEne08_MV00(ORVEK_ENEMY_WORK* w) {
  using namespace en08;
  // mode3 of 0 marks the entry tick, which sets the state up and then also runs the normal step
  // below.
  if (w->mode3 == 0) {
    start_motion(w, 0);
    w->ct0 = 120 + static_cast<std::int32_t>(180.0f * rnd(w));
    w->spd = 0.01f;
    w->ct1 = rnd(w) > 0.5f ? 1 : -1;
    family_work::dir_ay(*w) = static_cast<std::int32_t>(gkEne08_RandAngle(w, 3) + std::int64_t{w->ay});
    tgt_y(*w) = w->py + 2.0f * rnd(w) - 1.0f;
    w->mode3 = 1;
  }
  forward(w);
  if (count_down(w->ct0)) {
    w->mode2 = 1;
    w->mode3 = 0;
  }
  ease_heading(w, 8);
  // The height eases twice a tick.
  const float p = w->py + (tgt_y(*w) - w->py) / 100.0f;
  // With a gap of 1 the first step is 0.01 and the second 0.0099; the pitch follows the second
  // alone.
  const float d = (tgt_y(*w) - p) / 100.0f;
  w->py = p + d;
  pitch_with(w, d);
  wall_probes(w);
}

void gkEne08_MV01(ORVEK_ENEMY_WORK* w) {
  using namespace en08;
  if (w->mode3 == 0) {
    start_motion(w, 1);
    w->ct0 = 90 + static_cast<std::int32_t>(60.0f * rnd(w));
    w->spd = 0.2f * rnd(w) + 0.2f;
    family_work::dir_ay(*w) = static_cast<std::int32_t>(gkEne08_RandAngle(w, 10) + std::int64_t{w->ay});
    tgt_y(*w) = w->py + 6.0f * rnd(w) - 3.0f;
    w->mode3 = 1;
  } else {
    // Frame 0 after the entry tick means motion 1 has come round, so motion 0 takes over. The
    // entry tick must skip this, since start_motion itself sets frame 0.
    if (w->frm_no == 0) start_motion(w, 0);
    if (count_down(w->ct0)) {
      w->mode2 = 0;
      w->mode3 = 0;
    }
  }
  forward(w);
  slow_down(w);
  ease_heading(w, 8);
  const float d = (tgt_y(*w) - w->py) / 100.0f;
  w->py += d;
  pitch_with(w, d);
  wall_probes(w);
}

void gkEne08_MV02(ORVEK_ENEMY_WORK* w) {
  using namespace en08;
  std::int32_t& goal = family_work::dir_ay(*w);
  if (w->mode3 == 0) {
    const float side = static_cast<float>(w->ct1);
    // goal arrives as the turn amount from wall_probes, gains up to 20 degrees at random, takes
    // its side from ct1 and becomes a heading. With goal 16384, fraction 0.5, side -1 and ay 0 the
    // new goal is -18204.
    const float turned = (static_cast<float>(goal) + 3640.0f * rnd(w)) * side + static_cast<float>(w->ay);
    // The bound keeps the 64-bit conversion defined; NaN fails the comparison and gives 0.
    goal = std::fabs(turned) < 9.0e18f ? wrap32(static_cast<std::int64_t>(turned)) : 0;
    start_motion(w, w->ct1 > 0 ? 3 : 2);
    w->mode3 = 1;
    w->ct0 = 30;
    w->spd = 0.1f;
  }
  forward(w);
  slow_down(w);
  if (count_down(w->ct0)) {
    w->mode2 = 1;
    w->mode3 = 0;
  }
  w->ax = add_angle(w->ax, -(s16(w->ax) / 8));
  // Over the state's 31 ticks a twelfth per tick closes about 93 percent of the turn. gkEne08_MV01
  // then picks a new goal around the heading reached.
  ease_heading(w, 12);
}

void gkEne_CheckEnemiesBall(ORVEK_ENEMY_WORK* w) {
  using namespace en08;
  if (!w || (w->flg2 & 0x1u) || !w->svc) return;
  const std::int32_t n = w->svc->table_count ? w->svc->table_count() : 0;
  const auto at = w->svc->table_work;
  if (!at) return report(w, "gkEne_CheckEnemiesBall:ene");
  // The centre is taken once, before the loop, and each push is worked out from it.
  const NJS_VECTOR c{w->px + w->aox, w->py + w->aoy, w->pz + w->aoz};
  for (std::int32_t i = 0; i < n && i < 128; ++i) {
    ORVEK_ENEMY_WORK* o = at(i);
    // Both bits 0x1 and 0x8 must be set. The id is not tested, so works of other families push
    // too.
    if (!o || o == w || (o->flg & 0x9u) != 0x9u) continue;
    const NJS_VECTOR q{o->px + o->aox, o->py + o->aoy, o->pz + o->aoz};
    const float dx = c.x - q.x, dy = c.y - q.y, dz = c.z - q.z;
    const float dist = std::sqrt(std::max(dx * dx + dy * dy + dz * dz, 0.0f));
    const float r = o->car + w->car;
    // Coincident centres give no direction to push along: no push.
    if (!(r > dist) || !(dist > 0)) continue;
    // Scaling the offset by k puts the centres exactly r apart: with radii 3 and 3 and a distance
    // of 2, k is 3 and the offset grows to 6. This work alone moves; the other is just marked in
    // stflg.
    const float k = r / dist;
    w->px = q.x - (q.x - c.x) * k - w->aox;
    w->py = q.y - (q.y - c.y) * k - w->aoy;
    w->pz = q.z - (q.z - c.z) * k - w->aoz;
    o->stflg |= 0x2u;
  }
}
