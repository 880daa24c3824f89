// The enemy-01 family's death states (see en01_death_states.h).
#include "enemies/en01_death_states.h"

#include <algorithm>
#include <bit>

#include "assets/angles.h"
#include "enemies/en01_damage_support.h"

using orvek::NJS_VECTOR;
using namespace en01_damage;

// Moves a corpse through small step machines on mode3: step 0 sets the flags, picks a branch and
// on land lays the blood pool, and later steps count ct0 and ct1 and move the body. The floating
// steps are shared; what they remember between calls lives in the work (both heights, ct0) and in
// the exp0 record (bob speed). When step 0 returns early after a failed joint read or water test,
// mode3 stays 0 and the step runs again on the next call.
const EN01_POOL_BLOCK en01_pool_a = {{0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.06f, 0.5f, 0.7f, 0.4f, 1.0f, 1.0f},
                                     {1, 3, 8, 11, 15}};
const EN01_POOL_BLOCK en01_pool_b = {{0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.07f, 1.0f, 0.2f, 0.5f, 0.8f, 0.0f},
                                     {1, 4, 12, 15, 0}};

namespace {

// Death motions by mode1: main and upper body. Rows 6 to 8 are the water
// deaths of mode1 0 to 2.
constexpr std::int32_t mtn_tbl[9][2] = {
    {37, 237}, {38, 238}, {3, 203}, {54, 254}, {51, 251}, {47, 247}, {132, 332}, {131, 331}, {133, 333},
};

using en01::kInWater;
constexpr const char* kWaterText = "gkCheckL2Water (hitchk:5561)";
constexpr const char* kPoolText = "gkSetBloodPoolLnk (effsub3:145)";

// Clears 0x08 and 0x20 and sets 0x02, leaving the other bits: 0x2B becomes 0x03. gkEne01_DD00 does
// not use this because it also drops 0x100.
void lay_work_dead(ORVEK_ENEMY_WORK* w) { w->flg = (w->flg & ~0x2Au) | 0x2u; }

// The water surface above the body; false after a report.
bool surface(ORVEK_ENEMY_WORK* w, float& out) {
  const auto check = en01_callback(&ORVEK_EN01_CALLBACKS::line_hits_round_walls);
  if (!check) {
    report(w, kWaterText);
    return false;
  }
  const NJS_VECTOR at{w->px, w->py, w->pz};
  const NJS_VECTOR probe{0.0f, 18.2f, 0.0f};
  NJS_VECTOR hit{};
  check(&at, &probe, &hit);
  out = hit.y;
  return true;
}

void pool(ORVEK_ENEMY_WORK* reporter, ORVEK_ENEMY_WORK* link, const NJS_VECTOR& at, std::int32_t angle, std::int32_t slot) {
  const auto set = en01_callback(&ORVEK_EN01_CALLBACKS::blood_pool);
  if (!set) {
    report(reporter, kPoolText);
    return;
  }
  set(link, &at, angle, data_table(slot), 0);
}

// Sets both halves together, 0 to hold the motion and 0x10000 to run it, so that they stay in
// step.
void play_both(ORVEK_ENEMY_WORK* w, std::int32_t add) {
  w->mtn_add = add;
  if (ORVEK_ENEMY_WORK* u = upper_of(w)) u->mtn_add = add;
}

// The float heights live in two family words: the start height and the
// height the body floats at.
float start_height(const ORVEK_ENEMY_WORK* w) { return stair_height(w); }
// Shares its storage with the stair height, so a floating body cannot keep one at the same time.
void set_start_height(ORVEK_ENEMY_WORK* w, float v) { set_stair_height(w, v); }
float float_height(const ORVEK_ENEMY_WORK* w) { return std::bit_cast<float>(w->family_144[0]); }
void set_float_height(ORVEK_ENEMY_WORK* w, float v) { w->family_144[0] = std::bit_cast<std::uint32_t>(v); }
float bob(const EN01_EXP0* e) { return std::bit_cast<float>(e->st_work[0]); }
void set_bob(EN01_EXP0* e, float v) { e->st_work[0] = std::bit_cast<std::uint32_t>(v); }

// The three floating steps: wait, rise, bob. `rate` is the rise's square
// factor, `bounce` the bob's loss per frame.
void float_wait(ORVEK_ENEMY_WORK* w, EN01_EXP0* e) {
  // Counts through zero: ct0 = 60 takes 61 calls. It is then reset because the rise uses it as its
  // frame number.
  w->ct0 = wrap_add(w->ct0, -1);
  if (w->ct0 >= 0) return;
  set_bob(e, 0.0f);
  w->ct0 = 0;
  ++w->mode3;
}

void float_rise(ORVEK_ENEMY_WORK* w, EN01_EXP0* e, float rate, bool play) {
  const std::int64_t c = w->ct0;
  w->ct0 = wrap_add(w->ct0, 1);
  // An accelerating climb: with rate 0.0004 and 2.0 to go, c = 71 gives 2.0164 and passes the
  // float height. The 64-bit c keeps the square from overflowing. A body that starts above the
  // float height is set down to it on the first call.
  w->py = start_height(w) + static_cast<float>(c * c) * rate;
  if (!(w->py > float_height(w))) return;
  if (play) play_both(w, 0x10000);
  // ct0 is already one ahead of c, 72 in that example, so the bob starts downward at -0.0288.
  set_bob(e, -rate * static_cast<float>(w->ct0));
  w->py = float_height(w);
  w->ct0 = 0;
  ++w->mode3;
}

void float_bob(ORVEK_ENEMY_WORK* w, EN01_EXP0* e, float rate, float loss) {
  const std::int64_t k = w->ct0;
  w->ct0 = wrap_add(w->ct0, 1);
  const float kf = static_cast<float>(k);
  // A dip and back: with bob -0.04 and rate 0.0004 the lowest point is 1.0 below the float height
  // at k = 50, and the body is up again just after k = 100.
  w->py = float_height(w) + kf * bob(e) + static_cast<float>(k * k) * rate;
  if (!(w->py > float_height(w))) return;
  // `loss` is twice `rate`, so the bracket is the upward speed one frame on; half of it, turned
  // downward, starts the next dip. From -0.0288 at k = 73 it is 0.0304, which would give -0.0152,
  // so the -0.04 limit takes over and keeps the body bobbing.
  set_bob(e, std::min(-(bob(e) + static_cast<float>(k + 1) * loss) * 0.5f, -0.04f));
  w->py = float_height(w);
  w->ct0 = 0;
}

// Step 0 of the cut body and the loose torso, once the pool point is known.
void cut_rest_or_float(ORVEK_ENEMY_WORK* w, EN01_EXP0* e) {
  // Only a body in water whose rise was not stopped floats; step 1 is an end state. The surface is
  // looked up before anything is written.
  if ((e->flag & kEn01FlagRiseStopped) || !(w->stflg & kInWater)) {
    w->mode3 = 1;
    return;
  }
  float top = 0.0f;
  if (!surface(w, top)) return;
  set_start_height(w, w->py);
  set_float_height(w, top - 1.0f);
  w->mode3 = 2;
  w->ct0 = 60 + draw(w) % 30;
}

void cut_steps(ORVEK_ENEMY_WORK* w, EN01_EXP0* e, const char* range_text) {
  switch (w->mode3) {
    case 1: return;
    case 2: float_wait(w, e); return;
    case 3: float_rise(w, e, 0.0005f, false); return;
    case 4: float_bob(w, e, 0.0005f, 0.001f); return;
    default: report(w, range_text); return;
  }
}

}  // namespace

