// Family 11's per-tick routine, its init, the watching routine with the
// alarm, the movement states and the beam's aim.
#include "enemies/en11.h"

#include <cmath>
#include <cstring>

#include "assets/matrix.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/en03.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_report.h"

namespace en11 {
namespace {

using orvek::NJS_VECTOR;

// Asks gkEne11 to put the beam at its rest aim in one step. Init and each tick of a hold motion
// set it. gkEne11 clears it as it serves it, and MV09 clears it so that its own sweep does the
// aiming.
constexpr std::uint32_t kRestAim = 0x80000;
constexpr std::uint32_t kMuted = 0x10000;
constexpr std::uint32_t kModelShown = 0x1000;
constexpr std::int32_t kEffect = 261;
constexpr std::int32_t kLoopSound = 0x11300;
constexpr std::int32_t kCone = 910;
// |c x v| of unit vectors passes 1 by rounding; up to this it is taken as 1.
constexpr float kUnitSlack = 1e-6f;

// The rows follow dir. A timer of N gives N + 1 ticks of turning, so right is -546 * 30 = -16380,
// back is 910 * 36 = 32760 and left is 546 * 30 = 16380, a few units short of a quarter turn
// (16384) or a half turn (32768). Change step and timer together. Row 0 lasts one tick and turns
// nothing.
constexpr ORVEK_EN11_TURN kTurns[4] = {{0, 0}, {-546, 29}, {910, 35}, {546, 29}};

using En11FlagsClear = void (*)(std::int32_t, std::uint32_t);
using En11EffectStart = std::int32_t (*)(const void*, ORVEK_ENEMY_WORK*);
using En11LightRead = std::int32_t (*)(std::int32_t, void*);
using En11LightWrite = void (*)(std::int32_t, const void*);
using En11AngleRead = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t*);
using En11AngleWrite = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, const std::int32_t*);
using En11NodeFlags = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t, std::uint32_t);
using En11SePan = void (*)(std::int32_t, const NJS_VECTOR*, std::int32_t);

// F is chosen by the caller and must match the slot number: 0 clears flags, 1 starts an effect, 2
// and 3 read and write the light, 4 and 5 read and write node angles, 6 changes node flags, 7
// updates a sound's pan. The callers test the result for null before use.
template <typename F>
F module_slot(int n) {
  return family_steps::module_slot<F>(orvek_en11_get_services(), n);
}

void report(ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }
ORVEK_EN11* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN11*>(w->exp0); }

NJS_VECTOR row(const ORVEK_EN11* e, int r) { return {e->mtx[4 * r], e->mtx[4 * r + 1], e->mtx[4 * r + 2]}; }
NJS_VECTOR position(const ORVEK_ENEMY_WORK* w) { return {w->px, w->py, w->pz}; }
void move_by(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& d, float k) {
  w->px += k * d.x;
  w->py += k * d.y;
  w->pz += k * d.z;
}
// One crawl step along -row 2.
void crawl(ORVEK_ENEMY_WORK* w, const ORVEK_EN11* e) { move_by(w, row(e, 2), -w->spd); }

bool is_ceiling(const ORVEK_ENEMY_WORK* w) { return w->type == 0; }

// The next sweep: state 6 on a wall, 1 on the ceiling.
void next_sweep(ORVEK_ENEMY_WORK* w) {
  // mode3 = 0 makes the new state run its setup on its first tick. Setting mode2 alone would carry
  // on with the old state's counters.
  w->mode1 = 1;
  w->mode3 = 0;
  w->mode2 = is_ceiling(w) ? 1 : 6;
}

// Counters step as the console's registers do, whatever value a record or
// an event handed them.
std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v & 0xFFFFFFFF)); }

// A countdown of N that lasts N + 1 ticks: true on the tick it runs out.
bool runs_out(std::int32_t& counter) {
  // The test comes before the step, so a counter of 0 runs out on the first call. One set to 99
  // returns false 99 times and true on the hundredth. A negative counter does not run out; it goes
  // on down.
  if (counter == 0) return true;
  counter = wrap(std::int64_t{counter} - 1);
  return false;
}

bool read_player(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p) {
  return family_steps::read_player(w, p, {&orvek_enemy_report_own, nullptr, "gkEne11: plp", nullptr});
}

void call_se(ORVEK_ENEMY_WORK* w, std::int32_t sound) {
  if (w->flg & kMuted) return;
  const auto se = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_se);
  const auto current = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
  if (!se || !current) {
    report(w, "gkEne_CallSE/ENOW");
    return;
  }
  const NJS_VECTOR at = position(w);
  se(current(), &at, sound);
}

