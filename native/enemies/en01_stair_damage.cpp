// The enemy-01 family's stair, ledge, severing and crawler damage states
// (see en01_stair_damage.h).
#include "enemies/en01_stair_damage.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_damage_support.h"
#include "enemies/en01_effects.h"
#include "enemies/en01_search.h"

using orvek::NJS_VECTOR;
using namespace en01_damage;

namespace {

using en01::wrapped;

// The landing search of a ledge fall follows at most this many points.
constexpr std::int32_t kLandingPoints = 64;

// Set means the body was walking up: gkEne01_MV08 sets this bit for an upward walk and clears it
// for a downward one. Read it by that use, not by the name of the flag.
bool climbing(const EN01_EXP0* e) { return (e->flag & kEn01FlagStairFloorDown) != 0; }
// frm_no is 16.16 fixed point, so 65536 is one frame and 983040 reads as 15.0.
float frame_float(const ORVEK_ENEMY_WORK* w) { return static_cast<float>(w->frm_no) / 65536.0f; }

// The fall of a state lives in the record's scratch words: direction,
// deceleration and speed.
void set_fall(EN01_EXP0* e, std::int32_t direction, float deceleration, float speed) {
  // The two floats go into integer words bit for bit. A plain conversion would cut 0.065 down to
  // 0, and the getters below could not bring it back.
  e->st_work[0] = static_cast<std::uint32_t>(direction);
  e->st_work[1] = std::bit_cast<std::uint32_t>(deceleration);
  e->st_work[2] = std::bit_cast<std::uint32_t>(speed);
}
std::int32_t fall_direction(const EN01_EXP0* e) { return static_cast<std::int32_t>(e->st_work[0]); }
float fall_deceleration(const EN01_EXP0* e) { return std::bit_cast<float>(e->st_work[1]); }
float fall_speed(const EN01_EXP0* e) { return std::bit_cast<float>(e->st_work[2]); }

// Writes out only on success. After a report the callers return at once, so flr_no keeps its old
// value.
bool floor_of_height(ORVEK_ENEMY_WORK* w, float height, std::int32_t& out, const char* text) {
  const auto level = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::floor_level);
  if (!level) {
    report(w, text);
    return false;
  }
  out = level(height);
  return true;
}

// The height of the work's floor; false after a report.
bool floor_height(ORVEK_ENEMY_WORK* w, float& out) {
  const auto height = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::floor_height);
  if (!height) {
    report(w, "rom->grand[flr_no + 2]");
    return false;
  }
  // The table starts two entries below floor 0: floor -2 reads entry 0 and floor 1 reads entry 3.
  out = height(w->flr_no + 2);
  return true;
}

// Gives the stair back once a fall is over. The flag is cleared even when the service is absent,
// so the record stops counting as on the stair either way.
void release_stair(ORVEK_ENEMY_WORK* w, EN01_EXP0* e) {
  e->flag &= ~kEn01FlagStairFall;
  if (const auto flag = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetUseKaidanFlag))
    flag(e->kaidan_no, 0);
  else
    report(w, "gkClrUseKaidanFlag (hitchk:4965)");
}

// The target floor of a stair fall: climbing falls 2 per step below the
// body, descending ends at the height the damage check noted.
bool stair_target_floor(ORVEK_ENEMY_WORK* w, EN01_EXP0* e) {
  // MV08 stores the signed floor number in an unsigned byte. The cast restores the sign, so 255
  // compares as floor -1.
  const std::int32_t stair_flr = static_cast<std::int8_t>(e->stair_flr);
  if (climbing(e)) {
    // A climber whose floor number is still the one it started from falls back to that floor, so
    // there is nothing to look up.
    if (w->flr_no == stair_flr) return true;
    std::int32_t floor = 0;
    // stair_step counts the steps above the foot of the stair. With 6 steps taken and py at 12,
    // the floor is looked up at height 0.
    if (!floor_of_height(w, w->py - 2.0f * static_cast<float>(e->stair_step), floor, "gkCheckFloorNum (pwksub)"))
      return false;
    w->flr_no = static_cast<std::int8_t>(floor);
    return true;
  }
  // Going down, a floor number that already differs from the starting one is taken as the target
  // and kept.
  if (w->flr_no != stair_flr) return true;
  std::int32_t floor = 0;
  if (!floor_of_height(w, stair_height(w), floor, "gkCheckFloorNum (pwksub)")) return false;
  w->flr_no = static_cast<std::int8_t>(floor);
  return true;
}