void gkEne01_DD00(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_DD00: exp0");
    return;
  }
  switch (work->mode3) {
    case 0: {
      work->flg = (work->flg & ~0x12Au) | 0x2u;
      if (ORVEK_ENEMY_WORK* u = upper_of(work)) u->flg = (u->flg & ~0x12Au) | 0x2u;
      if (work->mode1 > 8) {
        report(work, "gkEne01_DD00: mtn_tbl[mode1] ausserhalb (en01:9958)");
        return;
      }
      start_motion(work, mtn_tbl[work->mode1][0], mtn_tbl[work->mode1][1], 0);
      play_both(work, 0);
      work->ct0 = 0;
      work->ct1 = 10 + draw(work) % 5;
      const bool water = (work->stflg & kInWater) != 0;
      // Rows 6 to 8 replace the motion just started (mode1 1 uses row 7), held until the body has
      // risen. Higher mode1 values in water get no pool and do not float; they twitch as on land.
      if (water && work->mode1 < 3) {
        start_motion(work, mtn_tbl[work->mode1 + 6][0], mtn_tbl[work->mode1 + 6][1], 5);
        play_both(work, 0);
        float top = 0.0f;
        if (!surface(work, top)) return;
        set_start_height(work, work->py);
        set_float_height(work, top - 1.7f);
        work->mode3 = 4;
        work->ct0 = 60 + draw(work) % 30;
        return;
      }
      if (!water) {
        const std::int32_t m = work->mtn_no;
        if (m == 54 || m == 51) {
          // For these two motions the pool lies one unit behind the body or, with the flag, ahead
          // of it: at ay 0 without the flag d is 0x8000 and z grows by 1.
          const std::int32_t d = (e->flag & kEn01FlagWormBurst) ? work->ay : wrap_add(work->ay, 0x8000);
          pool(work, work, {work->px - orvek::angle_sin(d), work->py, work->pz - orvek::angle_cos(d)}, d, 16);
        } else {
          pool(work, work, {work->px, work->py, work->pz}, work->ay, 15);
        }
      }
      work->mode3 = 1;
      [[fallthrough]];
    }
    case 1:
      // On the call that falls in from step 0 this goes from 0 to -1, so the first twitch starts
      // at once.
      work->ct0 = wrap_add(work->ct0, -1);
      if (work->ct0 < 0) {
        play_both(work, 0x10000);
        work->mode3 = 2;
      }
      return;
    case 2: {
      const std::int32_t n = frame_count(work);
      if (n == 0) {
        report(work, "mnwP[mtn_no].frm_num == 0 (en01:10043)");
        return;
      }
      if (frame_of(work) != n - 1) return;
      play_both(work, 0);
      // The value before the decrement decides: ct1 = 10 gives ten more pauses, and the eleventh
      // arrival at the last frame leads to step 3.
      const std::int32_t left = work->ct1;
      work->ct1 = wrap_add(work->ct1, -1);
      if (left < 1) {
        work->mode3 = 3;
      } else {
        work->mode3 = 1;
        work->ct0 = 10 + draw(work) % 50;
      }
      return;
    }
    case 3: return;
    case 4: float_wait(work, e); return;
    case 5: float_rise(work, e, 0.0004f, true); return;
    case 6: float_bob(work, e, 0.0004f, 0.0008f); return;
    default: report(work, "gkEne01_DD00: mode3 ausserhalb (en01:9955)"); return;
  }
}

