/*
 * Moves the enemy through its walking, waiting and stair states, one frame per call.
 * gkEne01_MVType02, and gkEne01_MVType02B for the torso, come first in a frame: they check the
 * area, update the target point, test for a grab and then pass mode2 + 10 on to choose a state.
 * Inside a state, mode3 is the step, and most steps wait for the motion to wrap before going on.
 * The stair walk notes its starting floor, step count and last place in the record, and the stair
 * damage states read them when the body is hit there.
 */
#include "enemies/en01_stair_moves.h"

#include <cstring>

#include "assets/angles.h"
#include "bridge/en01_callbacks.h"
#include "enemies/en01.h"
#include "enemies/en01_body.h"
#include "enemies/en01_callback_slots.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_motion.h"
#include "enemies/en01_search.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

using orvek::NJS_VECTOR;

namespace {

using en01::record_or_report;
using en01::set_modes4;
using en01::set_turn_rate;
using en01::turn_rate;
using en01::wrapped;

using en01::random_below;
using en01::report;

constexpr std::uint32_t kRootPath = 0x1000000u;  // the motion carries the body along its own path
constexpr std::uint32_t kRootTurn = 0x2000000u;  // ... while it turns toward tgt

using en01::upper_of;

using en01::set_turn_word;
using en01::turn_word;
// The direction of the stair being walked.
std::int32_t stair_angle(const ORVEK_ENEMY_WORK* work) { return static_cast<std::int32_t>(work->family_180[0]); }
// Kept in the work because it is written in the first step of the stair walk and needed again
// after the turn, when ay is set to it exactly.
void set_stair_angle(ORVEK_ENEMY_WORK* work, std::int32_t value) {
  work->family_180[0] = static_cast<std::uint32_t>(value);
}
// The height the stairs walk ends at.
float target_height(const ORVEK_ENEMY_WORK* work) {
  float h;
  // The slot is an integer word that holds the bits of a float. memcpy moves them unchanged and
  // without breaking the aliasing rules.
  std::memcpy(&h, &work->family_144[1], sizeof h);
  return h;
}
void set_target_height(ORVEK_ENEMY_WORK* work, float h) { std::memcpy(&work->family_144[1], &h, sizeof h); }

bool noticed(const EN01_EXP0* e) { return (e->flag & kEn01FlagNoticed) != 0; }



// Starts m on the work and u on its upper body; `root` are the root bits
// both records take (0: the motion does not carry the body).
void start_stair_pair(ORVEK_ENEMY_WORK* work, EN01_EXP0* e, std::int32_t m, std::int32_t u, std::int32_t blend,
                std::uint32_t root = 0, std::int32_t frame = 0, bool play = true) {
  en01::start_motion(work, m, blend, frame, play);
  // Old root bits are cleared before the new ones go in, so a call with root left at 0 stops a
  // motion from carrying the body. Both records must agree, hence the same line for the upper
  // body.
  e->flag = (e->flag & ~kEn01FlagRootMove) | root;
  ORVEK_ENEMY_WORK* upper = upper_of(work);
  // A work without an upper body still gets its own motion and bits.
  if (!upper) return;
  en01::start_motion(upper, u, blend, frame, play);
  if (EN01_EXP0* ue = gkEne01_GetExp0(upper))
    ue->flag = (ue->flag & ~kEn01FlagRootMove) | root;
  else
    report(work, "en01:Oberkoerper ohne exp0");
}

bool personal_type_ok(ORVEK_ENEMY_WORK* work, const EN01_EXP0* e, const char* text) {
  // Guards the index into en01_PersonalType, which goes from 0 to 26. On false the callers return
  // without reading the table.
  if (e->personal_type >= 0 && e->personal_type <= 26) return true;
  report(work, text);
  return false;
}

// Called at each motion change of the stair walk, so link_ofs holds the last settled place. DG08
// turns it into the offset it slides the body by.
void keep_place(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  e->link_ofs[0] = work->px;
  e->link_ofs[1] = work->py;
  e->link_ofs[2] = work->pz;
}

bool going_up(const EN01_EXP0* e) { return (e->flag & kEn01FlagStairFloorDown) != 0; }

// One stair step taken: the body stands on the joint's height plus the
// step's lift, the step counter moves.
bool step_done(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  NJS_VECTOR joint{};
  if (!en01::joint_position(work, 0, joint)) return false;
  const bool up = going_up(e);
  // The root motion moved the joint, not py, so the height is read back from joint 0. The lift
  // differs by direction: a joint at 10 puts the body at about 11.49 going up and 10.88 going
  // down.
  work->py = joint.y + (up ? 1.493898f : 0.880405f);
  // Counts the steps above the foot of the stair in both directions: up starts at 0, down starts
  // at the full number. The damage states use it as the length of a fall.
  e->stair_step = static_cast<std::uint8_t>(e->stair_step + (up ? 1 : -1));
  return true;
}

// The route from the body toward `to`: the next waypoint, or `to` itself
// when no route leads there.
void route_to(ORVEK_ENEMY_WORK* work, EN01_EXP0* e, const NJS_VECTOR& to) {
  const auto route = en01_callback(&ORVEK_EN01_CALLBACKS::route_next_zone);
  if (!route) {
    report(work, "gkCheckRoute (rutchk:5)");
    return;
  }
  const NJS_VECTOR body{work->px, work->py, work->pz};
  NJS_VECTOR way{};
  // 255 is the answer for no route; the body then heads straight for the goal. tgt[1] is left
  // alone, as just x and z are steered.
  const NJS_VECTOR& target = route(&body, &to, &way) == 255 ? to : way;
  e->tgt[0] = target.x;
  e->tgt[2] = target.z;
}

// Steers toward the player only after notice. Otherwise tgt keeps its value, such as the random
// point MV11 chose.
void brain02(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  gkEne01_EneSearch(work);
  NJS_VECTOR root{};
  if (noticed(e) && gkEne01_PlayerRootPos(work, &root)) route_to(work, e, root);
}

// Unlike brain02 this needs no notice: whenever the player can be read, the target follows.
void brain02b(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  e->srch_flg |= 0x40u;
  ORVEK_ENEMY_PLAYER player{};
  if (!en01::read_player(work, player)) {
    report(work, "plp (en01b:158)");
    return;
  }
  route_to(work, e, NJS_VECTOR{player.px, player.py, player.pz});
}

}  // namespace

