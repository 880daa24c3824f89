// Family 24's init, per-tick routine (the landing of a body in the air, the
// wall push, the model, the hit capsule, the flip-book of the parent's
// models), its move state (stepped on, hit, dying), its brain and its
// movement states MV01 to MV05.
#include "enemies/en24.h"

#include <algorithm>
#include <cmath>

#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_report.h"
#include "enemies/zonzon_sound.h"

// Drives a crawler one tick at a time: gkEne24 dispatches on mode0, then handles landing, wall
// push, model, hit capsule and the parent's model frames. In mode0 1, gkEne24_Move runs the brain,
// the stepping and hit tests, then either death or the movement state in mode2. States hand over
// through set_modes, and the brain runs only while mode1 is 1, so it cannot interrupt a leap.
// kInAir links the halves: the flying states set it, land_check clears it after the move, and the
// state sees that on its next tick.
const float kEn24DeadRate[21] = {0, 0, 1, 1, 1, 1, 1, 1, 0.3f, 1, 0, 0.3f, 1, 1, 1, 1, 1, 1, 1, 0, 0};

namespace en24 {
namespace {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;

// kActive arms the stepping test and kWalking the model flip-book, so the flying states clear
// both.
constexpr std::uint32_t kDying = 0x2, kHit = 0x4, kWallPush = 0x10, kActive = 0x20, kWalking = 0x80000;
constexpr std::uint32_t kInAir = 0x100000;
constexpr float kSize = 1.2f;
constexpr std::int16_t kEn24Shapes[] = {0, 0, 5, 0, 2, 0, 0, 0, 0};
constexpr std::uint8_t kEn24Joints[1] = {0};
constexpr std::int32_t kFeet[2] = {17, 21};

using EffectStart = std::int32_t (*)(std::int32_t, std::int32_t, std::uint32_t, const NJS_VECTOR*, const NJS_VECTOR*,
                                     std::int32_t, std::int32_t);

ORVEK_EN24_EXP* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN24_EXP*>(w->exp0); }
void report(ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }
float rnd(ORVEK_ENEMY_WORK* w) { return gkEne24_Rand(w); }
std::int32_t trunc_of(float v) { return static_cast<std::int32_t>(v); }
float sin_a(std::int32_t a) { return family_steps::sin_a(a); }
float cos_a(std::int32_t a) { return family_steps::cos_a(a); }

bool read_player(ORVEK_ENEMY_WORK* w, Player& p) {
  const auto get = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_get);
  if (!get || !get(&p)) {
    report(w, "plp (player_get)");
    return false;
  }
  return true;
}

void set_modes(ORVEK_ENEMY_WORK* w, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode0 = m0, w->mode1 = m1, w->mode2 = m2, w->mode3 = m3;
}

// Zero and negative counts both mean finished. A count of 10 gives ten false results and true on
// the eleventh call.
bool count_down(ORVEK_ENEMY_WORK* w) {
  if (w->ct0 <= 0) return true;
  --w->ct0;
  return false;
}

void blood4(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at, const NJS_VECTOR& dir, std::int32_t colour,
            std::int32_t count, std::int32_t type, const char* missing) {
  if (const auto blood = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetBloodEffect4))
    blood(&at, &dir, colour, count, type);
  else
    report(w, missing);
}

// A player the crawlers may not bite: held, not a target, struck, dead, or
// with the host's enemy attacks switched off.
bool bite_refused(const Player& p) {
  // Only a negative hp refuses the bite; a player at exactly 0 still passes.
  return (p.flg & 0x4) || (p.stflg & 0x80000000u) || (p.stflg & 0x30u) || p.hp < 0 || p.not_grabbable != 0;
}

// The landing of a body in the air: a line check from its last place; a
// face whose normal stands up ends the flight.
void land_check(ORVEK_ENEMY_WORK* w) {
  // Runs after the movement state, so the line covers this tick's step. No hit, or a missing
  // service, leaves kInAir set and the flight goes on.
  const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!line) {
    report(w, "gkCollisionCheckLine (hitchkl.c:12)");
    return;
  }
  const NJS_VECTOR from{w->opx, w->opy, w->opz};
  NJS_VECTOR to{w->px, w->py, w->pz}, normal{};
  if (!line(1, &from, &to, &normal, 0, 0, nullptr, nullptr)) return;
  // The position is taken from the line's end before the normal is judged, so a steep face also
  // moves the body but does not end the flight.
  w->px = to.x, w->py = to.y, w->pz = to.z;
  const auto last_normal = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::last_line_normal);
  if (!last_normal) {
    report(w, "gkGetHitCollisionNormal (en24.c:524)");
    return;
  }
  NJS_VECTOR n{};
  last_normal(&n);
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // 0.99 admits a tilt of about 8 degrees. A normal of (0, 2, 0.2) gives 0.995 and lands; (0, 1,
  // 0.2) gives 0.98 and flies on. The length test keeps a zero normal out of the division.
  if (length > 0.0f && n.y / length > 0.99f) w->flg &= ~kInAir;
}

