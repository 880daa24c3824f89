// Family 16's per-tick routine, its init, the watch over the trigger area,
// the attack with its shots, recoil and drift, and the laser's beam history.
#include "enemies/en16.h"

#include <cmath>

#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/event_step.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_report.h"
#include "enemies/zonzon_sound.h"

namespace en16 {
namespace {

using orvek::NJS_VECTOR;

// While this flag is set, steer pulls the aim towards the player's chest. start_attack and the
// re-aim in after_shot set it and shoot clears it, so recoil and drift run without the pull.
constexpr std::uint32_t kTracking = 0x80000;
constexpr const char* kLaserText = "Effektfeld-Sicht eff[mode0,ct0,gpx,lox,exp0] (effsub2.c:2390)";
constexpr const char* kPlayerText = "player_get (Spielerbesitzer)";
constexpr const char* kChestText = "gkEne16_MV02:plp->mlwP->owP[3].mtx";
constexpr const char* kRecoilText = "gkEne16_MV02:epw->mlwP->owP->mtx[4..6]";

using En16LaserStart = std::int32_t (*)(ORVEK_ENEMY_WORK*);
using En16LaserRead = std::int32_t (*)(std::int32_t, void*);
using En16LaserMode = void (*)(std::int32_t, std::uint32_t);
using En16LaserStep = void (*)(std::int32_t);
using En16FloorArea = std::int32_t (*)(std::int32_t, float, float, std::int32_t*);
// The wall test takes the wall record the laser read handed over.
using En16WallAttr = std::int32_t (*)(const orvek::CollisionWall*, std::int32_t*);
using En16GunSpark = std::int32_t (*)(const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t);
using En16GunSplash = void (*)(const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t);

// Slots 0 to 6 come from the array and slot 8 from its own field; 7, or an unbound table, gives
// null. Callers test the result before calling through it, and F must match the slot's real
// signature because the cast checks nothing.
template <typename F>
F module_slot(int n) {
  const ORVEK_EN16_SERVICES* t = orvek_en16_get_services();
  if (!t) return nullptr;
  if (n < 7) return reinterpret_cast<F>(t->slot[n]);
  return n == 8 ? reinterpret_cast<F>(t->slot_8) : nullptr;
}

void report(ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }
ORVEK_EN16* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN16*>(w->exp0); }
// The record keeps the effect slot plus one, so 0 can mean no laser while slot 0 stays usable.
// Code that calls the module with the slot must subtract 1 again.
bool has_laser(ORVEK_ENEMY_WORK* w) { return ext(w) && ext(w)->laser != 0; }

NJS_VECTOR position(const ORVEK_ENEMY_WORK* w) { return {w->px, w->py, w->pz}; }
NJS_VECTOR aim(const ORVEK_ENEMY_WORK* w) {
  return {family_work::tgt(*w, 0), family_work::tgt(*w, 1), family_work::tgt(*w, 2)};
}
void set_aim(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& v) {
  family_work::set_tgt(*w, 0, v.x);
  family_work::set_tgt(*w, 1, v.y);
  family_work::set_tgt(*w, 2, v.z);
}
// The aim point's velocity lives in the body-centre offset.
NJS_VECTOR velocity(const ORVEK_ENEMY_WORK* w) { return {w->aox, w->aoy, w->aoz}; }
void set_velocity(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& v) { w->aox = v.x, w->aoy = v.y, w->aoz = v.z; }
void scale_velocity(ORVEK_ENEMY_WORK* w, float k) { set_velocity(w, {w->aox * k, w->aoy * k, w->aoz * k}); }
// Adds 1/32 of the remaining distance to the velocity on each axis, like a spring: an aim 32 units
// off gains 1.0 per tick. Nothing is damped here, so callers limit the speed themselves.
void pull_velocity(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& to) {
  const NJS_VECTOR a = aim(w);
  w->aox += 0.03125f * (to.x - a.x);
  w->aoy += 0.03125f * (to.y - a.y);
  w->aoz += 0.03125f * (to.z - a.z);
}
// Eases the aim's speed s towards `goal` (s + (goal - s) / 10), keeping its
// direction.
void ease_speed(ORVEK_ENEMY_WORK* w, float goal) {
  const float s = orvek::vector_length(velocity(w));
  // Leaves early for a zero velocity, which has no direction to keep and would make the division
  // below fail; written this way it also catches NaN. Otherwise a speed of 1.6 with a goal of 0.6
  // becomes 1.5, and a speed below the goal is raised.
  if (!(s > 0.0f)) return;
  const float eased = s + (goal - s) * 0.1f;
  scale_velocity(w, eased / s);
}

bool read_player(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p) {
  return family_steps::read_player(w, p, {&orvek_enemy_report_own, nullptr, kPlayerText, nullptr});
}

bool read_laser(ORVEK_ENEMY_WORK* w, ORVEK_EN16_LASER& laser) {
  const auto read = module_slot<En16LaserRead>(1);
  // Cleared before the checks, so a failed read leaves no stale part or wall in the caller's
  // record.
  laser = {};
  if (!read || !has_laser(w) || !read(ext(w)->laser - 1, &laser)) {
    report(w, kLaserText);
    return false;
  }
  return true;
}

// Row r of a matrix the service fills for joint n of the work or the player.
bool work_row(ORVEK_ENEMY_WORK* w, std::int32_t joint, int r, NJS_VECTOR& out) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  if (!matrix || !matrix(w, joint, m)) return false;
  // Rows start at every fourth float, so r = 1 takes m[4] to m[6]. On failure out is left as it
  // was and the caller does the reporting.
  out = {m[4 * r], m[4 * r + 1], m[4 * r + 2]};
  return true;
}
bool player_joint(ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  return matrix && matrix(joint, m);
}