// Walks one whole stair. Steps 0 and 1 turn the body to the stair, step 2 takes the first stair
// step, step 3 repeats a motion worth two, and step 4 takes the last and hands the stair back.
// With 10 steps going up, stair_step runs 1, then 9 after four rounds, then 10.
void gkEne01_MV08(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV08: exp0");
  if (!e) return;
  const bool down = e->kaidan[40] != 0;
  const std::int32_t steps = e->kaidan[42];
  switch (work->mode3) {
    case 0: {
      start_stair_pair(work, e, 2, 202, 10);
      if (e->kaidan_no < 0) {
        report(work, "gkEne01_MV08: exp0+0x74 ohne Treppenflaeche (en01:6115)");
        return;
      }
      if (down) {
        e->flag &= ~kEn01FlagStairFloorDown;
        e->stair_step = static_cast<std::uint8_t>(steps);
        // A stair step is 2 high, so 10 steps put the end 20 below the start. The end height is
        // fixed now, because py follows the joint during the walk.
        set_target_height(work, work->py - 2.0f * static_cast<float>(steps));
      } else {
        e->stair_step = 0;
        e->flag |= kEn01FlagStairFloorDown;
        set_target_height(work, work->py + 2.0f * static_cast<float>(steps));
      }
      // Marks the body as on the stair for the whole walk; release_stair clears the bit if a fall
      // ends it.
      e->flag |= kEn01FlagStairFall;
      e->flag2 |= kEn01Flag2NoLegLoss;
      // The floor the walk began on. stair_target_floor compares it with flr_no to find where a
      // fall has to end.
      e->stair_flr = static_cast<std::uint8_t>(work->flr_no);
      work->flg2 |= 0x1u;
      const std::uint8_t direction = e->kaidan[41];
      // kaidan_ang is read at 0 to 3 only. A larger value is reported and the step is tried again
      // on the next frame.
      if (direction > 3) {
        report(work, "kaidan_ang[prm1] ausserhalb (en01:6132)");
        return;
      }
      set_stair_angle(work, kaidan_ang[direction]);
      // The cast to 16 bits picks the short way round: from ay 49152 to angle 0 the difference is
      // -49152, which becomes 16384, or 1638 per frame. ct0 spreads it over ten frames, matching
      // the division by 10.
      set_turn_word(work, static_cast<std::int16_t>(en01::wrap_add(kaidan_ang[direction], -std::int64_t{work->ay})) / 10);
      e->flag &= ~kEn01FlagBodyState;
      set_turn_rate(work, 256);
      work->ct0 = 10;
      work->ct1 = steps - 2;
      keep_place(work, e);
      work->mode3 = 1;
      [[fallthrough]];
    }
    case 1: {
      if (en01::count_down(work->ct0) >= 0) work->ay = en01::wrap_add(work->ay, turn_word(work));
      ORVEK_ENEMY_PLAYER player{};
      if (!en01::read_player(work, player)) {
        report(work, "plp (en01:6156)");
        return;
      }
      e->tgt[0] = player.px;
      e->tgt[2] = player.pz;
      // The climb waits here until the count is 0; the turn and the target are still updated on
      // the frames before.
      if (work->hokan_count != 0) return;
      const bool up = going_up(e);
      start_stair_pair(work, e, up ? 58 : 59, up ? 258 : 259, 10, kRootPath);
      // Ten times 1638 is 16380, not 16384. Setting the angle outright drops that remainder, which
      // would otherwise lead the body off the line of the stair.
      work->ay = stair_angle(work);
      keep_place(work, e);
      work->mode3 = 2;
      return;
    }
    case 2: {
      if (!wrapped(work) || !step_done(work, e)) return;
      const bool up = going_up(e);
      // Starts on frame 1 without a blend, because it carries straight on from the motion that
      // just wrapped.
      start_stair_pair(work, e, up ? 56 : 57, up ? 256 : 257, 0, kRootPath, 1);
      keep_place(work, e);
      work->mode3 = 3;
      return;
    }
    case 3: {
      // This motion covers two stair steps per round. The first is counted at frame 40, the second
      // by step_done at the wrap, so a fall in mid-round still finds the right count.
      if (work->frm_no / 65536 == 40)
        e->stair_step = static_cast<std::uint8_t>(e->stair_step + (going_up(e) ? 1 : -1));
      if (!wrapped(work) || !step_done(work, e)) return;
      // The count from before the subtraction decides. It began at steps - 2, so 10 steps give 8,
      // 6, 4, 2: four rounds, with the last one moving on to the closing motion.
      const std::int32_t left = work->ct1;
      work->ct1 = en01::wrap_add(work->ct1, -2);
      // An odd step count never meets 2 exactly: the last step is taken once
      // two or fewer remain, so the walk always ends.
      if (left <= 2) {
        const bool up = going_up(e);
        start_stair_pair(work, e, up ? 60 : 61, up ? 260 : 261, 0, kRootPath, 1);
        work->mode3 = 4;
      } else {
        // Rewinds to frame 1, the frame this motion was started on, rather than starting it anew.
        work->frm_no = 65536;
      }
      keep_place(work, e);
      return;
    }
    case 4: {
      if (!wrapped(work)) return;
      keep_place(work, e);
      work->opx = work->px;
      work->opy = work->py;
      work->opz = work->pz;
      e->stair_step = static_cast<std::uint8_t>(e->stair_step + (going_up(e) ? 1 : -1));
      const auto level = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::floor_level);
      const auto height = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::floor_height);
      if (level && height) {
        // The floor comes from the height worked out at the start, not from py, and must be set
        // first: the next line uses it to put the body exactly on that floor.
        work->flr_no = static_cast<std::int8_t>(level(target_height(work)));
        work->py = height(work->flr_no + 2);
      } else {
        report(work, "gkCheckFloorNum / rom->grand (en01:6309)");
      }
      if (const auto set = en01_callback(&ORVEK_EN01_CALLBACKS::node_set_position))
        set(work, 0, 1, 0.0f);
      else
        report(work, "mlwP->objP[0].pos[1] = 0 (en01:6311)");
      // Both motions of the pair must lie in the table (walk_index 0 to 4).
      if (e->walk_index < 0 || e->walk_index > 4)
        report(work, "en01_walk_mtn[walk_index] ausserhalb (en01:6312)");
      else
        start_stair_pair(work, e, en01_walk_mtn[e->walk_index], en01_walk_mtn[e->walk_index + 1], 15, 0, 50);
      work->flg |= 0x40000u;
      work->flg2 &= ~0x1u;
      // Frees the stair at the normal end of the walk, as release_stair does at the end of a fall.
      if (const auto release = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetUseKaidanFlag))
        release(e->kaidan_no, 0);
      else
        report(work, "gkClrUseKaidanFlag (hitchk:4965)");
      e->flag2 &= ~kEn01Flag2NoLegLoss;
      e->flag = (e->flag & ~0xC00000u) | 0x1u;
      set_modes4(work, 1, 1, 1, 0);
      return;
    }
    case 5:
      if (!wrapped(work)) return;
      work->flg2 &= ~0x1u;
      set_modes4(work, 1, 1, 1, 0);
      return;
    default:
      report(work, "gkEne01_MV08: mode3 ausserhalb (en01:6110)");
      return;
  }
}