// Maps the motion started by DG10 or DG11 to the kind passed to die: 27 gives 2, 28 gives 1, and
// their third choice, 25, gives 0.
std::uint8_t death_kind(std::int32_t motion) { return motion == 27 ? 2 : motion == 28 ? 1 : 0; }

// Ends the tumble of DG08. A draw divisible by 3 picks the deadly landing (99 or 100) and sets hp
// to -1; other draws pick 75 or 76 and leave hp alone. Step 3 of DG08 later reads hp to tell the
// two apart, so hp must be settled here.
void land(ORVEK_ENEMY_WORK* w, EN01_EXP0* e) {
  const bool up = climbing(e);
  const std::int32_t r = draw(w) % 3;
  std::int32_t m;
  if (r != 0) {
    m = up ? 75 : 76;
  } else {
    m = up ? 99 : 100;
    w->hp = -1;
  }
  float ground = 0.0f;
  // Puts the body exactly on the floor, whatever the drops of 2 per step added up to. If the floor
  // height is not available, py stays and the landing still plays.
  if (floor_height(w, ground)) w->py = ground;
  start_motion(w, m, m + 200, 0);
  root_on_both(w, e);
  w->mode3 = 3;
}

}  // namespace

// A fall played as one motion. Step 0 takes the body over from joint 0, settles the target floor
// and derives the speed; step 1 slides and lowers the body until the motion ends. When step 0
// returns early, mode3 is still 0, so the whole step is tried again on the next frame.
void gkEne01_DG07(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG07: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0: {
      e->flag &= ~0xFu;
      float m[16];
      if (!joint_matrix(work, 0, m)) return;
      // Elements 12 to 14 are the translation of the joint matrix. Taking them over keeps the body
      // where the joint was drawn; the origin goes 3.5 below the joint.
      work->px = m[12];
      work->pz = m[14];
      work->py = m[13] - 3.5f;
      // stair_target_floor can decide without this service in some cases. Asking first makes its
      // absence stop the fall in both directions alike, before any floor number changes.
      if (!orvek_work_service(work, &ORVEK_ENEMY_SERVICES::floor_level)) {
        report(work, "gkCheckFloorNum (pwksub)");
        return;
      }
      if (!stair_target_floor(work, e)) return;
      float ground = 0.0f;
      if (!floor_height(work, ground)) return;
      const bool up = climbing(e);
      // A higher fall starts faster: the drop times 1.5, divided by 30, on top of a base speed. A
      // climber with a drop of 6 gets 0.3 + 1.1 = 1.4, which the deceleration of 0.05 uses up in
      // 28 frames.
      const float speed = (m[13] - ground) * 1.5f * 0.033333335f + (up ? 1.1f : 1.0f);
      // 0x8000 is half a turn in 16-bit angle units, so a climber travels back the way it came
      // while a descending body goes on ahead.
      set_fall(e, up ? 0x8000 : 0, up ? 0.05f : 0.065f, speed);
      start_motion(work, up ? 95 : 96, up ? 295 : 296, 5);
      work->mtn_md |= 0x100;
      work->flg |= 0x40000u;
      work->ct0 = 0;
      // The turn word is added once on each of five frames, so it has to hold a fifth of the whole
      // turn: 1000 turns the body by 5000.
      work->ct1 = 5;
      work->mode3 = 1;
      [[fallthrough]];
    }
    case 1: {
      if (work->ct1 > 0) {
        work->ay = wrap_add(work->ay, turn_word(work));
        work->ct1 = wrap_add(work->ct1, -1);
      }
      // A climber falls from the first frame, a descending body from frame 15 of its motion. ct0
      // stays 0 until then, so the fall begins at full speed whenever it begins.
      if (climbing(e) || frame_float(work) > 14.99f) {
        float ground = 0.0f;
        if (!floor_height(work, ground)) return;
        // The drop per frame grows by 0.12: 0, 0.12, 0.24, 0.36, which makes 0.72 after four
        // frames. The clamp stops the body at the floor.
        work->py = std::max(work->py - static_cast<float>(work->ct0) * 0.12f, ground);
        // Without the lower bound of 0 a long motion would give a negative speed and pull the body
        // back.
        work->spd = std::max(fall_speed(e) - static_cast<float>(work->ct0) * fall_deceleration(e), 0.0f);
        move_along(work, fall_direction(e));
        work->ct0 = wrap_add(work->ct0, 1);
      }
      if (at_last_frame(work)) {
        if (ORVEK_ENEMY_WORK* u = upper_of(work)) u->mtn_add = 0;
        work->mtn_md &= ~0x100;
        work->mtn_add = 0;
        // Neither step moves mode3 past 1, so leaving this state rests on lie_down. The stair has
        // to be given back before that, since this branch is the last to run.
        release_stair(work, e);
        lie_down(work, e);
      }
      return;
    }
    default: report(work, "gkEne01_DG07: mode3 ausserhalb"); return;
  }
}