// The stepped-on test: a foot joint that moved this tick and lies within 2.
void stepped_on(ORVEK_ENEMY_WORK* w, ORVEK_EN24_EXP& e) {
  Player p{};
  if (!read_player(w, p)) return;
  // The stored feet are refreshed only past this line, so the first check after a flight compares
  // with the feet from before it.
  if (p.mode0 != 1 || !(w->flg & kActive)) return;
  const auto node = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  for (int k = 0; k < 2; ++k) {
    float m[16];
    if (!node || !node(kFeet[k], m)) {
      report(w, "plp->mlwP->owP[17/21].mtx (en24.c:547)");
      return;
    }
    const float dx = m[12] - e.foot[k][0], dy = m[13] - e.foot[k][1], dz = m[14] - e.foot[k][2];
    const std::int32_t h = gkEne16_GetVectorAngle(m[8], m[10]);
    // Turning on the spot counts as moving too: 182 units of a 65536-unit turn is about one
    // degree. A foot standing still beside the crawler does not kill it.
    const bool moved = std::sqrt(dx * dx + dy * dy + dz * dz) > 0.05f ||
                       std::abs(family_steps::s16(h - e.foot_heading[k])) > 182;
    e.foot[k][0] = m[12], e.foot[k][1] = m[13], e.foot[k][2] = m[14];
    e.foot_heading[k] = static_cast<std::int16_t>(h);
    const float cx = m[12] - w->px, cy = m[13] - w->py, cz = m[14] - w->pz;
    if (moved && std::sqrt(cx * cx + cy * cy + cz * cz) < 2.0f) w->flg |= kDying;
  }
}

// Consumes kHit, so one hit is judged once. From hp 2, two hits can be survived by the draw; the
// third finds hp 0 and kills whatever the weapon.
void take_hit(ORVEK_ENEMY_WORK* w) {
  if (!(w->flg & kHit)) return;
  w->flg &= ~kHit;
  if (w->hp < 1) {
    w->flg |= kDying;
    return;
  }
  // A weapon number outside the table keeps this 0, so the hit cannot win the draw but still costs
  // one hp.
  float chance = 0.0f;
  if (w->wpnr_no < 0 || w->wpnr_no > 20)
    report(w, "DeadRate[wpnr_no] (en24.c:222): wpnr_no ausserhalb 0..20");
  else
    chance = kEn24DeadRate[w->wpnr_no];
  if (chance > rnd(w)) w->flg |= kDying;
  w->hp = static_cast<std::int32_t>(static_cast<std::uint32_t>(w->hp) - 1u);
}

// Runs once per death: it leaves mode0 at 4, where the dispatcher no longer calls gkEne24_Move.
void die(ORVEK_ENEMY_WORK* w) {
  gkEne24_PlaySE(w, 74497);
  w->dvx = 0, w->dvy = 1.0f, w->dvz = 0;
  blood4(w, {w->px, w->py + 1.0f, w->pz}, {0, 1, 0}, 1, 0, 0, "gkEne_SetBloodEffect4 (en24.c:246)");
  const auto effect = family_steps::module_slot<EffectStart>(orvek_en24_get_services(), 0);
  const NJS_VECTOR at{w->px, w->py, w->pz}, scale{2.0f, 2.0f, 2.0f};
  if (effect)
    effect(303, 1, 1, &at, &scale, 0, w->ay);
  else
    report(w, "gkSetEffectTb(&sys->ef, 303) (en24.c:263)");
  w->mdflg |= 0x1;
  w->mode0 = 4;
  w->mode2 = 0;
}

}  // namespace
}  // namespace en24