void gkEne01_MV09(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV09: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0:
      start_stair_pair(work, e, 10, 210, 10);
      work->flg |= 0x40000u;
      work->ct0 = 0;
      work->mode3 = 1;
      return;
    case 1: {
      const std::int32_t f = work->frm_no / 65536;
      if (f >= 14 && f <= 24) {
        // ct0 counts the calls within frames 14 to 24, and the effect starts on even counts, so on
        // every second call. The same counter is reused below for the wait.
        if (work->ct0 % 2 == 0) gkEne01_SetMouthEffect(work, 1);
        work->ct0 = en01::wrap_add(work->ct0, 1);
      }
      if (!wrapped(work)) return;
      start_stair_pair(work, e, 2, 202, 10);
      work->flg |= 0x40000u;
      // Waits 20 to 35 frames before moving on.
      work->ct0 = 20 + random_below(work, 16);
      work->mode3 = 2;
      return;
    }
    case 2:
      if (en01::count_down(work->ct0) < 0) en01::set_modes(work, 1, 1);
      return;
    default:
      report(work, "gkEne01_MV09: mode3 ausserhalb (en01:6350)");
      return;
  }
}

void gkEne01_MV10(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV10: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0: {
      start_stair_pair(work, e, 3, 203, 10);
      const std::int32_t c = random_below(work, 10);
      // The wait runs from 15 to 322 frames: 0 to 127, plus 0 to 180 in steps of 20, plus 15.
      work->ct0 = random_below(work, 128) + c * 20 + 15;
      work->mode3 = 1;
      return;
    }
    case 1:
      en01::count_down(work->ct0);
      // Notice ends the wait early. Type 9 and bodies that hold their place stay in this state
      // however long the count has run.
      if ((work->ct0 < 1 || noticed(e)) && work->type != 9 && !(e->flag2 & kEn01Flag2HoldPlace))
        en01::set_modes(work, 1, 1);
      return;
    default:
      report(work, "gkEne01_MV10: mode3 ausserhalb (en01:6400)");
      return;
  }
}

