// Family 10, the nest biter: its flip-book, wandering, homing, bite and death.
#include "enemies/en10.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/angles.h"
#include "bridge/en01_callbacks.h"
#include "bridge/enemy_services.h"
#include "enemies/en01_callback_slots.h"
#include "enemies/enemy_player.h"
#include "enemies/event_step.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_report.h"
#include "enemies/zonzon_sound.h"

namespace en10 {
namespace {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;
using family_steps::add_angle;
using family_steps::count_down;
using family_steps::rnd;
using family_steps::rnd_mod;
using family_steps::s16;
using family_steps::set_modes;
using family_steps::wrap32;

constexpr const char* kPlayerGet = "player_get (Spielerbesitzer)";
// Angles count 65536 to a full turn, so one degree is 65536 / 360 = 182.04 units.
constexpr float kDegree = 182.04444885253906f;

// Null until gkEne10_Init has obtained the record, and still null if that failed, so callers test
// the result before using it.
ORVEK_EN10* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN10*>(w->exp0); }
void report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

// The player through slot 48; false after the text (silently without services).
bool read_player(ORVEK_ENEMY_WORK* w, Player& p) {
  if (!w->svc) return false;
  return family_steps::read_player(w, p, {&orvek_enemy_report_own, nullptr, kPlayerGet, nullptr});
}

// Mode3 0 makes gkEne10_MV01 draw a new run length, and the speed has to be restored because
// homing lowers it to 0.042.
void to_wander(ORVEK_ENEMY_WORK* w) {
  set_modes(w, 1, 1, 1, 0);
  w->spd = 0.14f;
}

// The turn rate of the next run; dropped without a record.
void new_turn(ORVEK_ENEMY_WORK* w, std::int32_t wide) {
  // The draw comes before the record check, so the random sequence advances equally with or
  // without a record.
  const std::int32_t turn = gkEne10_RandTurn(w, wide);
  if (ORVEK_EN10* e = ext(w)) e->turn = turn;
}

void add_speed(ORVEK_ENEMY_WORK* w) {
  if (const auto add = en01_callback(&ORVEK_EN01_CALLBACKS::gkAddSpeed))
    add(w, 0);
  else
    report(w, "gkAddSpeed");
}

void idle(ORVEK_ENEMY_WORK*) {}

// Whether the player can be bitten by this work now.
bool bite_starts(ORVEK_ENEMY_WORK* w, const ORVEK_EN10& e, Player& p) {
  // The distance and direction were measured at the end of the previous gkEne10 tick. 3640 units
  // are about 20 degrees to either side of the facing.
  return !(p.stflg & 0x80000000u) && !(p.flg & 0x6u) && !family_work::attacks_off(p) && !(w->flg & 0x4u) &&
         e.bite_wait == 0 && e.player_dist < 3.0f && std::abs(e.player_dir) < 3640;
}

// The player walking over the work within 1.5.
bool stepped_on(ORVEK_ENEMY_WORK* w) {
  // Measures in three dimensions from a fresh read, because player_dist is horizontal only and
  // would also match a player high above the work.
  Player p{};
  if (!read_player(w, p)) return false;
  if (p.mode0 != 1 || p.mode2 < 1 || p.mode2 > 11) return false;
  const float dx = p.px - w->px, dy = p.py - w->py, dz = p.pz - w->pz;
  return std::sqrt(dx * dx + dy * dy + dz * dz) < 1.5f;
}

void die(ORVEK_ENEMY_WORK* w) {
  gkEne24_PlaySE(w, 0x2303);
  w->dvx = 0.0f, w->dvy = 1.0f, w->dvz = 0.0f;
  const NJS_VECTOR at{w->px, w->py, w->pz}, up{0.0f, 1.0f, 0.0f};
  if (const auto blood = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetBloodEffect4))
    blood(&at, &up, 1, 1, 0);
  else
    gkEne_SetBloodEffect4(&at, &up, 1, 1, 0);
  w->mdflg |= 0x1u;
  // Mode0 4 is an idle entry of kMode0, so gkEne10_Move no longer runs and the death cannot
  // repeat.
  set_modes(w, 4, 0, 0, 0);
  w->hp = -1;
}

// The bite effect, effect 5 at the jaws.
void bite_effect(ORVEK_ENEMY_WORK* w) {
  ORVEK_EFFECT_SET set{};
  set.flags = 1;
  set.id = 5;
  set.position[0] = w->px - 0.5f;
  set.position[1] = w->py + 0.3f;
  set.position[2] = w->pz - 0.5f;
  set.scale[0] = set.scale[1] = set.scale[2] = 2.0f;
  set.ay = w->ay;
  if (const auto effect = orvek_shared_service(&ORVEK_ZONZON_SERVICES::gkSetEffectTb))
    effect(&set, nullptr, ORVEK_ENEMY_REF{nullptr, 0, 0}, 0);
  else
    report(w, "gkSetEffectTb (EN10 Biss)");
}