// Leaves the crawler dormant in mode0 6. The modes are set before the allocation, so a failed one
// also ends dormant, with exp0 null.
void gkEne24_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en24;
  w->mdflg |= 0x5;
  w->flg2 |= 0x10;
  // Clears the dying, hit and active bits and switches the wall push on; kWalking and kInAir are
  // left as they were.
  w->flg = (w->flg & ~0x8036u) | 0x8010u;
  w->wall_r = w->wall_h = w->car = kSize;
  family_work::car_h(*w) = kSize;
  w->hp = 2;
  set_modes(w, 6, 0, 0, 0);
  // A record from an earlier init is kept and only partly reset below.
  if (!w->exp0) {
    const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
    if (!alloc) {
      report(w, "gkEne_CallocWork(72)");
      return;
    }
    w->exp0 = alloc(sizeof(ORVEK_EN24_EXP));
    if (!w->exp0) {
      report(w, "gkEne_CallocWork(72): Budget erschoepft");
      return;
    }
  }
  ORVEK_EN24_EXP* e = ext(w);
  e->dist = 999.0f;
  w->mdflg &= ~0x20u;
  family_work::capsule_tbl(*w) = kEn24Shapes;
  family_work::joint_list(*w)[0] = kEn24Joints[0];
  e->attack_wait = 30 + trunc_of(30.0f * rnd(w));
}

void gkEne24(ORVEK_ENEMY_WORK* w) {
  using namespace en24;
  if (!w || w->mode0 == 6) return;
  switch (w->mode0) {
    case 0: gkEne24_Init(w); break;
    case 1: gkEne24_Move(w); break;
    case 2:
    case 3:
    case 4: break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        report(w, "gkEne_Event(subpl_mv01_tbl)");
      break;
    default: report(w, "gkEne24_Mode0 (mode0 ausserhalb 0..6)"); return;
  }
  // Init has just put the work to sleep, so the rest of the tick is skipped for it.
  if (w->mode0 == 6) return;
  if (w->flg & kInAir) land_check(w);
  if (w->flg & kWallPush) {
    const auto push = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne03_Collision);
    if (push) {
      // The push is made with the body raised by its wall radius, 1.2 after init. Subtracting it
      // again, rather than restoring a saved py, keeps any height change the push makes.
      w->py += w->wall_r;
      push(w);
      w->py -= w->wall_r;
    } else {
      report(w, "gkEne03_Collision (en03.c:5220)");
    }
  }
  if (const auto calc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    calc(w);
  else
    report(w, "gkCalcModel");
  float* p0 = family_work::wpn_pos0(*w);
  float* p1 = family_work::wpn_pos1(*w);
  // The capsule is rebuilt from the final position of the tick and reaches one unit along world z,
  // whatever the heading.
  p0[0] = w->px, p0[1] = w->py, p0[2] = w->pz;
  p1[0] = w->px, p1[1] = w->py, p1[2] = w->pz + 1.0f;
  family_work::wpn_r(*w) = 2.0f;
  if (w->lkwkp && (w->flg & kWalking)) {
    // Here frm_no is a plain index, not a 16.16 frame. It selects models 2, 3, 4, 5, is left at 4,
    // and returns to 0 on the next walking tick.
    if (w->frm_no > 3 || w->frm_no < 0) w->frm_no = 0;
    const auto select = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_select_model);
    if (!select || !select(w, w->lkwkp, w->frm_no + 2)) report(w, "mlwP = &lkwkp->mdl[frm_no+2] (en24.c:107)");
    w->frm_no += 1;
  }
}

// The order matters: the brain may choose a leap that starts this same tick, and both tests can
// raise kDying before it is read, so a dying crawler takes no further step.
void gkEne24_Move(ORVEK_ENEMY_WORK* w) {
  using namespace en24;
  if (w->mode1 == 1) {
    if (w->type == 0)
      gkEne24_BR00(w);
    else
      report(w, "gkEne24_BrainType[type] (en24.c:157, type > 0)");
  }
  if (ORVEK_EN24_EXP* e = ext(w)) stepped_on(w, *e);
  take_hit(w);
  if (w->flg & kDying) {
    die(w);
    return;
  }
  switch (w->mode2) {
    case 0: break;
    case 1: gkEne24_MV01(w); break;
    case 2: gkEne24_MV02(w); break;
    case 3: gkEne24_MV03(w); break;
    case 4: gkEne24_MV04(w); break;
    case 5: gkEne24_MV05(w); break;
    default: report(w, "gkEne24_MoveMode2 (mode2 ausserhalb 0..5)"); break;
  }
}