// Walks toward tgt. Without notice the goal is a random point and the walk gives up after some
// rounds; with notice tgt comes from brain02 and the distance to the player decides. The test is
// made each frame, so a body that notices midway changes over at once.
void gkEne01_MV11(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV11: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0:
      start_stair_pair(work, e, 1, 201, 10, kRootTurn);
      work->spd = 0.0f;
      set_turn_rate(work, 256);
      if (!noticed(e)) {
        work->ct1 = work->ct2 = 0;
        work->ct0 = 300 + random_below(work, 128);
        const std::int32_t r = en01::random(work);
        // A point 5 away in direction r; an angle of 0 gives (px, pz - 5).
        e->tgt[0] = work->px - orvek::angle_sin(r) * 5.0f;
        e->tgt[2] = work->pz - orvek::angle_cos(r) * 5.0f;
      }
      work->mode3 = 1;
      return;
    case 1:
      if (!noticed(e)) {
        // ct2 counts whole rounds of the motion. Five end the walk in any case, and nearness
        // counts only from the second round on.
        if (wrapped(work)) work->ct2 = en01::wrap_add(work->ct2, 1);
        // Signed differences: a target behind on both axes also ends the walk.
        if (work->ct2 == 5 || (work->ct2 > 1 && e->tgt[0] - work->px < 0.5f && e->tgt[2] - work->pz < 0.5f))
          en01::set_modes(work, 0, 0);
        return;
      }
      if (!wrapped(work) || !personal_type_ok(work, e, "en01_PersonalType[personal_type] ausserhalb (en01:6487)"))
        return;
      // Checked at a wrap only, so the current round is always finished first.
      if (en01_PersonalType[e->personal_type].notice > e->pl_dist) en01::set_modes(work, 1, 2);
      return;
    default:
      report(work, "gkEne01_MV11: mode3 ausserhalb (en01:6450)");
      return;
  }
}

