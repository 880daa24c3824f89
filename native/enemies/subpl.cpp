/*
 * Advances one work by one frame as its mode fields ask. gkSubpl picks init, move or event mode by
 * mode0, the mode routine picks an action from its table by ct2, and act runs that action's start
 * or run half by mode3. The actions write the motion fields and, for the walking ones, turn and
 * move the work. A mode routine answers 1 when an action or the init motion step was called, and
 * only then does gkSubpl have the model computed, so position and motion are final by that time.
 */
#include "enemies/subpl.h"

#include <cmath>

#include "assets/angles.h"
#include "enemies/zonzon_report.h"

namespace {

// A full turn is 65536 units and 65536 / 360 is about 182.04, so a half turn of 32768 units takes
// 181 frames.
constexpr std::int32_t kMaxTurn = 182;  // one degree per frame
constexpr float kHundredth = 0.01f;

void report(ORVEK_ENEMY_WORK* work, const char* text) { orvek_enemy_report_own(work, text); }

// The work's motion service plays its current motion one step.
void motion_step(ORVEK_ENEMY_WORK* work, std::int32_t step, std::int32_t mode) {
  const auto set_motion = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (set_motion)
    set_motion(work, step, mode);
  else
    report(work, "gkSetMotion:subplayer");
}

void motion_step(ORVEK_ENEMY_WORK* work) { motion_step(work, work->mtn_add, work->mtn_md); }

// Turns toward the target point in ct0 by at most one degree, then sets the
// speed of this frame from ct3.
void turn_to_target(ORVEK_ENEMY_WORK* work) {
  // Example: ct0 = 0x00C8FF9C gives x = 200 * 0.01 = 2 and z = -100 * 0.01 = -1; the 16-bit cast
  // is what keeps a lower half above 0x7FFF negative.
  const float x = static_cast<float>(work->ct0 >> 16) * kHundredth;
  const float z = static_cast<float>(static_cast<std::int16_t>(work->ct0 & 0xFFFF)) * kHundredth;
  // The work goes in as the first point and the target as the second, because facing a walks along
  // (-sin a, -cos a). From (0, 0) to a target at (0, -5) the angle is atan2(0, 5) = 0, and facing
  // 0 does walk toward -z.
  const std::int32_t d = gkSubpl_TurnToPoint(work->px, work->pz, work->ay, x, z, kMaxTurn);
  // The sum is unsigned so that it may wrap; ay is not cut to 16 bits here, and the next turn
  // looks only at its lower half.
  work->ay = static_cast<std::int32_t>(static_cast<std::uint32_t>(work->ay) + static_cast<std::uint32_t>(d));
  work->spd = static_cast<float>(work->ct3) * kHundredth;
}

// Walks along the new facing (a work with angle a faces (-sin a, 0, -cos a)).
void move_ahead(ORVEK_ENEMY_WORK* work) {
  // Uses the ay and spd that turn_to_target has just written, so it has to run after it.
  work->px -= orvek::angle_sin(work->ay) * work->spd;
  work->pz -= orvek::angle_cos(work->ay) * work->spd;
}

// Runs start and run of an action by the phase in mode3.
template <typename Start, typename Run>
void act(ORVEK_ENEMY_WORK* work, Start start, Run run) {
  // An action restarts only when mode3 is written back to 0. Changing ct2 alone while mode3 is 1
  // enters the new action's run half and skips its start, leaving mtn_no and spd from the old one.
  if (work->mode3 == 0) {
    start(work);
    work->mode3 = 1;
  }
  if (work->mode3 == 1) run(work);
}

// The standing actions set their fields once and do not call the motion service afterwards.
void no_run(ORVEK_ENEMY_WORK*) {}
void step_run(ORVEK_ENEMY_WORK* work) { motion_step(work); }
void glide_run(ORVEK_ENEMY_WORK* work) {
  turn_to_target(work);
  move_ahead(work);
}

bool ct2_in_range(const ORVEK_ENEMY_WORK* work) { return work->ct2 >= 0 && work->ct2 < kSubplActions; }

}  // namespace

void gkSubpl_PlayLoop(ORVEK_ENEMY_WORK* work) {
  act(work, [](ORVEK_ENEMY_WORK* w) {
    w->mtn_no = w->mode1;
    // Drops the bit that gkSubpl_PlayBlend16 sets, which would otherwise carry over into the loop.
    w->mtn_md &= ~0x100;
    w->hokan_rate = 0;
    w->mtn_rev = 0;
    w->hokan_count = 8;
  }, step_run);
}