// A tumble over many steps. Step 0 starts it, step 1 slides the body into place and decides
// whether there is enough stair left, step 2 repeats one motion per stair step, and step 3 waits
// out the landing that land() chose and then sets the next modes.
void gkEne01_DG08(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG08: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0: {
      if (!orvek_work_service(work, &ORVEK_ENEMY_SERVICES::floor_level)) {
        report(work, "gkCheckFloorNum (pwksub)");
        return;
      }
      if (!stair_target_floor(work, e)) return;
      const bool up = climbing(e);
      start_motion(work, up ? 62 : 63, up ? 262 : 263, 5);
      root_on_both(work, e);
      work->flg |= 0x40000u;
      // Turns the place noted in link_ofs into an offset from the body. With 12 noted and px at 10
      // the offset is 2, spread as 0.4 over five frames. It must happen once per fall, which is
      // why the steps that can fail and be retried come first.
      e->link_ofs[0] -= work->px;
      e->link_ofs[2] -= work->pz;
      e->flag &= ~0xFu;
      work->ct0 = 5;
      work->spd = 0.0f;
      work->mode3 = 1;
      [[fallthrough]];
    }
    case 1:
      if (work->ct0 > 0) {
        work->ay = wrap_add(work->ay, turn_word(work));
        work->px += e->link_ofs[0] / 5.0f;
        work->pz += e->link_ofs[2] / 5.0f;
        work->ct0 = wrap_add(work->ct0, -1);
      }
      if (!wrapped(work)) return;
      // Five steps are taken off the loop. With stair_step at 12, ct0 is 7: six rounds lower the
      // body by 2 each and the seventh lands. With 5 or fewer the body lands without looping.
      work->ct0 = e->stair_step - 5;
      if (e->stair_step <= 5) {
        land(work, e);
        return;
      }
      if (climbing(e)) {
        // Only the direction word is used in this state; the speed goes straight to spd and does
        // not decay.
        e->st_work[0] = 0x8000;
        start_motion(work, 64, 264, 0);
        work->spd = 0.375f;
      } else {
        e->st_work[0] = 0;
        start_motion(work, 65, 265, 0);
        work->spd = 0.3444444f;
      }
      root_on_both(work, e);
      work->mode3 = 2;
      return;
    case 2:
      // The slide runs every frame, but the height changes only when the motion wraps, by one
      // stair step per round.
      move_along(work, static_cast<std::int32_t>(e->st_work[0]));
      if (!wrapped(work)) return;
      work->ct0 = wrap_add(work->ct0, -1);
      if (work->ct0 > 0)
        work->py -= 2.0f;
      else
        land(work, e);
      return;
    case 3:
      if (!at_last_frame(work)) return;
      release_stair(work, e);
      still_on_both(work);
      work->mode1 = 0;
      work->mode3 = 0;
      // hp was decided in land(). A survivor goes back to moving; a body at -1 gets modes 4 and 1,
      // as a dead body does in MV15.
      if (work->hp >= 0) {
        work->mode0 = 1;
        work->mode2 = 15;
        e->flag |= kEn01FlagBackToMove;
      } else {
        work->mode0 = 4;
        work->mode2 = 1;
      }
      copy_modes_to_upper(work);
      return;
    default: report(work, "gkEne01_DG08: mode3 ausserhalb"); return;
  }
}

void gkEne01_DG09(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG09: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0: {
      // The choice reaches beyond this body: the other half plays m + 200, and DG09B times its
      // blood and picks its ending by those numbers, 350 to 353.
      std::int32_t m = work->mtn_no == 51 ? 153 : 150;
      if ((work->mtn_no == 15 || work->mtn_no == 14) && frame_count(work) == 0) m = work->mtn_no == 15 ? 151 : 152;
      start_motion(work, m, m + 200, 0);
      sever_torso(work, e, 9, "en01:Oberkoerper ohne exp0 (en01:9448)");
      work->mode3 = 1;
      return;
    }
    case 1: lower_half_end(work); return;
    default: report(work, "gkEne01_DG09: mode3 ausserhalb"); return;
  }
}