bool read_light(ORVEK_ENEMY_WORK* w, const ORVEK_EN11* e, ORVEK_EN11_LIGHT& light) {
  const auto read = module_slot<En11LightRead>(2);
  // The slot is tested before the read, so the -1 of a record that has no effect yet never reaches
  // the service. On failure the caller must not use the contents of light.
  if (!read || e->light_slot < 0 || !read(e->light_slot, &light)) {
    report(w, "gkEne11: linked gkEff261 work");
    return false;
  }
  return true;
}

// Only the low byte is the mode. The upper 24 bits are carried over as they were read.
void set_mode_byte(ORVEK_EN11_LIGHT& light, std::uint32_t mode) { light.mode = (light.mode & ~0xFFu) | mode; }

// A line test of kind 1 from `from` to `to`; `to` becomes the hit point.
std::int32_t line(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& from, NJS_VECTOR& to, ORVEK_WALL* wall = nullptr,
                  std::int32_t* number = nullptr) {
  const auto test = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  NJS_VECTOR normal{};
  // A missing service gives 0, the same answer as a line that meets nothing. Init, SelectDir and
  // CollisionWalls therefore check for the service before they rely on a miss.
  return test ? test(1, &from, &to, &normal, 0, 0, wall, number) : 0;
}

// The matrix of node 2's and then node 3's rotations about z, y and x.
void node_turns(float* m, const std::int32_t* pan, const std::int32_t* tilt) {
  orvek::matrix_unit(m);
  for (const std::int32_t* a : {pan, tilt}) orvek::matrix_rotate_zyx(m, a[0], a[1], a[2]);
}

}  // namespace
}  // namespace en11


const ORVEK_EN11_TURN* orvek_en11_turn_table() { return en11::kTurns; }

// Angles count 65536 to the full circle. The arcsine covers only the half where b is not negative;
// for negative b the result is mirrored around the half turn. (1, 0) gives 16384, (0, -1) gives
// 32768, and (-1, -1) gives 32768 + 8192 = 40960, so the result is not limited to signed 16 bits.
std::int32_t gkEne11_GetAngle(float a, float b) {
  using namespace en11;
  const float rr = a * a + b * b;
  if (rr == 0.0f) return 0;
  float ratio = a / std::sqrt(rr);
  if (!(ratio >= -1.0f)) ratio = -1.0f;  // NaN too
  if (ratio > 1.0f) ratio = 1.0f;
  const std::int32_t t = orvek::radians_to_angle(std::asin(ratio));
  return b < 0.0f ? 32768 - t : t;
}

// Gives the rest aim as a world vector that is not normalised, and writes out only on success. It
// agrees with the point where a sweep of MV06 begins (kind 1 on the ceiling, kind 6 on a wall), so
// the beam does not jump when the sweep takes over.
std::int32_t gkEne11_GetBaseDir(ORVEK_ENEMY_WORK* work, orvek::NJS_VECTOR* out) {
  using namespace en11;
  ORVEK_EN11* e = ext(work);
  NJS_VECTOR v{};
  switch (work->type) {
    case 0: {
      const NJS_VECTOR back = row(e, 2);
      // The heading's sine goes with x and its cosine with z, while the next line puts the cosine
      // in x. A body heading along +z has g = 0 and a rest aim of (8, 0, 0), which is what MV06
      // computes for kind 1 while ct2 is 0.
      const std::int32_t g = gkEne11_GetAngle(-back.x, -back.z);
      v = {8.0f * family_steps::cos_a(g), 0, 8.0f * family_steps::sin_a(g)};
      break;
    }
    case 1: v = {0, 0, 16.0f}; break;
    case 2: v = {16.0f, 0, 0}; break;
    case 3: v = {0, 0, -16.0f}; break;
    case 4: v = {-16.0f, 0, 0}; break;
    default:
      report(work, "gkEne11: unsupported type leaves original vector undefined");
      return 0;
  }
  ORVEK_ENEMY_PLAYER p{};
  if (!read_player(work, p)) return 0;
  // The absolute value keeps the aim pointing down by the height difference, even when the player
  // is above the light.
  v.y = -std::fabs(p.py - work->py);
  *out = v;
  return 1;
}