// Counters step as the console's registers do, whatever value they hold.
std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v & 0xFFFFFFFF)); }

// Returns true on the tick that finds ct0 already at 0, not on the one that brings it there: a
// start value of 30 gives 30 false results and true on the 31st call.
bool countdown(ORVEK_ENEMY_WORK* w) {
  if (w->ct0 == 0) return true;
  w->ct0 = wrap(std::int64_t{w->ct0} - 1);
  return false;
}

void enemy_se(ORVEK_ENEMY_WORK* w, std::int32_t bank, std::int32_t sound, const char* text) {
  const auto se = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_se);
  if (!se) {
    report(w, text);
    return;
  }
  const NJS_VECTOR at = position(w);
  se(bank, &at, sound);
}

// Step 0: aim at the player's chest, 20 ahead of joint 3.
void start_attack(ORVEK_ENEMY_WORK* w) {
  if (has_laser(w)) gkEne16_SetLaser(w, 2);
  w->flg |= kTracking;
  w->ct0 = 30;
  // ct1 holds the shots left in the volley; ct0 is the wait that step 1 counts down.
  w->ct1 = 7;
  float m[16];
  // m[12] to m[14] are the joint's translation and m[8] to m[10] its third row, along which the
  // aim is moved 20 units. If the matrix can't be read, the old aim stays and the attack still
  // goes on to step 1.
  if (player_joint(w, 3, m))
    set_aim(w, {m[12] + 20.0f * m[8], m[13] + 20.0f * m[9], m[14] + 20.0f * m[10]});
  else
    report(w, kChestText);
  set_velocity(w, {0, 0, 0});
  if (ORVEK_EN16* e = ext(w))
    e->eff_pos_count = 0;
  else
    report(w, "EXP0-Block (en16.c:186)");
  w->mode3 = 1;
}

void hurt_player(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p, const ORVEK_EN16_LASER& laser, const NJS_VECTOR& v) {
  std::int32_t joint = 0;
  NJS_VECTOR direction{}, at{};
  if (gkEne_GetPlayerHit(&joint, &direction, &at)) {
    gkEne_PutPlayerHit(joint, &v, &at);
    gkEne_SetBloodEffectBurst({nullptr, 1, 0}, 2, laser.part, &laser.end, 0);
  }
  // p is a local copy, so the new hit points and states reach the player through the write at the
  // end. A negative result clears ct1, which ends the volley, and skips the hit reaction set in
  // the other branch.
  p.hp = orvek_en16_shot_hp(p.hp);
  if (p.hp < 0) {
    w->ct1 = 0;
  } else {
    p.flg |= 0x4u;
    p.mode0 = 2;
    p.mode1 = gkEne_IsBehind(p.ay, &v);
    p.mode2 = 1;
    p.mode3 = 0;
  }
  family_steps::write_player(w, p, {&orvek_enemy_report_own, nullptr, nullptr, "player_set (Spielerbesitzer)"});
}