// Differs from gkSubpl_PlayLoop in leaving hokan_count as it stands instead of setting 8.
void gkSubpl_PlayLoopNoBlend(ORVEK_ENEMY_WORK* work) {
  act(work, [](ORVEK_ENEMY_WORK* w) {
    w->mtn_no = w->mode1;
    w->mtn_md &= ~0x100;
    w->hokan_rate = 0;
    w->mtn_rev = 0;
  }, step_run);
}

void gkSubpl_WalkTo(ORVEK_ENEMY_WORK* work) {
  act(work, [](ORVEK_ENEMY_WORK* w) {
    w->mtn_no = w->mode1;
    w->hokan_rate = 0;
    w->mtn_tp = nullptr;
    w->mtn_rev = 0;
    w->hokan_count = 8;
  }, [](ORVEK_ENEMY_WORK* w) {
    // The motion service sees the new facing and speed but still the old position.
    turn_to_target(w);
    motion_step(w);
    move_ahead(w);
  });
}

void gkSubpl_Stand(ORVEK_ENEMY_WORK* work) {
  act(work, [](ORVEK_ENEMY_WORK* w) {
    w->mtn_no = w->mode1;
    w->mtn_rev = 0;
    w->spd = 0.0f;
    w->hokan_count = 8;
  }, no_run);
}

void gkSubpl_StandNoBlend(ORVEK_ENEMY_WORK* work) {
  act(work, [](ORVEK_ENEMY_WORK* w) {
    w->mtn_no = w->mode1;
    w->mtn_rev = 0;
    w->spd = 0.0f;
    w->hokan_count = 0;
  }, no_run);
}

void gkSubpl_StandKeep(ORVEK_ENEMY_WORK* work) {
  act(work, [](ORVEK_ENEMY_WORK* w) {
    w->mtn_no = w->mode1;
    w->mtn_rev = 0;
    w->spd = 0.0f;
  }, no_run);
}

// Moves like gkSubpl_WalkTo but without stepping the motion.
void gkSubpl_Glide(ORVEK_ENEMY_WORK* work) {
  act(work, [](ORVEK_ENEMY_WORK* w) {
    w->mtn_no = w->mode1;
    w->mtn_rev = 0;
    w->hokan_count = 8;
  }, glide_run);
}

void gkSubpl_GlideNoBlend(ORVEK_ENEMY_WORK* work) {
  act(work, [](ORVEK_ENEMY_WORK* w) {
    w->mtn_no = w->mode1;
    w->mtn_rev = 0;
    w->hokan_count = 0;
  }, glide_run);
}

void gkSubpl_PlayOnce(ORVEK_ENEMY_WORK* work) {
  act(work, [](ORVEK_ENEMY_WORK* w) {
    w->mtn_no = w->mode1;
    w->hokan_count = 0;
    w->mtn_tp = nullptr;
    w->mtn_rev = 0;
    // Twice the 0x8000 that init_subpl sets; gkSubpl_PlayCut leaves mtn_add and mtn_tp alone
    // instead.
    w->mtn_add = 0x10000;
  }, step_run);
}

void gkSubpl_PlayBlend16(ORVEK_ENEMY_WORK* work) {
  act(work, [](ORVEK_ENEMY_WORK* w) {
    w->mtn_md |= 0x100;
    w->mtn_no = w->mode1;
    w->mtn_tp = nullptr;
    w->mtn_rev = 0;
    w->hokan_count = 16;
    w->mtn_add = 0x10000;
  }, step_run);
}

void gkSubpl_PlayCut(ORVEK_ENEMY_WORK* work) {
  act(work, [](ORVEK_ENEMY_WORK* w) {
    w->mtn_no = w->mode1;
    w->hokan_count = 0;
    w->mtn_rev = 0;
  }, step_run);
}

// The position in the list is the ct2 value. A shorter list would still compile and leave null
// entries that pass the ct2 check.
const SubplAction kSubplMoveActions[kSubplActions] = {
    &gkSubpl_PlayLoop,  &gkSubpl_WalkTo,   &gkSubpl_Stand,          &gkSubpl_Glide,    &gkSubpl_PlayOnce,
    &gkSubpl_PlayBlend16, &gkSubpl_PlayCut, &gkSubpl_PlayLoop,       &gkSubpl_PlayLoop, &gkSubpl_WalkTo,
    &gkSubpl_PlayLoopNoBlend, &gkSubpl_PlayLoop, &gkSubpl_PlayLoop, &gkSubpl_PlayLoop, &gkSubpl_PlayLoop,
};