// Refreshes the distance and front before any refusal, so the walk can still steer by them when no
// leap is allowed.
void gkEne24_BR00(ORVEK_ENEMY_WORK* w) {
  using namespace en24;
  ORVEK_EN24_EXP* e = ext(w);
  if (!e) return;
  Player p{};
  if (!read_player(w, p)) return;
  const float dx = p.px - w->px, dy = p.py - w->py, dz = p.pz - w->pz;
  e->dist = std::sqrt(dx * dx + dy * dy + dz * dz);
  const float fx = -sin_a(w->ay), fz = -cos_a(w->ay);
  const float flat = std::sqrt(dx * dx + dz * dz);
  // The flat dot product of at least 0.5 means within 60 degrees of the heading. A player straight
  // above or below has no flat direction and counts as not in front.
  const bool in_front = flat > 0.0f && (dx * fx + dz * fz) / flat >= 0.5f;
  if (in_front) {
    // The factor turns radians into 65536 units per turn, so a quarter turn is about 16384.
    std::int32_t h = static_cast<std::int32_t>(std::atan2(-dx, -dz) * 10430.381f);
    // -1 is reserved for "not in front", so a real heading of -1 is moved one unit aside.
    if (h == -1) h = -2;
    e->front = h;
  } else {
    e->front = -1;
  }
  if ((p.stflg & 0x80000000u) || p.not_grabbable != 0 || (p.flg & 0x4) || (w->flg & kHit)) return;
  // The wait runs down only on brain ticks when the player may be attacked; refused ticks and
  // flights do not count.
  if (e->attack_wait > 0) {
    --e->attack_wait;
    return;
  }
  if (e->front != -1 && e->dist < 5.0f) {
    // mode1 0 switches the brain off. It stays off through the flight and the walk after landing,
    // until that walk ends in MV01 with mode1 1.
    set_modes(w, 1, 0, 4, 0);
    e->attack_wait = 30 + trunc_of(30.0f * rnd(w));
  }
}

// A pause with the flip-book stopped, after which a draw picks the walk or the turn on the spot.
void gkEne24_MV01(ORVEK_ENEMY_WORK* w) {
  using namespace en24;
  if (w->mode3 == 0) {
    w->flg = (w->flg & ~kWalking) | kActive;
    w->ct0 = 10 + trunc_of(20.0f * rnd(w));
    w->mode3 = 1;
    return;
  }
  if (w->mode3 != 1) {
    report(w, "gkEne24_MV01 (mode3 ausserhalb 0..1)");
    return;
  }
  if (count_down(w)) set_modes(w, 1, 1, rnd(w) > 0.5f ? 2 : 3, 0);
}

// Walks forward, steering towards the player while front is valid and turning from walls, until
// the count ends or the ground drops away.
void gkEne24_MV02(ORVEK_ENEMY_WORK* w) {
  using namespace en24;
  if (w->mode3 == 0) {
    w->ct0 = 60 + trunc_of(30.0f * rnd(w));
    w->ct1 = rnd(w) > 0.5f ? 1 : -1;
    const float r1 = rnd(w), r2 = rnd(w);
    // Ticks to the first sound, spread around 20: draws of 0.75 and 0.25 give 30. Later sounds use
    // the longer range starting at 40.
    w->ct2 = trunc_of(20.0f + 20.0f * r1 - 20.0f * r2);
    w->flg |= kWalking | kActive;
    w->spd = 0.3f;
    // 273 units is 1.5 degrees a tick; the side is drawn once, so the crawler does not waver at a
    // wall.
    family_work::turn_add(*w) = static_cast<std::int16_t>(rnd(w) > 0.5f ? 273 : -273);
    w->mode3 = 1;
  }
  if (w->mode3 != 1) {
    report(w, "gkEne24_MV02 (mode3 ausserhalb 0..1)");
    return;
  }
  w->px -= sin_a(w->ay) * w->spd;
  w->pz -= cos_a(w->ay) * w->spd;
  // Wrapping the difference takes the short way round: from 32000 to -32000 it is 1536, clamped to
  // 455, or 2.5 degrees.
  if (const ORVEK_EN24_EXP* e = ext(w); e && e->front != -1)
    w->ay = family_steps::s16(std::int64_t{w->ay} + std::clamp(family_steps::s16(std::int64_t{e->front} - w->ay), -455, 455));
  if (const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way)) {
    const NJS_VECTOR ahead{w->px - 5.0f * sin_a(w->ay), w->py, w->pz - 5.0f * cos_a(w->ay)};
    if (wall(&ahead, 0, 1.0f, 1.0f)) w->ay = family_steps::s16(std::int64_t{w->ay} + family_work::turn_add(*w));
  }
  w->ay = family_steps::s16(w->ay);
  if (const auto ground = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::ground_position)) {
    const NJS_VECTOR at{w->px, w->py, w->pz};
    // A ledge: the ground falls away under the crawler, which leaps off.
    if (ground(&at) < w->py - 0.01f) {
      set_modes(w, 1, 0, 4, 0);
      return;
    }
  }
  w->ct2 = static_cast<std::int32_t>(static_cast<std::uint32_t>(w->ct2) - 1u);
  if (w->ct2 <= 0) {
    gkEne24_PlaySE(w, 74496);
    w->ct2 = trunc_of(40.0f * rnd(w) + 40.0f);
  }
  if (count_down(w)) set_modes(w, 1, 1, 1, 0);
}