// State of the loose torso. It needs the body it is linked to, both to take over the place and to
// bleed from, so without that link nothing runs.
void gkEne01_DG09B(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG09B: exp0");
  if (!e) return;
  ORVEK_ENEMY_WORK* main = main_of(work, "gkEne01_DG09B: lkwkp == NULL (en01b:517)");
  if (!main) return;
  switch (work->mode3) {
    case 0: {
      take_main_place(work, e, main);
      main->djnt_no = 9;
      const NJS_VECTOR up{0.0f, 1.0f, 0.0f};
      if (const auto blood = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood2))
        blood(main, 2, &up, 0);
      else
        report(work, "gkEne_SetBlood2 (zonzon:466)");
      work->mode3 = 1;
      return;
    }
    case 1: {
      const std::int32_t f = frame_of(work);
      if (f == 1) {
        // Sets the throw direction once, on frame 1. 10922 of 65536 units is 60 degrees, so dvy is
        // about 0.866; with ay at 0 the vector is (0, 0.866, -1).
        work->dvx = -orvek::angle_sin(work->ay);
        work->dvy = orvek::angle_sin(10922);
        work->dvz = -orvek::angle_cos(work->ay);
        work->djnt_no = 9;
        report(work, "gkSetEffParticle (effsub3) x2 (en01b:565)");
      }
      const std::int32_t m = work->mtn_no;
      const float ff = frame_float(work);
      // -1 means no blood on this frame. In the early part of the motion kind 1 comes on every
      // fourth frame, later kind 0 on every third. Motion 350 gives nothing at frame 9, since the
      // early branch is taken and 9 is no multiple of 4; at frame 30 it gives kind 0.
      std::int32_t kind = -1;
      if (m == 350 && ff < 28.0f) {
        if (f % 4 == 0) kind = 1;
      } else if (m >= 351 && m <= 353 && ff <= 20.99f) {
        if (f % 4 == 0) kind = 1;
      } else if (f % 3 == 0) {
        kind = 0;
      }
      if (kind >= 0) gkEne01_StumpBlood(work, main, kind);
      if (at_last_frame(work)) {
        stand_on_waist(work);
        // Motion 352 is the one that ends dead: its follow-up is 166 with hp at -1, while the
        // others go on with 39.
        if (m == 352) {
          start_one(work, 166, 0);
          work->hp = -1;
        } else {
          start_one(work, 39, 0);
        }
        work->ct0 = 20;
        work->mode3 = 2;
      }
      return;
    }
    case 2: torso_wait(work, e); return;
    default: report(work, "gkEne01_DG09B: mode3 ausserhalb"); return;
  }
}

// A hit on a lying body. hp at the first step decides whether the motion is cut short to carry on
// or played to its end to die.
void gkEne01_DG10(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG10: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0: {
      std::int32_t m = 27;
      if (e->flag & kEn01FlagWormBurst)
        m = 28;
      else if (work->mtn_no == 37 || (work->mtn_no == 15 && work->frm_no < 30 * 65536))
        m = 25;
      start_motion(work, m, m + 200, 5);
      work->mode3 = work->hp < 0 ? 2 : 1;
      return;
    }
    case 1: {
      // Frame limits in the fixed-point scale of frm_no. A survivor leaves the motion at frame 16
      // for motion 28, else at frame 11, without waiting for its end.
      const std::int32_t need = work->mtn_no == 28 ? 16 : 11;
      if (work->frm_no < need * 65536) return;
      if (work->type != 2 && work->type != 3) {
        lie_down(work, e);
        return;
      }
      // hp is read again because it may have dropped since step 0. Types 2 and 3 then finish the
      // motion and die instead of moving on.
      if (work->hp < 0) {
        work->mode3 = 2;
        return;
      }
      set_modes(work, 1, 1, (e->flag2 & kEn01Flag2HoldPlace) ? 4 : 2, 0);
      copy_modes_to_upper(work);
      return;
    }
    case 2:
      if (at_last_frame(work)) die(work, death_kind(work->mtn_no), 0);
      return;
    default: report(work, "gkEne01_DG10: mode3 ausserhalb"); return;
  }
}