// Indexed by mode0; gkEne10 checks the range first, so its limit of 6 must change together with
// this table.
constexpr void (*kMode0[6])(ORVEK_ENEMY_WORK*) = {&gkEne10_Init, &gkEne10_Move, &gkEne10_Bite,
                                                  &idle,         &idle,         &gkEne_EventStep};
constexpr void (*kMoveMode2[3])(ORVEK_ENEMY_WORK*) = {&idle, &gkEne10_MV01, &gkEne10_MV02};

}  // namespace
}  // namespace en10

// Runs the mode step first, then the work common to all modes. The distances measured at the end
// are therefore what the next tick's mode step decides on.
void gkEne10(ORVEK_ENEMY_WORK* w) {
  using namespace en10;
  if (!w) return;
  if (w->mode0 < 6)
    kMode0[w->mode0](w);
  else
    report(w, "gkEne10_Mode0");
  // Fetched only after the mode step, because gkEne10_Init may have created the record during it.
  ORVEK_EN10* e = ext(w);
  if (!e) return report(w, "EXP0-Block (en10.c:37)");
  // The picture changes every third tick and runs 0, 1, 2, 3, 0, so a full cycle takes 12 ticks.
  if (++e->anim_tick > 2) {
    e->anim_tick = 0;
    e->model_no = static_cast<std::uint8_t>(e->model_no + 1 >= 4 ? 0 : e->model_no + 1);
  }
  if (w->svc) {
    const auto model = w->svc->enemy_switch_model_slot;
    if (!model || !model(w, e->model_no)) report(w, "gkEne10: mlwP = &mdl[EXP0_UC(0x1)]");
  }
  // Cleared after the mode step, so gkEne10_Move has had one chance to see the hit and turn it
  // into a death.
  if (w->flg & 0x4u) {
    std::memset(w->dam, 0, sizeof w->dam);
    w->flg &= ~0x4u;
  }
  if (w->svc) {
    if (w->flg & 0x8u) {
      if (const auto walls = w->svc->work_check_walls)
        walls(w);
      else
        report(w, "gkCheckWall");
      if (const auto push = w->svc->enemy_player_push)
        push(w);
      else
        report(w, "gkCheckPlayer");
    }
    if (const auto calc = w->svc->gkCalcModel)
      calc(w);
    else
      report(w, "gkCalcModel");
    float m[16];
    const auto matrix = w->svc->control_matrix;
    if (matrix && matrix(w, 1, m)) {
      // Both points come from the matrix's translation: the first lies 0.2 above the second, and
      // wpn_r below gives them a radius of 0.8.
      float* a = family_work::wpn_pos0(*w);
      float* b = family_work::wpn_pos1(*w);
      a[0] = m[12], a[1] = m[13] + 0.2f, a[2] = m[14];
      b[0] = m[12], b[1] = m[13], b[2] = m[14];
    } else {
      report(w, "gkEne10:mlwP->owP[1].mtx");
    }
  }
  family_work::wpn_r(*w) = 0.8f;
  // The 30 set by a bite already drops to 29 in that same tick, so gkEne10_Move first sees 0 again
  // 30 ticks later.
  if (e->bite_wait > 0) --e->bite_wait;
  e->home_dist = family_steps::hdist(w->px, w->pz, e->home_x, e->home_z);
  if (!w->svc) return;
  Player p{};
  // When the player cannot be read, player_dist and player_dir keep their last values.
  if (!read_player(w, p)) return;
  e->player_dist = family_steps::hdist(w->px, w->pz, p.px, p.pz);
  // Work minus player, not the reverse, because facing 0 looks along negative z: a player 5 lower
  // in z gives atan2(0, 5) = 0.
  const double bearing = std::atan2(static_cast<double>(w->px - p.px), static_cast<double>(w->pz - p.pz)) *
                         static_cast<double>(orvek::kRadiansToAngle);
  // Only NaN differs from itself; it becomes 0 because converting it to an integer is undefined.
  const std::int32_t t = bearing == bearing ? static_cast<std::int32_t>(bearing) : 0;
  // Wrapped to the short way round: a bearing of 30000 with a facing of -30000 gives 60000, which
  // becomes -5536.
  e->player_dir = s16(std::int64_t{t} - w->ay);
}