// Brings v into the body's frame, finds the direction the beam has now from the angles of nodes 2
// and 3, turns it part of the way and writes new angles back. A caller that counts steps down from
// 8 covers 1/8 of the remaining angle, then 1/7, and so on; at 1 it covers the whole rest, so the
// beam lands on a moving aim without a jump.
std::int32_t gkEne11_CameraSet(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* v, std::int32_t steps) {
  using namespace en11;
  const auto get = module_slot<En11AngleRead>(4);
  const auto set = module_slot<En11AngleWrite>(5);
  if (!get || !set) {
    report(work, "gkEne11_CameraSet: objP angles");
    return 0;
  }
  ORVEK_EN11* e = ext(work);
  float inverse[16];
  orvek::matrix_copy(inverse, e->mtx);
  // Only the rotation matters, since v is a direction. The inverse turns world axes into the
  // body's, where y points away from the surface and -z is the way it crawls.
  orvek::matrix_clear_translation(inverse);
  NJS_VECTOR vb{};
  if (!orvek::matrix_invert(inverse)) return 1;  // no frame: keep the aim
  orvek::transform_vector(inverse, *v, vb);
  // A zero aim (no sweep radius, the player at the light's height) keeps the
  // current angles.
  if (!(orvek::vector_normalize(vb) > 0.0f)) return 1;
  std::int32_t pan[3], tilt[3];
  if (!get(work, 2, pan) || !get(work, 3, tilt)) {
    report(work, "gkEne11_CameraSet: objP[2/3]");
    return 0;
  }
  NJS_VECTOR target = vb;
  if (steps != 0) {
    float m[16];
    node_turns(m, pan, tilt);
    NJS_VECTOR c{};
    // With both nodes at angle 0 the beam points along -z of the body, so turning that vector by
    // the two nodes gives the current aim.
    orvek::transform_vector(m, {0, 0, -1.0f}, c);
    NJS_VECTOR axis{};
    // Both vectors have unit length, so the length of the cross product is the sine of the angle
    // between them, and the axis is the one that turns c towards vb. The negated test below also
    // catches NaN.
    float s = orvek::vector_cross(c, vb, axis);
    if (!(s >= 0.0f) || s > 1.0f + kUnitSlack) {
      report(work, "gkEne11_CameraSet: asinf(|vb x v|) ausserhalb [0,1]");
      return 0;
    }
    if (s > 1.0f) s = 1.0f;
    const std::int32_t step = orvek::radians_to_angle(std::asin(s)) / steps;
    target = c;
    // The integer division gives 0 once the remaining angle is smaller than steps. The beam then
    // stays at c for this tick, and no rotation is made about an axis that may have no length.
    if (step != 0) {
      float r[16];
      orvek::matrix_unit(r);
      orvek::matrix_rotate_axis(r, axis, step);
      orvek::transform_vector(r, c, target);
    }
  }
  // The direction is split into a pan about y and a tilt about x; the other angles of both nodes
  // are written back as read. (0, 0.5, -0.866) gives a pan of 0 and a tilt of about 5461, which is
  // 30 degrees. A target straight along y has no heading, and GetAngle then yields a pan of 0.
  pan[1] = gkEne11_GetAngle(-target.x, -target.z);
  const std::int32_t t = gkEne11_GetAngle(target.y, std::sqrt(target.x * target.x + target.z * target.z));
  // A negative tilt would point the beam into the surface the body hangs on, so it is held at 0,
  // flat along the surface.
  tilt[0] = t < 0 ? 0 : t;
  set(work, 2, pan);
  set(work, 3, tilt);
  return 1;
}

// Reads the light's state, changes it and writes it back whole, so the fields a request does not
// touch keep their values. The request numbers are not the mode numbers: requests 0, 1, 2 and 3
// store modes 1, 3, 0 and 2.
std::int32_t gkEne11_LightControl(ORVEK_ENEMY_WORK* work, std::int32_t request) {
  using namespace en11;
  if (request < 0 || request > 3) return 1;
  const auto write = module_slot<En11LightWrite>(3);
  if (!write) {
    report(work, "gkEne11_LightControl");
    return 0;
  }
  ORVEK_EN11* e = ext(work);
  if (!e) {
    report(work, "gkEne11_LightControl: exp0 fehlt");
    return 0;
  }
  ORVEK_EN11_LIGHT light{};
  if (!read_light(work, e, light)) return 0;
  switch (request) {
    case 0:
      set_mode_byte(light, 1);
      light.cone_target = kCone;
      break;
    case 1: set_mode_byte(light, 3); break;
    case 2: set_mode_byte(light, 0); break;
    default:
      set_mode_byte(light, 2);
      light.cone = kCone;
      light.cone_target = kCone;
      break;
  }
  write(e->light_slot, &light);
  return 1;
}

void gkEne11_LoopSe(ORVEK_ENEMY_WORK* work) {
  using namespace en11;
  const auto playing = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::enemy_se_playing);
  const auto current = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_current);
  if (!playing || !current) {
    report(work, "ChechPlayEnemySe");
    return;
  }
  // Called every tick while the body crawls. The sound is started only when it is not already
  // playing; otherwise just its pan follows the body's position.
  if (!playing(kLoopSound, current())) {
    call_se(work, kLoopSound);
    return;
  }
  const auto pan = module_slot<En11SePan>(7);
  if (!pan) {
    report(work, "gkEne_SetSEPan");
    return;
  }
  const NJS_VECTOR at = position(work);
  pan(current(), &at, kLoopSound);
}