// Agrees with the move table at 2 to 5, 8, 9 and 11 to 14; ct2 values 0, 1, 6, 7 and 10 change
// their action with the mode.
const SubplAction kSubplEventActions[kSubplActions] = {
    &gkSubpl_Stand,     &gkSubpl_Glide,        &gkSubpl_Stand,        &gkSubpl_Glide,        &gkSubpl_PlayOnce,
    &gkSubpl_PlayBlend16, &gkSubpl_StandNoBlend, &gkSubpl_GlideNoBlend, &gkSubpl_PlayLoop,     &gkSubpl_WalkTo,
    &gkSubpl_StandKeep, &gkSubpl_PlayLoop,     &gkSubpl_PlayLoop,     &gkSubpl_PlayLoop,     &gkSubpl_PlayLoop,
};

std::int32_t gkSubpl_TurnToPoint(float x1, float z1, std::int32_t angle, float x2, float z2, std::int32_t limit) {
  const std::int32_t toward = orvek::saturate_cast<std::int32_t>(std::atan2(x1 - x2, z1 - z2) * orvek::kRadiansToAngle);
  // Taking the difference modulo 65536 and reading it as signed gives the shorter way round:
  // toward 0x0100 from 0xFF00 is +0x0200, not -0xFE00. An exact half turn reads as -32768 and goes
  // the negative way.
  const std::int32_t d = static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint32_t>(toward) - static_cast<std::uint32_t>(angle)));
  if (d > limit) return limit;
  // Negated in 64 bits, as the lowest 32-bit limit has no positive counterpart.
  if (std::int64_t{d} < -std::int64_t{limit}) return static_cast<std::int32_t>(-std::int64_t{limit});
  return d;
}

std::int32_t gkSubpl_Move(ORVEK_ENEMY_WORK* work) {
  if (work->mode2 != 0) {
    report(work, "subpl:mode2-out-of-range (subpl:37)");
    return 0;
  }
  if (!ct2_in_range(work)) {
    report(work, "subpl:ct2-out-of-range (subpl:149)");
    return 0;
  }
  kSubplMoveActions[work->ct2](work);
  return 1;
}

std::int32_t gkSubpl_EventStep(ORVEK_ENEMY_WORK* work) {
  if (!ct2_in_range(work)) {
    report(work, "subpl:ct2-out-of-range (subpl:143)");
    return 0;
  }
  kSubplEventActions[work->ct2](work);
  return 1;
}

// The result is dropped and no model is computed here, unlike in gkSubpl.
void gkEne_Event(ORVEK_ENEMY_WORK* work) {
  if (work) gkSubpl_EventStep(work);
}

std::int32_t init_subpl(ORVEK_ENEMY_WORK* work) {
  // Set before the id is looked at, so init is not repeated even for an id that only gets a
  // report.
  work->mode0 = 1;
  const std::uint32_t id = work->id;
  if (id >= 40 && id <= 159) {
    work->mtn_add = 0x8000;  // half speed
    work->hokan_rate = 0;
    work->hokan_count = 0;
    work->frm_no = 0;
    work->mtn_no = 0;
    work->mtn_tp = nullptr;
    work->mtn_rev = 0;
    work->mtn_md = 0x20;
    // Neither 0 nor 1, so act does nothing for these works until mode3 is written to 0.
    work->mode3 = 3;
    motion_step(work, 0x8000, 0x20);
    return 1;
  }
  if (id == 33) return gkSubpl_Move(work);
  if (id == 37 || id == 38) return gkSubpl_EventStep(work);
  if (id == 32)
    report(work, "init_subpl:recursive-table-alias-32");
  else if (id == 31 || id == 34 || id == 35 || id == 36 || id == 39)
    report(work, "init_subpl:null-table-alias");
  else
    report(work, "subpl:init-table-index (subpl:91)");
  return 0;
}

void gkSubpl(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  work->flg = (work->flg | 0x8100u) & ~0x2u;
  std::int32_t update = 0;
  switch (work->mode0) {
    case 0:
      update = init_subpl(work);
      break;
    case 1:
      update = gkSubpl_Move(work);
      break;
    case 5:
    case 6:
      update = gkSubpl_EventStep(work);
      break;
    case 2:
    case 3:
    case 4:
      report(work, "subpl:mode0-null-slot (subpl:16)");
      break;
    default:
      report(work, "subpl:mode0-out-of-range (subpl:12)");
      break;
  }
  // After a report the model is not recomputed in this frame.
  if (update != 1) return;
  const auto calc_model = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (calc_model)
    calc_model(work);
  else
    report(work, "gkCalcModel:subplayer");
}