void gkEne10_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en10;
  // A record that is already attached is kept.
  if (!w->exp0 && w->svc) {
    if (const auto alloc = w->svc->world_alloc)
      w->exp0 = alloc(sizeof(ORVEK_EN10));
    else
      report(w, "gkEne_CallocWork(0x24, 8)");
  }
  w->flg2 &= ~0x1u;
  w->mdflg &= ~0x1u;
  w->flg = (w->flg & ~0x8006u) | 0x138u;
  family_work::ar(*w) = family_work::ar_h(*w) = 1.0f;
  w->car = family_work::car_h(*w) = 1.0f;
  w->hp = 1;
  if (ORVEK_EN10* e = ext(w)) {
    e->home_x = w->px, e->home_y = w->py, e->home_z = w->pz;
    // Far beyond the bite range of 3, so no bite can start before a real distance has been
    // measured.
    e->player_dist = 999.0f;
    e->player_dir = 0;
    e->bite_wait = 0;
  } else {
    report(w, "EXP0-Block (en10.c:113)");
  }
  w->spd = 0.14f;
  set_modes(w, 1, 1, 1, 0);
  // Must follow the record's creation, or the turn drawn here would be dropped.
  new_turn(w, 1);
  w->mdflg &= ~0x20u;
  std::uint8_t* joints = family_work::joint_list(*w);
  // The list holds joint 0 alone, and 255 ends it.
  joints[0] = 0;
  joints[1] = 255;
}

// Decides between biting and going home, then checks for death, and only then lets the wander or
// homing step move the work.
void gkEne10_Move(ORVEK_ENEMY_WORK* w) {
  using namespace en10;
  ORVEK_EN10* e = ext(w);
  if (w->mode1 == 1 && e) {
    Player p{};
    if (read_player(w, p) && bite_starts(w, *e, p)) {
      set_modes(w, 2, 0, 0, 0);
      // Called directly so that the bite lands in this tick instead of the next.
      gkEne10_Bite(w);
    } else if (e->home_dist > 10.0f && w->mode2 != 2) {
      // Starts beyond 10 from home, and gkEne10_MV02 ends it within 1, so the work does not
      // flicker between the two states. The mode2 test keeps a homing already under way from
      // restarting.
      set_modes(w, 1, 1, 2, 0);
      w->spd = 0.042f;
    }
  }
  // A bite just made has written player mode0 2, which stepped_on rejects, so the bitten player
  // does not crush the work in the same tick.
  if (stepped_on(w)) w->flg |= 0x2u;
  if (w->flg & 0x4u) w->flg |= 0x2u;
  if (w->flg & 0x2u) return die(w);
  // A bite begun above has left mode0 1, and its modes must not be run as a movement step.
  if (w->mode0 != 1) return;
  if (w->mode2 < 3) {
    if (kMoveMode2[w->mode2] != &idle) kMoveMode2[w->mode2](w);
  } else {
    report(w, "gkEne10_MoveMode2");
  }
}

void gkEne10_Bite(ORVEK_ENEMY_WORK* w) {
  using namespace en10;
  // The strike happens once; mode3 1 then only waits out the count, starting in this same tick.
  if (w->mode3 == 0) {
    Player p{};
    if (read_player(w, p)) {
      // This bit is among those bite_starts refuses, so the player cannot be bitten again while it
      // stays set.
      p.flg |= 0x4u;
      p.hp = std::max<std::int32_t>(wrap32(std::int64_t{p.hp} - 1), 0);
      p.mode0 = 2;
      p.mode1 = p.mode2 = p.mode3 = 0;
      // The changes so far are in a local copy and reach the player only through this call.
      family_steps::write_player(w, p, {&orvek_enemy_report_own, nullptr, nullptr, "player_set (Spielerbesitzer)"});
    }
    w->ct0 = 10;
    gkEne24_PlaySE(w, 0x12302);
    if (w->svc) {
      if (const auto shake = w->svc->vibration)
        shake(1, 10);
      else
        report(w, "StartVibrationEx(1, 0xA)");
    }
    bite_effect(w);
    w->mode3 = 1;
  }
  if (w->mode3 != 1) return;
  if (!count_down(w->ct0)) return;
  // Half a turn, so the work walks away from the player it has bitten.
  w->ay = add_angle(w->ay, 0x8000);
  ORVEK_EN10* e = ext(w);
  if (e) e->bite_wait = 30;
  new_turn(w, 0);
  if (!e) report(w, "EXP0-Block (en10.c:399)");
  to_wander(w);
}