std::int32_t gkEne11_SetGround(ORVEK_ENEMY_WORK* work) {
  using namespace en11;
  ORVEK_EN11* e = ext(work);
  const NJS_VECTOR from = position(work);
  const NJS_VECTOR up = row(e, 1);
  // The ray runs against row 1, so e->mtx must hold the orientation before this is called. A miss
  // leaves the position as it was and clears on_surface, yet the routine still returns 1.
  NJS_VECTOR to{from.x - 999.0f * up.x, from.y - 999.0f * up.y, from.z - 999.0f * up.z};
  e->wall_no = 0;
  e->on_surface = line(work, from, to, &e->wall, &e->wall_no) ? 1 : 0;
  if (e->on_surface) {
    work->px = work->opx = to.x;
    work->py = work->opy = to.y;
    work->pz = work->opz = to.z;
  }
  return 1;
}

std::int32_t gkEne11_Init(ORVEK_ENEMY_WORK* work) {
  using namespace en11;
  const auto alloc = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::world_alloc);
  const auto clear = module_slot<En11FlagsClear>(0);
  const auto start = module_slot<En11EffectStart>(1);
  const auto write = module_slot<En11LightWrite>(3);
  if (!alloc || !orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine) ||
      !orvek_work_service(work, &ORVEK_ENEMY_SERVICES::system_flags_or) || !clear || !start || !write) {
    report(work, "gkEne11_Init: allocation/line/flags/effect services");
    return 0;
  }
  // A record from an earlier init is kept, and with it light_slot. Only a fresh record gets -1, so
  // a repeated init reuses the linked effect and does not start a second one.
  if (!work->exp0) {
    work->exp0 = alloc(sizeof(ORVEK_EN11));
    if (!work->exp0) {
      report(work, "gkEne_CallocWork: EN11");
      return 0;
    }
    ext(work)->light_slot = -1;
  }
  ORVEK_EN11* e = ext(work);
  // Lowers the alarm flag that BR00 raises with the same selector and mask.
  clear(1, 1);
  work->flg = (work->flg & ~0x6u) | 0x1848u;
  family_work::ar(*work) = 3.5f;
  work->family_196 = 1.5f;
  work->car = 1.0f;
  family_work::car_h(*work) = 1.0f;
  work->spd = 0.2f;
  work->mode0 = 1;
  work->mode1 = 1;
  work->mode2 = 0;
  work->mode3 = 0;
  orvek::matrix_unit(e->mtx);
  if (is_ceiling(work)) {
    // The half turn about z points row 1 down from the ceiling. On a wall, the type first picks
    // one of four quarter headings (type 1 gives 0, type 3 gives 32768), the quarter turn about x
    // tips row 1 out of the wall, and ay then turns the body within the wall's plane.
    orvek::matrix_rotate_y(e->mtx, work->ay);
    orvek::matrix_rotate_z(e->mtx, 32768);
  } else {
    orvek::matrix_rotate_y(e->mtx, static_cast<std::int32_t>(work->type) * 16384 - 16384);
    orvek::matrix_rotate_x(e->mtx, 16384);
    orvek::matrix_rotate_y(e->mtx, work->ay);
  }
  e->found = 0;
  const bool existed = e->light_slot >= 0;
  if (!existed) {
    ORVEK_EN11_EFFECT_REQUEST request{};
    request.id = kEffect;
    request.count = 1;
    const std::int32_t slot = start(&request, work);
    if (slot < 0) {
      report(work, "gkSetEffectTb(261): pool exhausted; original dereferences absent effect");
      // Not ready: the init runs again next tick.
      work->mode0 = 0;
      return 0;
    }
    e->light_slot = slot;
  }
  ORVEK_EN11_LIGHT light{};
  if (!read_light(work, e, light)) {
    work->mode0 = 0;
    return 0;
  }
  set_mode_byte(light, 0);
  if (existed) light.found = 0;
  write(e->light_slot, &light);
  std::uint8_t* joints = family_work::joint_list(*work);
  joints[0] = 1;
  joints[1] = 4;
  joints[2] = 255;
  // Comes after the matrix is built, because the ray follows row 1. The ready byte is set last,
  // and gkEne11 refuses to run any other mode without it.
  gkEne11_SetGround(work);
  work->flg |= kRestAim;
  e->ready = 1;
  return 1;
}

