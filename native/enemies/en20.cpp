// Family 20, the stationary creature: its init, the move dispatch and its
// eight states. Speeds are always 0, so the steps never move it.
#include "enemies/en20.h"

#include <cmath>

#include "assets/console_rand.h"
#include "assets/saturate.h"
#include "bridge/enemy_services.h"
#include "enemies/event_step.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/zonzon_report.h"

namespace en20 {
namespace {

void en20_report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

// Fills entries 2 to 4 of gkEne20_Mode0, so gkEne20 can call the entry of any mode0 up to 5
// without a null check.
void en20_idle(ORVEK_ENEMY_WORK*) {}

// The next random number: the work's generator, else the console's own.
std::int32_t next(ORVEK_ENEMY_WORK* w) {
  if (const auto random = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::random)) return random();
  return orvek::console_rand();
}

// The 0 after the report makes count_down succeed at its first call, so a state timed by this
// count ends in the tick it began instead of hanging.
std::int32_t frames(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  if (const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames)) return count(w, motion);
  en20_report(w, "mnwP[mtn_no].frm_num");
  return 0;
}

// A motion change blends over 3 frames at half steps.
void start_motion(ORVEK_ENEMY_WORK* w, std::int32_t m) {
  w->mtn_no = m;
  w->frm_no = 0;
  w->hokan_count = 3;
  w->hokan_rate = 0x8000;
}

// A motion that is already playing runs on without a restart or blend. Idle that follows idle, or
// state 2 after state 1, therefore shows no jump.
void set_motion(ORVEK_ENEMY_WORK* w, std::int32_t m) {
  if (w->mtn_no != m) start_motion(w, m);
}

// True on the tick when ct0 was already 0.
bool count_down(ORVEK_ENEMY_WORK* w) {
  // The test comes before the decrement, so a count of n needs n + 1 calls: with ct0 at 10, ten
  // calls return false and the eleventh returns true.
  if (w->ct0 == 0) return true;
  --w->ct0;
  return false;
}

void step(ORVEK_ENEMY_WORK* w) {
  w->px -= family_steps::sin_a(w->ay) * w->spd;
  w->pz -= family_steps::cos_a(w->ay) * w->spd;
}

// Clearing mode3 makes the next state run its setup. The dispatch reads mode2 once a tick, so that
// state first runs on the following tick.
void leave(ORVEK_ENEMY_WORK* w, std::uint8_t mode2) {
  w->mode0 = 1;
  w->mode1 = 0;
  w->mode2 = mode2;
  w->mode3 = 0;
}

// States 1 to 5: a motion for a count, stepping at speed 0.
void stepping_state(ORVEK_ENEMY_WORK* w, std::int32_t motion, bool by_frames) {
  if (w->mode3 == 0) {
    set_motion(w, motion);
    w->spd = 0.0f;
    // A one-shot state lasts as long as its motion. The others draw 10 to 19, for example 10 from
    // 40 and 17 from 27, for a non-negative random number.
    w->ct0 = by_frames ? frames(w, motion) : next(w) % 10 + 10;
    w->mode3 = 1;
  }
  step(w);
}

// States 6 and 7: two motions, one after the other.
void sequence_state(ORVEK_ENEMY_WORK* w, std::int32_t first, std::int32_t second, std::int32_t repeats) {
  // The setup falls through to the first count in the same tick.
  if (w->mode3 == 0) {
    set_motion(w, first);
    w->ct0 = frames(w, first);
    w->mode3 = 1;
  }
  if (w->mode3 == 1) {
    if (!count_down(w)) return;
    // start_motion restarts the motion even if its number is already set, so the second part
    // begins at frame 0. With 20 frames and repeats 2 the count is 40, and it is first tested on
    // the next tick.
    start_motion(w, second);
    w->ct0 = repeats * frames(w, second);
    w->mode3 = 2;
  } else if (count_down(w)) {
    leave(w, 0);
  }
}

}  // namespace
}  // namespace en20


const ORVEK_ENEMY_ROUTINE gkEne20_Mode0[6] = {&gkEne20_Init, &gkEne20_Move, &en20::en20_idle,
                                              &en20::en20_idle,    &en20::en20_idle,    &gkEne_EventStep};
// Values 2 and 3 share one routine, so both run the same state. The length must match the bound of
// 8 in gkEne20_Move.
const ORVEK_ENEMY_ROUTINE gkEne20_MoveMode2[8] = {&gkEne20_MV00, &gkEne20_MV01, &gkEne20_MV02, &gkEne20_MV02,
                                                  &gkEne20_MV04, &gkEne20_MV05, &gkEne20_MV06, &gkEne20_MV07};