void strike_wall(ORVEK_ENEMY_WORK* w, const ORVEK_EN16_LASER& laser) {
  const auto attr = module_slot<En16WallAttr>(5);
  if (!attr) {
    report(w, "gkCheckWallAttrB89 (en16.c:253)");
    return;
  }
  std::int32_t kind = 0;
  // Any answer other than 1 leaves the wall without sparks or splash.
  if (attr(static_cast<const orvek::CollisionWall*>(laser.wall), &kind) != 1) return;
  const NJS_VECTOR a = aim(w);
  // Points from the aim back to the gunman, the reverse of the shot. The sparks take it as their
  // direction argument and the splash takes its horizontal angle.
  const NJS_VECTOR u{w->px - a.x, w->py - a.y, w->pz - a.z};
  if (const auto spark = module_slot<En16GunSpark>(6)) {
    // The table can be dereferenced here because module_slot returned a non-null spark, which it
    // can't do without a bound table.
    const std::int32_t count = wrap(std::int64_t{orvek_en16_get_services()->weapon13_word} - 4);
    spark(&laser.wall_hit, &u, static_cast<std::int32_t>(0xFFF8F8A0u), 0x4CE04010, count);
  } else {
    report(w, "gkSetEffGunSpark (en16.c:262)");
  }
  if (const auto splash = module_slot<En16GunSplash>(8)) {
    const NJS_VECTOR origin{};
    splash(&origin, &laser.wall_hit, kind, 13, gkEne_GetVectorAngle(u.x, u.z));
  } else {
    report(w, "gkSetGunSplash (en16.c:265)");
  }
}

// Step 4: one shot of the volley.
void shoot(ORVEK_ENEMY_WORK* w) {
  if (w->ct1 == 0) return;
  // Counted down before the hit is worked out, so that the 0 hurt_player may store in ct1 stands.
  // Decrementing afterwards would turn it into -1.
  w->ct1 = wrap(std::int64_t{w->ct1} - 1);
  enemy_se(w, 127, 0x12301, "gkEne_CallEffectSE(RequestEnemySe(127))");
  if (has_laser(w)) {
    ORVEK_EN16_LASER laser{};
    if (read_laser(w, laser)) {
      ORVEK_ENEMY_PLAYER p{};
      const bool player = read_player(w, p);
      const NJS_VECTOR a = aim(w);
      const NJS_VECTOR v{a.x - w->px, a.y - w->py, a.z - w->pz};
      // A part of 0 doesn't count as a hit, nor does -1. When either of the 0x30 state bits is set
      // the player isn't hurt, and the shot falls through to the wall test.
      if (laser.part > 0 && player && !(p.stflg & 0x30u))
        hurt_player(w, p, laser, v);
      else if (laser.wall)
        strike_wall(w, laser);
    }
  }
  NJS_VECTOR recoil{};
  if (work_row(w, 0, 1, recoil)) {
    // The recoil goes into the velocity, so steer moves the aim by it later in this same tick, and
    // after_shot then damps it.
    w->aox += 1.5f * recoil.x;
    w->aoy += 1.5f * recoil.y;
    w->aoz += 1.5f * recoil.z;
  } else {
    report(w, kRecoilText);
  }
  w->flg &= ~kTracking;
  const NJS_VECTOR a = aim(w);
  // Remembers the aim before steer applies the recoil; after_shot pulls back to this point.
  w->dpx = a.x, w->dpy = a.y, w->dpz = a.z;
  w->ct0 = 0;
  w->mode3 = 5;
}