// Handles the alarm before the movement, so a catch reaches MV06 in the same tick. It watches only
// while mode1 is 1; the movement runs either way.
std::int32_t gkEne11_BR00(ORVEK_ENEMY_WORK* work) {
  using namespace en11;
  ORVEK_EN11* e = ext(work);
  if (work->mode1 == 1) {
    ORVEK_EN11_LIGHT light{};
    if (!read_light(work, e, light)) {
      report(work, "gkEne11_BR00: effect/system flags");
      return 0;
    }
    const auto flags = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::system_flags);
    const auto flags_or = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::system_flags_or);
    if (!flags || !flags_or) {
      report(work, "gkEne11_BR00: effect/system flags");
      return 0;
    }
    // found latches here and stays set until the next init, even if the light's own flag drops.
    // While it is set, the alarm is raised again every tick unless bit 0x2000 of selector 2 is
    // set.
    if (light.found) e->found = 1;
    if (e->found) {
      if (!(flags(2) & 0x2000u)) flags_or(1, 1);
    } else if ((flags(1) & 1u) && (light.mode & 0xFFu) == 2) {
      const auto write = module_slot<En11LightWrite>(3);
      if (!write) {
        report(work, "gkEne11_BR00: effect_set");
        return 0;
      }
      e->found = 1;
      light.found = 1;
      write(e->light_slot, &light);
    }
  }
  return gkEne11_MoveMode2(work);
}

std::int32_t gkEne11_MoveMode2(ORVEK_ENEMY_WORK* work) {
  using namespace en11;
  ORVEK_EN11* e = ext(work);
  switch (work->mode2) {
    case 0:
      if (work->mode3 == 0) {
        work->ct0 = 30;
        work->mode3 = 1;
      }
      if (runs_out(work->ct0)) next_sweep(work);
      return 1;
    case 1:
    case 4:
    case 5:
    case 6:
      return gkEne11_MV06(work, work->mode2);
    case 2:
      if (work->mode3 == 0) {
        // 100 ticks at 0.2 make 20 units, the same distance that SelectDir probes ahead.
        work->ct0 = 99;
        work->spd = 0.2f;
        work->mode3 = 1;
      }
      crawl(work, e);
      gkEne11_LoopSe(work);
      if (runs_out(work->ct0)) next_sweep(work);
      return 1;
    case 3:
      return gkEne11_MV03(work);
    case 7:
      if (work->mode3 == 0) {
        call_se(work, 0x2302);
        work->mode3 = 1;
      }
      return 1;
    case 8:
      // mode1 = 0 stops the watch in BR00. mode3 is set before the light call, so the close
      // request is made once, even if it fails.
      if (work->mode3 == 0) {
        work->mode1 = 0;
        work->mode3 = 1;
        return gkEne11_LightControl(work, 1);
      }
      return 1;
    case 9:
      return gkEne11_MV09(work);
    default:
      report(work, "gkEne11_MoveMode2: invalid mode");
      return 0;
  }
}

std::int32_t gkEne11_MV03(ORVEK_ENEMY_WORK* work) {
  using namespace en11;
  ORVEK_EN11* e = ext(work);
  if (work->mode3 == 0) {
    if (e->dir < 0 || e->dir > 3) {
      report(work, "gkEne11_MV03: invalid direction");
      return 0;
    }
    family_work::turn_word(*work) = kTurns[e->dir].step;
    work->ct0 = kTurns[e->dir].timer;
    if (e->dir != 0) call_se(work, 0x12301);
    work->ct1 = 16;
    work->mode3 = 1;
  }
  // The turn is about the body's y, so it stays on its surface. On a wall the beam is aimed again
  // each tick, because its angles are relative to the turning body; on the ceiling the beam simply
  // turns with it.
  orvek::matrix_rotate_y(e->mtx, family_work::turn_word(*work));
  if (!is_ceiling(work)) {
    NJS_VECTOR rest{};
    if (!gkEne11_GetBaseDir(work, &rest) || !gkEne11_CameraSet(work, &rest, work->ct1)) return 0;
    // The step count stops at 0 (aim at once): below it the division would
    // turn the beam away from its rest aim.
    if (work->ct1 > 0) --work->ct1;
  }
  if (runs_out(work->ct0)) next_sweep(work);
  return 1;
}