void gkEne20(ORVEK_ENEMY_WORK* w) {
  using namespace en20;
  if (!w) return;
  // The state runs before the motion and model services, so a motion it starts is already in the
  // work when they are called in the same tick.
  if (w->mode0 <= 5)
    gkEne20_Mode0[w->mode0](w);
  else
    en20_report(w, "gkEne20_Mode0");
  if (!w->svc) return;
  if (const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion))
    motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
  else
    en20_report(w, "gkSetMotion");
  if (const auto model = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    model(w);
  else
    en20_report(w, "gkCalcModel");
}

void gkEne20_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en20;
  // A work that already has its record keeps it, so running init again allocates nothing.
  if (!w->exp0 && w->svc) {
    if (const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc))
      w->exp0 = alloc(0x30);
    else
      en20_report(w, "gkEne_CallocWork(0x30, 8)");
  }
  family_work::ar(*w) = 0.0f;
  w->family_196 = 0.0f;
  family_work::ar_h(*w) = 0.0f;
  w->family_204 = 0.0f;
  w->flg = (w->flg & ~0x6u) | 0x8001u;
  w->hp = 100;
  if (w->type == 0) {
    // A quarter turn up, heading from the work towards x 70, z 70.
    w->ax = 0x4000;
    // The angle has 65536 units a turn, and step subtracts sine and cosine, so the difference runs
    // from the target to the work. At x 80, z 70 the differences are 10 and 0, a quarter turn: ay
    // becomes 16384.
    const double dx = w->px - 70.0f, dz = w->pz - 70.0f;
    // A position of the room's data can be non-finite: its heading is then 0.
    w->ay = orvek::saturate_cast<std::int32_t>(std::atan2(dx, dz) * 10430.381);
  }
  w->mdflg &= ~0x20u;
  w->mtn_no = 0;
  family_work::mtn_flg(*w) = 0;
  w->frm_no = 0;
  w->mtn_add = 0x10000;
  w->hokan_rate = 0x10000;
  w->hokan_count = 0;
  w->mode0 = 1;
  w->mode1 = w->mode2 = w->mode3 = 0;
  std::uint8_t* joints = family_work::joint_list(*w);
  joints[0] = 0;
  joints[1] = 255;
}

void gkEne20_Move(ORVEK_ENEMY_WORK* w) {
  using namespace en20;
  if (w->mode0 != 1) return;
  if (w->mode2 < 8)
    gkEne20_MoveMode2[w->mode2](w);
  else
    en20_report(w, "gkEne20_MoveMode2");
}

void gkEne20_MV00(ORVEK_ENEMY_WORK* w) {
  using namespace en20;
  if (w->mode3 == 0) {
    set_motion(w, 0);
    w->ct0 = next(w) % 10 + 10;
    w->mode3 = 1;
  }
  if (!count_down(w)) return;
  // Two of the six results start a sequence, 6 or 7. The other four re-enter idle, which draws a
  // new count while motion 0 runs on.
  switch (next(w) % 6) {
    case 0: leave(w, 6); break;
    case 1: leave(w, 7); break;
    default: leave(w, 0); break;
  }
}

void gkEne20_MV01(ORVEK_ENEMY_WORK* w) {
  using namespace en20;
  stepping_state(w, 7, false);
  if (!count_down(w)) return;
  const std::int32_t m = next(w) % 10;
  // Of ten results, 0 and 1 return to idle, 2 and 3 go to states 3 and 2, and the six from 4 to 9
  // repeat this state with a new count.
  leave(w, m <= 1 ? 0 : m == 2 ? 3 : m == 3 ? 2 : 1);
}

void gkEne20_MV02(ORVEK_ENEMY_WORK* w) {
  using namespace en20;
  stepping_state(w, 7, false);
  if (count_down(w)) leave(w, 1);
}

void gkEne20_MV04(ORVEK_ENEMY_WORK* w) {
  using namespace en20;
  stepping_state(w, 5, true);
  if (count_down(w)) leave(w, 1);
}

void gkEne20_MV05(ORVEK_ENEMY_WORK* w) {
  using namespace en20;
  stepping_state(w, 6, true);
  if (count_down(w)) leave(w, 1);
}

// Motion 3 plays once and motion 4 for twice its frames, then idle follows. State 7 below plays
// motions 2 and 1 once each.
void gkEne20_MV06(ORVEK_ENEMY_WORK* w) { en20::sequence_state(w, 3, 4, 2); }

void gkEne20_MV07(ORVEK_ENEMY_WORK* w) { en20::sequence_state(w, 2, 1, 1); }