// Turns from its first tick, so a count of 15 makes 16 steps of 1.5 degrees, about 24 degrees in
// all, before the walk.
void gkEne24_MV03(ORVEK_ENEMY_WORK* w) {
  using namespace en24;
  if (w->mode3 == 0) {
    family_work::turn_add(*w) = static_cast<std::int16_t>(rnd(w) > 0.5f ? 273 : -273);
    w->ct0 = 15 + trunc_of(45.0f * rnd(w));
    w->flg |= kWalking;
    w->mode3 = 1;
  }
  if (w->mode3 != 1) {
    report(w, "gkEne24_MV03 (mode3 ausserhalb 0..1)");
    return;
  }
  w->ay = family_steps::s16(std::int64_t{w->ay} + family_work::turn_add(*w));
  if (count_down(w)) set_modes(w, 1, 1, 2, 0);
}

// The first tick only sets the velocity; later ticks fly until land_check has cleared kInAir, then
// hand over to the walk.
void gkEne24_MV04(ORVEK_ENEMY_WORK* w) {
  using namespace en24;
  ORVEK_EN24_EXP* e = ext(w);
  if (!e) return;
  if (w->mode3 == 0) {
    w->flg = (w->flg | kInAir) & ~(kWalking | kActive);
    e->vel[0] = -sin_a(w->ay) * 0.6f;
    e->vel[1] = 2.5f;
    e->vel[2] = -cos_a(w->ay) * 0.6f;
    w->mode3 = 1;
    return;
  }
  if (w->mode3 != 1) {
    report(w, "gkEne24_MV04 (mode3 ausserhalb 0..1)");
    return;
  }
  if (!(w->flg & kInAir)) {
    set_modes(w, 1, 0, 2, 0);
    w->flg |= kActive;
    return;
  }
  // Gravity comes off after the step, so the rise is 2.5, 2.17, 1.84 and so on, peaking near 10.8
  // after eight steps.
  w->px += e->vel[0], w->py += e->vel[1], w->pz += e->vel[2];
  e->vel[1] -= 0.33f;
  Player p{};
  if (!read_player(w, p) || bite_refused(p)) return;
  const NJS_VECTOR at{w->px, w->py, w->pz};
  if (!gkEne_HitCheckPlayer(&at, 2.0f)) return;
  // Bit 0x4 is one that bite_refused tests, so while it stays set, later ticks of the same flight
  // cannot bite again.
  p.flg |= 0x10004u;
  p.stflg |= 0x10000u;
  p.mode0 = 2;
  p.hp = std::max(p.hp - 1, 0);
  if (const auto set = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_set))
    set(&p);
  else
    report(w, "player_set (en24.c:424-435)");
  gkEne24_PlaySE(w, 74498);
  blood4(w, at, {e->vel[0], e->vel[1], e->vel[2]}, 0, 9, 1, "gkEne_SetBloodEffect4 (en24.c:438)");
  // The crawler rebounds with its vertical speed kept. This follows the blood effect, which needs
  // the incoming direction.
  e->vel[0] = -e->vel[0];
  e->vel[2] = -e->vel[2];
  w->ay = family_steps::s16(std::int64_t{w->ay} + 32768);
}

// Flies on the velocity held in the tgt fields, which must be filled before mode2 becomes 5.
// Unlike the leap it moves on its first tick and never tests for a bite.
void gkEne24_MV05(ORVEK_ENEMY_WORK* w) {
  using namespace en24;
  if (w->mode3 == 0) {
    w->flg = (w->flg & ~(kWalking | kActive)) | kInAir;
    w->mode3 = 1;
  }
  if (w->mode3 != 1) {
    report(w, "gkEne24_MV05 (mode3 ausserhalb 0..1)");
    return;
  }
  if (!(w->flg & kInAir)) {
    set_modes(w, 1, 0, 2, 0);
    w->flg |= kActive;
    return;
  }
  w->px += family_work::tgt(*w, 0);
  w->py += family_work::tgt(*w, 1);
  w->pz += family_work::tgt(*w, 2);
  family_work::set_tgt(*w, 1, family_work::tgt(*w, 1) - 0.33f);
}