// One sweep: a setup tick that runs straight on into the first step, then 100 ticks of aiming and
// crawling, then a choice of direction. The kinds share the counters: ct0 is the time left, ct1
// the steps left for easing the beam in, ct2 the phase of the sweep.
std::int32_t gkEne11_MV06(ORVEK_ENEMY_WORK* work, std::int32_t kind) {
  using namespace en11;
  ORVEK_EN11* e = ext(work);
  ORVEK_ENEMY_PLAYER p{};
  if (!read_player(work, p)) return 0;
  if (work->mode3 == 0) {
    work->ct0 = 99;
    work->ct1 = kind == 5 ? 25 : 8;
    // A phase step is 655, so 25 steps make about a quarter circle and 100 about a whole one. Kind
    // 6 starts at 25 because its aim then points straight out of the wall, as the rest aim does.
    // Kind 4 starts one quarter further for each value of dir.
    work->ct2 = kind == 4 ? wrap(std::int64_t{e->dir} * 25) : kind == 6 ? 25 : 0;
    work->ct3 = 0;
    // A failure returns before mode3 is set, so the whole setup runs again next tick.
    if (!gkEne11_LightControl(work, 0)) return 0;
    work->spd = 0.2f;
    if (kind == 1) {
      const NJS_VECTOR back = row(e, 2);
      work->ay = gkEne11_GetAngle(-back.x, -back.z);
    }
    work->mode3 = 1;
  }
  if (work->mode3 == 1) {
    const float h = std::fabs(p.py - work->py);
    const std::int32_t a = wrap(std::int64_t{work->ct2} * 655);
    NJS_VECTOR aim{0, -h, 0};
    if (kind == 1) {
      const std::int32_t b = wrap(std::int64_t{a} + work->ay);
      aim.x = 8.0f * family_steps::cos_a(b);
      aim.z = 8.0f * family_steps::sin_a(b);
    } else if (kind == 4 || kind == 5) {
      // The reach swings between 0 and 32 around 16: phase 0 gives 16, phase 25 about 32 and phase
      // 75 about 0. Kind 4 reaches along the way the body crawls, kind 5 straight away from the
      // surface.
      const float r = 16.0f * family_steps::sin_a(a) + 16.0f;
      NJS_VECTOR u = row(e, kind == 4 ? 2 : 1);
      if (kind == 4) u = {-u.x, -u.y, -u.z};
      aim.x = r * u.x;
      aim.z = r * u.z;
    } else {
      // b swings between 0 and 32768, so the aim goes back and forth over a half circle in front
      // of the wall. At phase 25 b is about 16384, which makes c about 0 and s about 16. For type
      // 1 that is (0, 16), the rest aim.
      const std::int32_t b = static_cast<std::int32_t>(16384.0f * family_steps::cos_a(a) + 16384.0f);
      const float c = 16.0f * family_steps::cos_a(b), s = 16.0f * family_steps::sin_a(b);
      switch (work->type) {
        case 1: aim.x = c, aim.z = s; break;
        case 2: aim.x = s, aim.z = c; break;
        case 3: aim.x = c, aim.z = -s; break;
        case 4: aim.x = -s, aim.z = c; break;
        default:
          report(work, "gkEne11_MV06: undefined original type");
          return 0;
      }
    }
    work->ct2 = wrap(std::int64_t{work->ct2} + 1);
    if (!gkEne11_CameraSet(work, &aim, work->ct1)) return 0;
    if (work->ct1 != 0) work->ct1 = wrap(std::int64_t{work->ct1} - 1);
    crawl(work, e);
    if (runs_out(work->ct0)) {
      std::int32_t dir = 0;
      if (!gkEne11_SelectDir(work, &dir)) return 0;
      e->dir = dir;
      // Straight on keeps the state and the phase, so the sweep continues without a break. Any
      // other way closes the light and turns in state 3, which then starts a new sweep.
      if (dir == 0) {
        work->ct0 = 99;
      } else {
        gkEne11_LightControl(work, 1);
        work->mode1 = 1;
        work->mode2 = 3;
        work->mode3 = 0;
      }
    }
    gkEne11_LoopSe(work);
  }
  // Tested last, so a catch also overrides a turn chosen just above.
  if (e->found) {
    work->mode1 = 1;
    work->mode2 = 7;
    work->mode3 = 0;
  }
  return 1;
}

std::int32_t gkEne11_SelectDir(ORVEK_ENEMY_WORK* work, std::int32_t* dir) {
  using namespace en11;
  const auto ground = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::ground_position);
  if (!orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine) || !ground ||
      !orvek_work_service(work, &ORVEK_ENEMY_SERVICES::random)) {
    report(work, "gkEne11_SelectDir: line/ground/rand");
    return 0;
  }
  ORVEK_EN11* e = ext(work);
  const NJS_VECTOR up = row(e, 1), side = row(e, 0), back = row(e, 2);
  const NJS_VECTOR start{work->px + up.x, work->py + up.y, work->pz + up.z};
  // The order is that of dir and of the turn table: ahead, right, back, left.
  const NJS_VECTOR ways[4] = {{-back.x, -back.y, -back.z}, side, back, {-side.x, -side.y, -side.z}};
  bool open[4];
  for (int i = 0; i < 4; ++i) {
    const NJS_VECTOR end{start.x + 20.0f * ways[i].x, start.y + 20.0f * ways[i].y, start.z + 20.0f * ways[i].z};
    NJS_VECTOR probe = end;
    NJS_VECTOR below{end.x - 2.0f * up.x, end.y - 2.0f * up.y, end.z - 2.0f * up.z};
    // A way is open if nothing blocks the 20 units, the surface still continues there, and the end
    // is more than 10 above the ground. The end lies 1 off the surface, so a line of 2 crosses it.
    // probe is a copy because line() overwrites its target with the hit point, and end is needed
    // again.
    open[i] = !line(work, start, probe) && line(work, end, below) && end.y > ground(&end) + 10.0f;
  }
  const family_steps::FamilyTexts texts{&orvek_enemy_report_own, "gkEne11_SelectDir: line/ground/rand", nullptr,
                                        nullptr};
  float r = 0;
  std::int32_t preferred = -1;
  if (is_ceiling(work)) {
    family_steps::draw(work, r, texts);
    if (r > 0.5f) {
      ORVEK_ENEMY_PLAYER p{};
      if (!read_player(work, p)) return 0;
      preferred = 0;
    }
  }
  if (preferred < 0) {
    family_steps::draw(work, r, texts);
    // A draw of 0.74 gives 2.96 and so way 2. A draw of exactly 1 would give 4, past the last way,
    // and is reported.
    preferred = static_cast<std::int32_t>(r * 4.0f);
    if (preferred > 3) {
      report(work, "gkEne11_SelectDir: rand outside original index range");
      return 0;
    }
  }
  *dir = preferred;
  // Tries the ways in a circle from the preferred one. With 3 preferred and only 1 open, it looks
  // at 3, 0 and 1 and takes 1. If none is open, the preferred way stands.
  for (int k = 0; k < 4; ++k) {
    const std::int32_t i = (preferred + k) % 4;
    if (open[i]) {
      *dir = i;
      break;
    }
  }
  return 1;
}