void gkEne10_MV01(ORVEK_ENEMY_WORK* w) {
  using namespace en10;
  if (w->mode3 == 0) {
    // A run lasts a count of 10 to 19, curving by the same turn each tick.
    w->ct0 = rnd_mod(w, 10) + 10;
    w->mode3 = 1;
  }
  if (ORVEK_EN10* e = ext(w))
    w->ay = add_angle(w->ay, e->turn);
  else
    report(w, "EXP0-Block (en10.c:271)");
  // Subtracted because facing 0 points along negative z; the turn is applied first, so the step
  // follows the new facing.
  w->px -= family_steps::sin_a(w->ay) * w->spd;
  w->pz -= family_steps::cos_a(w->ay) * w->spd;
  // 19 is the highest count drawn, so the sound comes only on the first tick of a run that drew 9.
  if (w->ct0 == 19) gkEne24_PlaySE(w, 0x12300);
  if (!count_down(w->ct0)) return;
  new_turn(w, 1);
  set_modes(w, 1, 1, 1, 0);
}

// Mode3 0 turns sharply at low speed until home lies ahead, 1 runs there with smaller corrections,
// and 2 returns to wandering.
void gkEne10_MV02(ORVEK_ENEMY_WORK* w) {
  using namespace en10;
  ORVEK_EN10* e = ext(w);
  if (!e) return report(w, "EXP0-Block (en10.c:304)");
  switch (w->mode3) {
    case 0: {
      // At most about 8 degrees a tick here; the run in case 1 corrects by at most about 5.
      const std::int32_t b = gkEne10_TurnTo(w, e->home_x, e->home_z, 1456);
      w->ay = add_angle(w->ay, b);
      add_speed(w);
      // Integer division drops the fraction, so the test passes up to 182 units, just under one
      // degree; 183 already gives 1.
      if (std::abs(static_cast<std::int32_t>(static_cast<std::int64_t>(b) * 360 / 65536)) < 1) {
        w->mode3 = 1;
        w->spd = 0.14f;
      }
      return;
    }
    case 1: {
      const std::int32_t b = gkEne10_TurnTo(w, e->home_x, e->home_z, 910);
      w->ay = add_angle(w->ay, b);
      add_speed(w);
      if (w->ct0 == 18) gkEne24_PlaySE(w, 0x12300);
      const float dx = w->px - e->home_x, dz = w->pz - e->home_z;
      // Truncation makes this a square test: home is reached when both x and z are less than 1
      // away.
      if (std::fabs(std::trunc(dx)) < 1.0f && std::fabs(std::trunc(dz)) < 1.0f) w->mode3 = 2;
      return;
    }
    case 2:
      new_turn(w, 0);
      to_wander(w);
      return;
    default:
      return;
  }
}

// Whole steps of 0 to 4 degrees, or 0 to 6 when wide, with a second draw for the sign. A wide draw
// of 3 gives 3 * 1.5 * 182.04 = 819 units.
std::int32_t gkEne10_RandTurn(ORVEK_ENEMY_WORK* w, std::int32_t wide) {
  using namespace en10;
  const float m = static_cast<float>(rnd_mod(w, 5));
  const auto size = static_cast<std::int32_t>(wide ? m * 1.5f * kDegree : m * kDegree);
  return (rnd(w) & 1) ? size : -size;
}

// Returns the signed turn toward the point, capped at limit, and leaves the facing for the caller
// to change.
std::int32_t gkEne10_TurnTo(ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t limit) {
  using namespace en10;
  const float dx = w->px - x, dz = w->pz - z;
  const float d = orvek::safe_sqrt(dx * dx + dz * dz);
  std::int32_t goal = 0;
  // Standing exactly on the point leaves the goal at 0 and avoids dividing by zero.
  if (d != 0.0f) {
    // Squares that underflow make d smaller than |dx|: the ratio is kept a sine.
    const float ratio = std::clamp(dx / d, -1.0f, 1.0f);
    const double a = std::asin(static_cast<double>(ratio)) * static_cast<double>(orvek::kRadiansToAngle);
    const std::int32_t t = a == a ? static_cast<std::int32_t>(a) : 0;
    // The arcsine covers only half the circle, so negative dz is mirrored: dx 3 and dz -3 give
    // 8192, then 32768 - 8192 = 24576, or 135 degrees.
    goal = dz < 0.0f ? s16(std::int64_t{0x8000} - t) : t;
  }
  const std::int32_t diff = s16(std::int64_t{goal} - w->ay);
  if (std::abs(diff) <= limit) return diff;
  return diff > 0 ? limit : -limit;
}