// Step 5: recoil, a kick of the aim and the drift back to the shot's point.
void after_shot(ORVEK_ENEMY_WORK* w) {
  // t is the tick count since the shot: 0 and 1 damp the recoil to 0.7 each, 2 kicks the aim, 3 to
  // 28 drift back, and 29 chooses between another shot and the end.
  const std::int32_t t = w->ct0;
  w->ct0 = wrap(std::int64_t{t} + 1);
  if (t <= 1) {
    scale_velocity(w, 0.7f);
  } else if (t == 2) {
    NJS_VECTOR kick{};
    if (work_row(w, 0, 1, kick)) {
      const NJS_VECTOR a = aim(w);
      // Unlike the recoil, this shifts the aim point itself by 15 times the row and leaves the
      // velocity alone.
      set_aim(w, {a.x + 15.0f * kick.x, a.y + 15.0f * kick.y, a.z + 15.0f * kick.z});
    } else {
      report(w, kRecoilText);
    }
  } else if (t <= 28) {
    pull_velocity(w, {w->dpx, w->dpy, w->dpz});
    ease_speed(w, 0.6f);
  } else if (w->ct1 > 0) {
    // With shots left, tracking resumes and step 2 waits for the beam to settle on the player
    // again before the next shot.
    w->flg |= kTracking;
    w->mode3 = 2;
  } else {
    if (has_laser(w)) gkEne16_SetLaser(w, 1);
    w->mode3 = 6;
    // Replaces the tick count with the wait of step 6. Tracking stays off, so the aim doesn't
    // follow the player during it.
    w->ct0 = 90;
    gkEne24_PlaySE(w, 0x12302);
  }
}

// After every attack step: follow the chest, jitter, aim the body.
void steer(ORVEK_ENEMY_WORK* w) {
  if (w->flg & kTracking) {
    float m[16];
    if (!player_joint(w, 3, m)) {
      report(w, kChestText);
    } else {
      const NJS_VECTOR target{m[12], m[13] + 1.5f, m[14]};
      pull_velocity(w, target);
      const NJS_VECTOR a = aim(w);
      if (family_steps::hdist(a.x, a.z, target.x, target.z) < 30.0f) {
        ORVEK_ENEMY_PLAYER p{};
        if (read_player(w, p)) {
          // Near the target the speed limit depends on the player's hit points: 20 gives 0.6, 100
          // gives 0.65 and 120 gives 0.7. It is a soft limit, as ease_speed takes off a tenth of
          // the excess per tick: 1.65 against 0.65 becomes 1.55. From 30 units outwards no limit
          // applies.
          const float limit = p.hp < 30 ? 0.6f : p.hp >= 120 ? 0.7f : 0.65f;
          if (orvek::vector_length(velocity(w)) > limit) ease_speed(w, limit);
        }
      }
      if (has_laser(w)) {
        ORVEK_EN16_LASER laser{};
        // Brakes the aim while the beam touches the player, which helps the speed fall below the
        // 0.5 that step 2 requires before firing.
        if (read_laser(w, laser) && laser.part > 0) scale_velocity(w, 0.7f);
      }
    }
  }
  const family_steps::FamilyTexts texts{&orvek_enemy_report_own, "rand", nullptr, nullptr};
  NJS_VECTOR a = aim(w);
  const NJS_VECTOR v = velocity(w);
  float* coords[3] = {&a.x, &a.y, &a.z};
  const float speeds[3] = {v.x, v.y, v.z};
  for (int i = 0; i < 3; ++i) {
    float r = 0;
    // A draw of 0.5 adds no jitter, 0 adds -0.15 and 1 adds 0.15; a failed draw counts as 0. The
    // jitter goes into the position and not the velocity, so it doesn't build up speed.
    if (!family_steps::draw(w, r, texts)) r = 0;
    *coords[i] += r * 0.3f + speeds[i] - 0.15f;
  }
  set_aim(w, a);
  const float dx = a.x - w->px, dy = a.y - w->py, dz = a.z - w->pz;
  // The yaw uses the negated offset, the direction from the aim back to the gunman, while the
  // pitch uses the height difference over the horizontal distance. Both use the aim after this
  // tick's movement.
  w->ay = gkEne16_GetVectorAngle(-dx, -dz);
  w->ax = gkEne16_GetVectorAngle(dy, std::sqrt(dx * dx + dz * dz));
}

}  // namespace
}  // namespace en16