std::int32_t gkEne11_MV09(ORVEK_ENEMY_WORK* work) {
  using namespace en11;
  const auto matrix = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::control_matrix);
  const auto motion = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  const auto flags = module_slot<En11NodeFlags>(6);
  if (!matrix || !motion || !flags) {
    report(work, "gkEne11_MV09: matrices/O_WORK flags/motion");
    return 0;
  }
  ORVEK_EN11* e = ext(work);
  float orientation[16], root[16];
  if (!matrix(work, 1, orientation) || !matrix(work, 0, root)) {
    report(work, "gkEne11_MV09: owP[0/1]");
    return 0;
  }
  // Body orientation comes from matrix 1 and position from matrix 0, so the crawl resumes where
  // the animation left the body. SetGround below needs both to be set before it snaps the body to
  // the surface.
  orvek::matrix_copy(e->mtx, orientation);
  orvek::matrix_clear_translation(e->mtx);
  const NJS_VECTOR up = row(e, 1);
  work->px = root[12] + 3.0f * up.x;
  work->py = root[13] + 3.0f * up.y;
  work->pz = root[14] + 3.0f * up.z;
  flags(work, 2, 4, 0);
  flags(work, 3, 4, 0);
  // As long as mtn_grp is not 0, gkEne11 takes its hold branch and returns before the wall
  // collision. Clearing it hands the body back to the crawl.
  work->mtn_grp = 0;
  work->mtn_no = 0;
  work->frm_no = 0;
  work->mtn_add = 0;
  motion(work, 0, static_cast<std::int32_t>(family_work::mtn_flg(*work)));
  flags(work, 2, 0, 4);
  flags(work, 3, 0, 4);
  gkEne11_SetGround(work);
  work->mode0 = 1;
  work->mode1 = 1;
  // With mode3 at 1, MV06 skips its setup and uses the counters set here. The rest aim is
  // cancelled for the same reason: the beam eases over 32 steps from where it is now.
  work->mode3 = 1;
  work->mode2 = is_ceiling(work) ? 4 : 6;
  work->flg &= ~kRestAim;
  work->ct0 = 150;
  work->ct1 = 32;
  work->ct2 = 0;
  work->spd = 0.2f;
  crawl(work, e);
  return 1;
}