// The deadly counterpart of DG10: hp is not read, and the body dies on the last frame whichever
// motion was picked.
void gkEne01_DG11(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG11: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0: {
      std::int32_t m = 27;
      if (e->flag & kEn01FlagWormBurst)
        m = 28;
      else if (work->mtn_no == 15 && work->frm_no < 30 * 65536)
        m = 25;
      start_motion(work, m, m + 200, 5);
      work->flg |= 0x40000u;
      work->mode3 = 1;
      return;
    }
    case 1:
      if (at_last_frame(work)) {
        still_on_both(work);
        die(work, death_kind(work->mtn_no), 0);
      }
      return;
    default: report(work, "gkEne01_DG11: mode3 ausserhalb"); return;
  }
}

void gkEne01_DG12B(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG12B: exp0");
  if (!e) return;
  ORVEK_ENEMY_WORK* main = main_of(work, "gkEne01_DG12B: lkwkp == NULL (en01b:661)");
  if (!main) return;
  switch (work->mode3) {
    case 0:
      start_one(work, 26, 5);
      if (work->hp < 0) {
        gkEne01_SePlay(main, 0x1002315);
        work->mode3 = 2;
      } else {
        gkEne01_SePlay(main, 0x1002314);
        work->mode3 = 1;
      }
      return;
    case 1:
      // A surviving torso leaves after frame 10 with mode2 at 3, the value MVType02B requires
      // before it tries a grab.
      if (work->mtn_no == 26 && frame_float(work) > 10.99f) set_modes(work, 1, 1, 3, 0);
      return;
    case 2:
      if (at_last_frame(work)) dead_without_motion(work);
      return;
    default: report(work, "gkEne01_DG12B: mode3 ausserhalb"); return;
  }
}

// Same motion as DG12B, but hp is not read: the torso dies when the motion ends.
void gkEne01_DG13B(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG13B: exp0");
  if (!e) return;
  ORVEK_ENEMY_WORK* main = main_of(work, "gkEne01_DG13B: lkwkp == NULL (en01b:711)");
  if (!main) return;
  switch (work->mode3) {
    case 0:
      start_one(work, 26, 5);
      gkEne01_SePlay(main, 0x1002314);
      work->mode3 = 1;
      return;
    case 1:
      if (at_last_frame(work)) dead_without_motion(work);
      return;
    default: report(work, "gkEne01_DG13B: mode3 ausserhalb"); return;
  }
}