// The closer pursuit, turning at twice the rate of MV11. It falls back to mode2 1 at a wrap, once
// the player is farther off than give_up or notice is lost.
void gkEne01_MV12(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV12: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0:
      start_stair_pair(work, e, 32, 232, 10, kRootTurn);
      work->spd = 0.0f;
      set_turn_rate(work, 512);
      work->mode3 = 1;
      return;
    case 1:
      if (!wrapped(work) || !personal_type_ok(work, e, "en01_PersonalType[personal_type] ausserhalb (en01:6520)"))
        return;
      if (e->pl_dist > en01_PersonalType[e->personal_type].give_up || !noticed(e)) {
        work->mode2 = 1;
        work->mode3 = 0;
      }
      return;
    default:
      report(work, "gkEne01_MV12: mode3 ausserhalb (en01:6510)");
      return;
  }
}

// Starts its motion once and then holds: with mode3 at 1 nothing more happens here until other
// code changes the modes.
void gkEne01_MV14(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV14: exp0");
  if (!e) return;
  if (work->mode3 == 0) {
    if (work->type == 6 || work->type == 7)
      start_stair_pair(work, e, 3, 203, 10, 0, 0, false);
    else
      start_stair_pair(work, e, 37, 237, 0);
    work->mode3 = 1;
  }
}

void gkEne01_MV15(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV15: exp0");
  if (!e) return;
  ORVEK_ENEMY_WORK* upper = upper_of(work);
  switch (work->mode3) {
    case 0:
      e->flag2 |= kEn01Flag2NoLegLoss;
      work->flg2 |= 0x1u;
      if (e->flag & kEn01FlagStairFloorDown) {
        start_stair_pair(work, e, 97, 297, 0);
        work->mode3 = 1;
      } else {
        start_stair_pair(work, e, 98, 298, 0, kRootPath);
        work->mode3 = 2;
      }
      return;
    case 1: {
      if (!wrapped(work)) return;
      if (work->hp >= 0) {
        start_stair_pair(work, e, 98, 298, 0, kRootPath);
        // Half a turn, needed only after motion 97. The other way into motion 98, straight from
        // step 0, keeps its heading.
        work->ay = en01::wrap_add(work->ay, 0x8000);
        work->mode3 = 2;
        return;
      }
      const std::int32_t n = en01::frame_count(work, work->mtn_no);
      // A motion without frames would make the freeze frame below -1, so it is reported and
      // skipped.
      if (n == 0) {
        report(work, "mnwP[mtn_no].frm_num == 0 (en01:6611)");
        return;
      }
      set_modes4(work, 4, 1, 0, 0);
      work->mtn_add = 0;
      // A dead body freezes on the last frame: with 40 frames, frm_no is set to 39 * 65536. The
      // upper body takes the same frame so that both halves match.
      work->frm_no = (n - 1) * 65536;
      if (upper) {
        en01::mirror_modes(work);
        upper->mtn_add = 0;
        upper->frm_no = work->frm_no;
      }
      return;
    }
    case 2: {
      // Death is tested before the early exit below, so a dead body plays motion 98 out to its
      // wrap.
      if (work->hp < 0) {
        if (!wrapped(work)) return;
        start_stair_pair(work, e, 13, 213, 0, 0, 0, false);
        set_modes4(work, 4, 1, 0, 0);
        en01::mirror_modes(work);
        return;
      }
      const std::int32_t n = en01::frame_count(work, work->mtn_no);
      if (n == 0) {
        report(work, "mnwP[mtn_no].frm_num == 0 (en01:6643)");
        return;
      }
      // Acts exactly four frames before the end, on frame 36 of 40, so that motion 13 can blend in
      // before this one wraps.
      if (work->frm_no / 65536 + 4 != n) return;
      e->flag |= 0x40000u;
      start_stair_pair(work, e, 13, 213, 5);
      work->flg |= 0x40000u;
      // mode3 begins at 1, so the state that follows enters at its second step.
      set_modes4(work, 1, 0, 4, 1);
      work->ct0 = 0;
      work->flg2 &= ~0x1u;
      en01::mirror_modes(work);
      return;
    }
    default:
      report(work, "gkEne01_MV15: mode3 ausserhalb (en01:6600)");
      return;
  }
}