// Takes half above 150 and a third above 50, with the loss rounded down; 50 or less returns -1.
// Starting at 300, successive shots leave 150, 100, 67, 45 and then -1.
std::int32_t orvek_en16_shot_hp(std::int32_t hp) {
  using namespace en16;
  if (hp > 150) return hp - hp / 2;
  if (hp > 50) return hp - hp / 3;
  return -1;
}

void gkEne16_SetLaser(ORVEK_ENEMY_WORK* work, std::int32_t mode) {
  using namespace en16;
  const auto set = module_slot<En16LaserMode>(2);
  // A missing laser is reported here, so callers for which that is a normal state test has_laser
  // first.
  if (!has_laser(work) || !set) {
    report(work, "eff[slot].mode0 (O_WRK+0xC)");
    return;
  }
  set(ext(work)->laser - 1, static_cast<std::uint32_t>(mode));
}

void gkEne16_MV00(ORVEK_ENEMY_WORK* work) {
  using namespace en16;
  if (has_laser(work)) gkEne16_SetLaser(work, 1);
}

void gkEne16_MV01(ORVEK_ENEMY_WORK* work) {
  using namespace en16;
  if (has_laser(work)) gkEne16_SetLaser(work, 2);
}

void gkEne16_Init(ORVEK_ENEMY_WORK* work) {
  using namespace en16;
  work->mode0 = 1;
  work->mode1 = work->type != 0 ? 1 : 0;
  // For types other than 0 this value is provisional: mode1 is 1, so the next Move searches first
  // and rewrites mode2, unless the player can't be read.
  work->mode2 = work->type != 0 ? 2 : 1;
  work->mode3 = 0;
  // An existing record is kept, so a second init neither allocates again nor starts another laser.
  // If allocation fails, exp0 stays null and has_laser makes the other routines run without a
  // beam.
  if (!work->exp0) {
    const auto alloc = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::world_alloc);
    if (!alloc) {
      report(work, "gkEne_CallocWork(104, 8)");
    } else if (!(work->exp0 = alloc(sizeof(ORVEK_EN16)))) {
      report(work, "gkEne_CallocWork(104, 8) lieferte NULL");
    } else {
      ORVEK_EN16* e = ext(work);
      e->laser = 0;
      e->eff_pos_count = 0;
      const auto start = module_slot<En16LaserStart>(0);
      if (!start) {
        report(work, "gkSetEffectTb(EF{flg=1,id=270,type=0,scale=0,ay=0})");
      } else if (const std::int32_t s = start(work); s >= 0) {
        e->laser = s + 1;
        gkEne16_SetLaser(work, 0);
        if (const auto step = module_slot<En16LaserStep>(3))
          step(s);
        else
          report(work, "gkEff_E16_LaserSight(eff)");
      }
    }
  }
  work->mdflg |= 1u;
  work->flg |= 0x8000u;
  work->ct0 = 45;
}

void gkEne16_SearchPlayer(ORVEK_ENEMY_WORK* work) {
  using namespace en16;
  ORVEK_ENEMY_PLAYER p{};
  if (!read_player(work, p)) return;
  const auto area = module_slot<En16FloorArea>(4);
  std::int32_t parameter = 0;
  if (!area) {
    report(work, "gkCheckFloorEnemy(plp->flr_no,plp->px,plp->pz) (Ergebnis unbekannt, Zweig wie NULL)");
  } else if (area(p.flr_no, p.px, p.pz, &parameter) == 1 && parameter == 16) {
    // Clearing mode1 stops the search, so the attack runs its course even if the player leaves the
    // area, until step 6 sets it again. mode3 must be 0 for the attack to begin with start_attack.
    work->mode1 = 0;
    work->mode2 = 2;
    work->mode3 = 0;
    return;
  }
  // Reached when the player is outside the area and also when the area service is missing; mode2 0
  // hides the laser.
  work->mode2 = 0;
}