void gkEne01_DD02(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_DD02: exp0");
    return;
  }
  if (work->mode3 != 0) {
    cut_steps(work, e, "gkEne01_DD02: mode3 ausserhalb (en01:10138)");
    return;
  }
  lay_work_dead(work);
  const auto read = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  // The matrix gives the pool's x and z, while its height is the body's own.
  if (!read || !read(work, 1, m)) return;
  if (!(work->stflg & kInWater)) pool(work, work, {m[12], work->py, m[14]}, work->ay, 15);
  cut_rest_or_float(work, e);
}

void gkEne01_DD02B(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_DD02B: exp0");
    return;
  }
  if (work->mode3 != 0) {
    cut_steps(work, e, "gkEne01_DD02B: mode3 ausserhalb (en01b:744)");
    return;
  }
  lay_work_dead(work);
  const auto point = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::control_point);
  const NJS_VECTOR local{0.0f, 0.0f, 3.0f};
  NJS_VECTOR at{};
  // The point lies 3 units along z in joint 10's frame. Unlike in gkEne01_DD02, the pool is linked
  // to no work.
  if (!point || !point(work, 10, &local, &at)) {
    report(work, "njCalcPoint(owP[joint].mtx)");
    return;
  }
  if (!(work->stflg & kInWater)) pool(work, nullptr, {at.x, work->py, at.z}, work->ay, 15);
  cut_rest_or_float(work, e);
}