void gkEne01_MV16(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV16: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0: {
      NJS_VECTOR root{};
      if (gkEne01_PlayerRootPos(work, &root) && !(work->flg & 0x80u)) {
        // Adding 910 before the mask turns the range from -910 to 909 into 0 to 1819, so one
        // compare tells whether the player is ahead. A difference of 500 gives 1410 and no turn;
        // 3000 gives 3910 and turns by 910; -3000 gives 62536... above 0x8000, and turns by -910.
        const std::uint32_t d =
            static_cast<std::uint32_t>(std::int64_t{en01::angle_to(work, root.x, root.z)} - work->ay + 910) & 0xFFFFu;
        if (d >= 2u * 910u) work->ay = en01::wrap_add(work->ay, d <= 0x8000u ? 910 : -910);
      }
      start_stair_pair(work, e, 110, 310, 5, kRootPath);
      work->mode3 = 1;
      return;
    }
    // After motion 110 has wrapped once, 111 runs and step 2 does nothing, so the state lasts
    // until other code changes the modes.
    case 1:
      if (!wrapped(work)) return;
      start_stair_pair(work, e, 111, 311, 0);
      work->mode3 = 2;
      return;
    case 2:
      return;
    default:
      report(work, "gkEne01_MV16: mode3 ausserhalb (en01:6700)");
      return;
  }
}

// The torso's crawl. The first call starts the motion and goes on to turn in the same frame; later
// calls just turn toward the point brain02b set. It has no end of its own: MVType02B leaves it by
// a grab.
void gkEne01_MV13B(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV13B: exp0");
  if (!e) return;
  if (work->mode3 == 0) {
    en01::start_motion(work, 42, 15);
    e->flag = (e->flag & ~kRootPath) | kRootTurn;
    set_turn_rate(work, 256);
    work->mode3 = 1;
  } else if (work->mode3 != 1) {
    report(work, "gkEne01_MV13B: mode3 ausserhalb (en01b:213)");
    return;
  }
  // The same bit also stops the turn in MV16.
  if (work->flg & 0x80u) return;
  const NJS_VECTOR target{e->tgt[0], e->tgt[1], e->tgt[2]};
  gkEne01_TurnToward(work, &target, turn_rate(work));
}

void gkEne01_MVType02(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MVType02: exp0");
  if (!e) return;
  gkEne01_AreaCheck(work, e);
  // Type 9 takes no part in searching or grabbing and goes straight to its state.
  if (work->type != 9) {
    if (work->mode1 & 0x1u) brain02(work, e);
    ORVEK_ENEMY_PLAYER player{};
    if (!en01::read_player(work, player)) {
      report(work, "plp (en01:4911)");
      return;
    }
    const bool grabbing_state = work->mode2 <= 2 || work->mode2 == 4;
    // The player's 0x4 bit is tested first and set by a grab, so a player already held is not
    // grabbed again. A grab also returns before the state runs, since the modes have just changed.
    if (!(player.flg & 0x4u) && grabbing_state && gkEne01_EatCheck(work, 2730, 5.5f, 0)) {
      set_modes4(work, 2, 0, 2, 0);
      en01::mirror_modes(work);
      // player is a local copy, so the bits count only after write_player. If that fails it is
      // reported, and the grab goes on.
      player.flg |= 0x10004u;
      if (!en01::write_player(work, player)) report(work, "plp->flg |= 0x10004 (en01:4927)");
      e->flag |= kEn01FlagHoldsPlayer;
      return;
    }
  }
  // mode2 1 becomes number 11 and mode2 2 becomes 12.
  gkEne01_MoveMode2W(work, work->mode2 + 10);
}

void gkEne01_MVType02B(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MVType02B: exp0");
  if (!e) return;
  gkEne01_AreaCheck(work, e);
  ORVEK_ENEMY_PLAYER player{};
  if (!en01::read_player(work, player)) {
    report(work, "plp (en01b:190)");
    return;
  }
  // The torso grabs from mode2 3 alone, and the test comes before steering, so a grab leaves tgt
  // untouched. There is no second half to mirror the modes to.
  if (!(player.flg & 0x4u) && work->mode2 == 3 && gkEne01_EatCheck(work, 2730, 5.5f, 0)) {
    player.flg |= 0x4u;
    if (!en01::write_player(work, player)) report(work, "plp->flg |= 0x4 (en01b:197)");
    set_modes4(work, 2, 0, 3, 0);
    return;
  }
  if (work->mode1 & 0x1u) brain02b(work, e);
  gkEne01_MoveMode2B(work, work->mode2 + 10);
}