void gkEne16_MV02(ORVEK_ENEMY_WORK* work) {
  using namespace en16;
  switch (work->mode3) {
    case 0:
      start_attack(work);
      break;
    case 1:
      if (countdown(work)) work->mode3 = 2;
      break;
    case 2:
      // Fires after the aim has slowed and the beam touches the player. This sees the velocity
      // steer left on the previous tick, and the 30-tick wait that follows doesn't check the beam
      // again.
      if (orvek::vector_length(velocity(work)) < 0.5f && has_laser(work)) {
        ORVEK_EN16_LASER laser{};
        if (read_laser(work, laser) && laser.part > 0) {
          work->ct0 = 30;
          work->mode3 = 3;
        }
      }
      break;
    case 3:
      if (countdown(work)) work->mode3 = 4;
      break;
    case 4:
      shoot(work);
      break;
    case 5:
      after_shot(work);
      break;
    case 6:
      if (countdown(work)) {
        work->mode1 = 1;
        work->mode2 = 0;
      }
      break;
    default:
      report(work, "gkEne16_MV02:mode3");
      break;
  }
  // Runs after every step, so a velocity or aim changed above takes effect in the same tick.
  steer(work);
}

void gkEne16_Move(ORVEK_ENEMY_WORK* work) {
  using namespace en16;
  // Searching before the switch lets a newly chosen mode2 act in this tick.
  if (work->mode1 == 1) gkEne16_SearchPlayer(work);
  switch (work->mode2) {
    case 0: gkEne16_MV00(work); break;
    case 1: gkEne16_MV01(work); break;
    case 2: gkEne16_MV02(work); break;
    default: report(work, "gkEne16_MoveMode2"); break;
  }
}

void gkEne16(ORVEK_ENEMY_WORK* work) {
  using namespace en16;
  if (!work) return;
  switch (work->mode0) {
    case 0: gkEne16_Init(work); break;
    case 1: gkEne16_Move(work); break;
    case 5: gkEne_EventStep(work); break;
    default: report(work, "gkEne16_Mode0"); break;
  }
  if (work->type == 0) {
    if (const auto motion = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetMotion))
      motion(work, work->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*work)));
    else
      report(work, "gkSetMotion");
    // Init leaves the laser in mode 0, so for type 0 this shows it from the first tick on.
    if (has_laser(work)) gkEne16_SetLaser(work, 2);
  }
  // Comes last, after the mode routines have set this tick's angles and motion.
  if (const auto calc = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    calc(work);
  else
    report(work, "gkCalcModel");
}

void gkEne16_AddEffPos(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point) {
  using namespace en16;
  if (!work) return;
  ORVEK_EN16* e = ext(work);
  if (!e) {
    report(work, "EXP0-Block (en16.c:399)");
    return;
  }
  if (!point) {
    report(work, "gkEne16_AddEffPos(NULL)");
    return;
  }
  std::int32_t count = e->eff_pos_count;
  // Clamping keeps the shift inside the eight entries whatever the record holds: the highest index
  // written is 7.
  if (count < 0) count = 0;
  if (count > 7) count = 7;
  // Runs from the back so each point is copied before it is overwritten. With 2 stored, entry 1
  // moves to 2 and 0 to 1, and the count becomes 3. With 7 stored, the oldest moves to entry 7,
  // which the count leaves out.
  for (std::int32_t i = count; i > 0; --i) e->eff_pos[i] = e->eff_pos[i - 1];
  e->eff_pos[0] = *point;
  e->eff_pos_count = count < 7 ? count + 1 : 7;
}

std::int32_t gkEne16_EffPosCount(const ORVEK_ENEMY_WORK* work) {
  using namespace en16;
  if (!work || !work->exp0) return 0;
  return static_cast<const ORVEK_EN16*>(work->exp0)->eff_pos_count;
}

const orvek::NJS_VECTOR* gkEne16_EffPosList(const ORVEK_ENEMY_WORK* work) {
  using namespace en16;
  if (!work || !work->exp0) return nullptr;
  // Points into the work's own record, not to a copy: each gkEne16_AddEffPos shifts what it shows.
  // Read no more entries than gkEne16_EffPosCount gives.
  return static_cast<const ORVEK_EN16*>(work->exp0)->eff_pos;
}