void gkEne01_DG14(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG14: exp0");
  if (!e) return;
  // Read again on every frame to pick motion, direction and timing, so the bit must not change
  // while this state runs.
  const bool front = (e->flag & kEn01FlagHitFront) != 0;
  switch (work->mode3) {
    case 0: {
      e->flag = (e->flag & ~0xEu) | 0x4000001u;
      // Taken off for the length of the fall and put back on the last frame. Any new way out of
      // this state has to put it back too.
      work->flg &= ~0x100u;
      set_fall(e, front ? 0x8000 : 0, 0.065f, 1.4f);
      const auto ground = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::ground_position);
      const auto level = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::floor_level);
      const auto matrix = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::control_matrix);
      if (!ground || !level || !matrix) {
        report(work, "gkGetGroundPosition / gkCheckFloorNum (hitchk)");
        return;
      }
      // A drop deeper than the sampled points reach keeps the floor the
      // fall started from, as a failed point does.
      for (std::int32_t k = 0; k < kLandingPoints; ++k) {
        float m[16];
        if (!matrix(work, 0, m)) {
          report(work, "njCalcPoint(owP[0].mtx) (en01:9692)");
          break;
        }
        const float kf = static_cast<float>(k);
        NJS_VECTOR point;
        orvek::njCalcPoint(m, NJS_VECTOR{0.0f, -0.12f * kf, 1.4f - 0.065f * kf}, point);
        const float g = ground(&point);
        if (g < work->py && g > point.y) {
          work->flr_no = static_cast<std::int8_t>(level(g));
          break;
        }
      }
      start_motion(work, front ? 12 : 11, front ? 212 : 211, 5);
      work->flg |= 0x40000u;
      work->ct0 = 0;
      work->ct1 = 5;
      work->mode3 = 1;
      return;
    }
    case 1: {
      const float speed = std::max(fall_speed(e) - static_cast<float>(work->ct0) * fall_deceleration(e), 0.0f);
      // The front case moves from frame 10 and the other from frame 20. Until then the body keeps
      // its place and ct0 stays 0.
      if (front && frame_float(work) > 9.99f) {
        work->flg &= ~0x40000u;
        work->spd = speed;
        move_along(work, 0x8000);
        const auto ground = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::ground_position);
        if (!ground) {
          report(work, "gkGetGroundPosition (hitchk)");
        } else {
          const NJS_VECTOR at{work->px, work->py, work->pz};
          float floor = 0.0f;
          // Tested after the move, at the new place: the body drops only once it is past the
          // ledge. ct0 counts on meanwhile, so a body that clears the ledge with ct0 at 5 starts
          // with a drop of 0.6.
          if (work->py > ground(&at) && floor_height(work, floor))
            work->py = std::max(work->py - static_cast<float>(work->ct0) * 0.12f, floor);
        }
        work->ct0 = wrap_add(work->ct0, 1);
      } else if (!front && frame_float(work) > 19.99f) {
        work->flg &= ~0x40000u;
        float floor = 0.0f;
        if (floor_height(work, floor)) work->py = std::max(work->py - static_cast<float>(work->ct0) * 0.12f, floor);
        work->spd = speed;
        move_along(work, 0);
        work->ct0 = wrap_add(work->ct0, 1);
      }
      if (at_last_frame(work)) {
        if (ORVEK_ENEMY_WORK* u = upper_of(work)) u->mtn_add = 0;
        work->mtn_md &= ~0x100;
        work->flg |= 0x100u;
        work->mtn_add = 0;
        e->flag = (e->flag & ~0xEu) | 0x1u;
        lie_down(work, e);
      }
      return;
    }
    default: report(work, "gkEne01_DG14: mode3 ausserhalb"); return;
  }
}

void gkEne01_DG15(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG15: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0: {
      const std::int32_t i = e->walk_index;
      // The pair uses entries i and i + 1 of six, so the index may run from 0 to 4. At 5 the
      // second read would leave the table.
      if (i < 0 || i + 1 >= 6) {
        report(work, "en01_walk_mtn[walk_index + 1] ausserhalb (en01:9818)");
        return;
      }
      start_motion(work, en01_walk_mtn[i], en01_walk_mtn[i + 1], 10);
      work->flg |= 0x40000u;
      work->family_652[1] = 256;
      work->ct1 = 0;
      work->ct0 = 20 + draw(work) % 20;
      work->mode3 = 1;
      return;
    }
    case 1:
      work->ct1 = wrap_add(work->ct1, 1);
      work->ct0 = wrap_add(work->ct0, -1);
      // The test is below 0, so a count of 20 lasts 21 frames. mode0 and mode1 stay as they are.
      if (work->ct0 < 0) {
        work->mode2 = 3;
        work->mode3 = 0;
      }
      return;
    default: report(work, "gkEne01_DG15: mode3 ausserhalb"); return;
  }
}

void gkEne01_DG16(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG16: exp0");
  if (!e) return;
  const bool front = (e->flag & kEn01FlagHitFront) != 0;
  switch (work->mode3) {
    case 0:
      if (front) {
        // Here the turn word holds the angle to end at, not a step per frame as in DG07 and DG08.
        // It is the heading of the hit vector in 16-bit units.
        set_turn_word(work, orvek::saturate_cast<std::int32_t>(static_cast<float>(std::atan2(work->dvx, work->dvz)) *
                                                               orvek::kRadiansToAngle));
        start_motion(work, 129, 329, 5);
      } else {
        start_motion(work, 130, 330, 5);
      }
      root_on_both(work, e);
      e->flag = (e->flag & ~0x9u) | 0x6u;
      work->mode3 = 1;
      return;
    case 1: {
      const std::int32_t f = frame_of(work);
      if (front) {
        if (work->frm_no < 8 * 65536)
          work->ay = wrap_add(work->ay, orvek::angle_difference(work->ay, turn_word(work)) / 2);
        if (f == 2) gkEne01_FlyingCap(work, 3);
      } else if (f == 5) {
        gkEne01_FlyingCap(work, 2);
      }
      if (at_last_frame(work)) lie_down(work, e);
      return;
    }
    default: report(work, "gkEne01_DG16: mode3 ausserhalb"); return;
  }
}