std::int32_t gkEne03_GetWallDir(ORVEK_ENEMY_WORK* work) {
  using namespace en11;
  ORVEK_EN11* e = ext(work);
  if (!e->on_surface) return 1;
  const NJS_VECTOR up = row(e, 1);
  // The probe axis and the two offset axes, by the surface the body faces.
  int probe_axis, a1, a2;
  float sign;
  // For a unit vector only one component can reach 0.9, so the order of these tests does not
  // matter. The probe runs against that component, back towards the surface.
  if (up.y >= 0.9f || up.y <= -0.9f) {
    probe_axis = 1, a1 = 0, a2 = 2, sign = up.y >= 0.9f ? -1.0f : 1.0f;
  } else if (up.x >= 0.9f || up.x <= -0.9f) {
    probe_axis = 0, a1 = 1, a2 = 2, sign = up.x >= 0.9f ? -1.0f : 1.0f;
  } else if (up.z >= 0.9f || up.z <= -0.9f) {
    probe_axis = 2, a1 = 0, a2 = 1, sign = up.z >= 0.9f ? -1.0f : 1.0f;
  } else {
    report(work, "gkEne03_GetWallDir: undefined non-axis original result");
    return 0;
  }
  // CollisionWalls has lifted the body 3.5 off the surface. With the radius of 3.5 from Init, d is
  // 4.5, so each corner probe reaches 1 past the surface.
  const float d = family_work::ar(*work) + 1.0f;
  const float corners[4][2] = {{-d, -d}, {-d, d}, {d, -d}, {d, d}};
  for (const auto& corner : corners) {
    float start[3] = {work->px, work->py, work->pz};
    start[a1] += corner[0];
    start[a2] += corner[1];
    float end[3] = {start[0], start[1], start[2]};
    end[probe_axis] += sign * d;
    NJS_VECTOR to{end[0], end[1], end[2]};
    if (line(work, {start[0], start[1], start[2]}, to)) continue;
    // The body overhangs the edge here: snap back onto the surface.
    const NJS_VECTOR from{work->px + up.x, work->py + up.y, work->pz + up.z};
    NJS_VECTOR down{start[0] - 999.0f * up.x, start[1] - 999.0f * up.y, start[2] - 999.0f * up.z};
    // This long ray starts above the body's centre and drifts only about 0.02 sideways before it
    // reaches the surface, so it finds the wall under the centre even though the corner hangs
    // over. Only the first overhanging corner is handled in a tick.
    e->on_surface = line(work, from, down, &e->wall, &e->wall_no) ? 1 : 0;
    if (e->on_surface) {
      const orvek::CompactWall wall = orvek::CompactWall::from_wall(orvek::from_orvek_wall(e->wall));
      NJS_VECTOR at = position(work);
      gkEne03_CheckWallHeight(&wall, &at, family_work::ar(*work));
      work->px = at.x, work->py = at.y, work->pz = at.z;
    }
    break;
  }
  return 1;
}

std::int32_t gkEne11_CollisionWalls(ORVEK_ENEMY_WORK* work) {
  using namespace en11;
  const auto collide = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkEne03_Collision);
  if (!collide || !orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine)) {
    report(work, "gkEne11_CollisionWalls: EN03/line");
    return 0;
  }
  ORVEK_EN11* e = ext(work);
  const NJS_VECTOR up = row(e, 1);
  // The collision works on the body's centre, one radius off the surface. up is read once, so the
  // drop undoes exactly this lift, and it comes before the failure return so that the body is not
  // left floating.
  move_by(work, up, 3.5f);
  collide(work);
  const std::int32_t ok = gkEne03_GetWallDir(work);
  move_by(work, up, -3.5f);
  if (!ok) return 0;
  // Rebuilds the work's matrix from the corrected position and the body's orientation. The model
  // is calculated after that because it should see this tick's place.
  orvek::matrix_unit(work->mtx);
  orvek::matrix_translate(work->mtx, work->px, work->py, work->pz);
  orvek::matrix_multiply(work->mtx, e->mtx);
  if (const auto calc = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkCalcModel)) calc(work);
  return 1;
}

void gkEne11(ORVEK_ENEMY_WORK* work) {
  using namespace en11;
  if (!work || !work->svc) return;
  const auto motion = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  const auto calc = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!motion || !calc) {
    report(work, "gkEne11: motion/model");
    return;
  }
  if (work->mode0 == 0) {
    if (!gkEne11_Init(work)) return;
  } else {
    const ORVEK_EN11* e = ext(work);
    if (!e || !e->ready) {
      report(work, "gkEne11: missing initialized exp0");
      return;
    }
    switch (work->mode0) {
      case 1:
        if (!gkEne11_BR00(work)) return;
        break;
      case 2:
      case 3:
      case 4:
        break;
      case 5: {
        const auto event = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkEne_Event);
        if (!event) {
          report(work, "gkEne_Event");
          return;
        }
        event(work);
        break;
      }
      default:
        report(work, "gkEne11_Mode0: invalid mode");
        return;
    }
  }
  const std::int32_t mtn_flg = static_cast<std::int32_t>(family_work::mtn_flg(*work));
  if (work->mtn_grp != 0) {
    // A hold motion plays: the body follows its animation.
    const std::uint32_t before = work->flg;
    work->ax = work->ay = work->az = 0;
    work->flg &= ~kModelShown;
    motion(work, work->mtn_add, mtn_flg);
    calc(work);
    // Restores the flags as they were before the model bit was hidden, dropping changes made
    // during the two calls, and asks for the rest aim once the hold motion is over.
    work->flg = before | kRestAim;
    return;
  }
  if (work->flg & kRestAim) {
    work->mtn_no = work->frm_no = work->mtn_add = 0;
    motion(work, 0, mtn_flg);
    work->flg &= ~kRestAim;
    NJS_VECTOR rest{};
    // A step count of 0 aims at once. The motion call comes first, so the angles written here are
    // set on top of the pose.
    if (!gkEne11_GetBaseDir(work, &rest) || !gkEne11_CameraSet(work, &rest, 0)) return;
  }
  gkEne11_CollisionWalls(work);
}
