/*
 * Runs the movement states of an enemy as step machines: mode3 selects the step, 0 sets a state
 * up, and later calls continue from the counters and the extension record. A state hands over by
 * writing new mode words, not by calling its successor. Clips start in pairs, one on the work and
 * one on its upper body, so modes, flags and playback speed often have to reach both halves. The
 * player is read into a local copy, and changes to it count only after write_player. Missing data
 * is reported, and the step is usually left as it was.
 */
#include "enemies/en01_move_states.h"

#include <algorithm>

#include "assets/angles.h"
#include "enemies/en01.h"
#include "enemies/en01_body.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_motion.h"
#include "enemies/en01_search.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

using orvek::NJS_VECTOR;

// Four entries for each walk style, found at 2 * walk_index: two inclusive frame windows in which
// the walk may stop. Style 2 starts at entry 4 and gets 10 to 30 and 45 to 59. Style 4 uses the
// last four entries, so a larger index would read past the end.
const std::int16_t en01_walk_stop_tbl[12] = {13, 33, 42, 59, 10, 30, 45, 59, 10, 40, 43, 77};
// A random 0 to 14 is added to the drawn entry, so a wait lasts between 15 and 104 calls.
const std::int32_t en01_rise_wait_tbl[5] = {15, 30, 45, 60, 90};

namespace {

using en01::record_or_report;
using en01::set_modes4;
using en01::set_turn_rate;
using en01::turn_rate;

using en01::report;
using en01::random_below;

constexpr std::uint32_t kLeaveRiseBits = 0x240240u;  // grab and rise bits dropped when lying ends

using en01::low16;

using en01::upper_of;

// The angle step of the turning states (a signed word of the work).
// The per-frame turn a state computed once.
using en01::set_turn_word;
using en01::turn_word;

// Starts motion m on the work and u on its upper body; the motion no longer
// carries either body.
void start_pair(ORVEK_ENEMY_WORK* work, EN01_EXP0* e, std::int32_t m, std::int32_t u, std::int32_t blend,
                std::int32_t frame = 0, bool play = true, const char* upper_text = nullptr) {
  // Both records must lose the root-move flag, or one half would still be carried by its clip. Bit
  // 0x40000, which lets feet be planted, is left to the callers to set afterwards.
  en01::start_motion(work, m, blend, frame, play);
  e->flag &= ~kEn01FlagRootMove;
  ORVEK_ENEMY_WORK* upper = upper_of(work);
  if (!upper) return;
  en01::start_motion(upper, u, blend, frame, play);
  if (EN01_EXP0* ue = gkEne01_GetExp0(upper)) {
    ue->flag &= ~kEn01FlagRootMove;
  } else {
    report(work, "en01:Oberkoerper ohne exp0");
    if (upper_text) report(work, upper_text);
  }
}

void both_flg(ORVEK_ENEMY_WORK* work, std::uint32_t bits) {
  work->flg |= bits;
  if (ORVEK_ENEMY_WORK* upper = upper_of(work)) upper->flg |= bits;
}

// An add of 0 freezes both halves on their frame; 0x10000 runs them at one frame per step.
void both_play(ORVEK_ENEMY_WORK* work, std::int32_t add) {
  work->mtn_add = add;
  if (ORVEK_ENEMY_WORK* upper = upper_of(work)) upper->mtn_add = add;
}


// The windowed turn of w per frame toward the angle t; no turn once within
// w either side, nor for a linked work.
std::int32_t window_step(const ORVEK_ENEMY_WORK* work, std::int32_t t, std::int32_t w) {
  if (work->flg & 0x80u) return 0;
  // Adding w moves the dead zone to 0 up to 2w, so one unsigned compare covers both sides. With w
  // 4096, a difference of 2000 gives 6096, below 8192, and no turn; 10000 gives 14096 and a turn
  // of +4096; -8000 wraps to 61632 and gives -4096.
  const std::uint32_t e = low16(std::int64_t{t} - work->ay + w);
  if (e < static_cast<std::uint32_t>(2 * w)) return 0;
  return e <= 0x8000u ? w : -w;
}


// A negative damage value marks a limb as lost.
bool leg_lost(const EN01_EXP0* e) { return e->leg_dam[0] < 0 || e->leg_dam[1] < 0; }

bool wall_ahead(ORVEK_ENEMY_WORK* work) { return gkEne01_CheckWallDir(work, 0, 6.0f) != 0; }

// Step 2 of the walking states: turn until the way ahead is free.
void turn_off_wall(ORVEK_ENEMY_WORK* work) {
  // The rate was stored by start_wall_turn and keeps its sign, so the work turns one way until the
  // probe is free. Only then does mode3 1 resume the walk.
  if (wall_ahead(work))
    work->ay = en01::wrap_add(work->ay, turn_rate(work));
  else
    work->mode3 = 1;
}

// A wall straight ahead: choose the side to turn to and start turning.
void start_wall_turn(ORVEK_ENEMY_WORK* work, std::int32_t t) {
  // The side check decides first. If it gives 0, the shorter way toward t is taken: a difference
  // of 0xC000 is over half a turn, so the rate is -256, about 1.4 degrees per frame.
  const std::int32_t side = gkEne01_CheckSideWalls(work, 6.0f, 0);
  if (side != 0) {
    set_turn_rate(work, side * 256);
  } else {
    const std::uint32_t d = low16(std::int64_t{t} - work->ay);
    set_turn_word(work, static_cast<std::int32_t>(d));
    set_turn_rate(work, d <= 0x8000u ? 256 : -256);
  }
  work->mode3 = 2;
}

// Both motions of the pair, walk_index and walk_index + 1, must lie in the
// table: a walk_index of -1 would read before its start.
bool walk_index_ok(ORVEK_ENEMY_WORK* work, const EN01_EXP0* e, const char* text) {
  if (e->walk_index < 0 || e->walk_index > 4) {
    report(work, text);
    return false;
  }
  return true;
}

// Another live enemy-01 body of a type other than 5 already runs.
bool other_runs(ORVEK_ENEMY_WORK* work) {
  std::int32_t n = 0;
  ORVEK_ENEMY_WORK* (*at)(std::int32_t) = nullptr;
  if (!en01::enemy_list(work, n, at)) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    ORVEK_ENEMY_WORK* q = at(i);
    // Mask 0x83 equal to 1 demands the live bit and rejects upper bodies (0x80) and works with bit
    // 0x2.
    if (!q || q == work || q->id != 1 || q->type == 5 || (q->flg & 0x83u) != 1) continue;
    const EN01_EXP0* qe = gkEne01_GetExp0(q);
    if (qe && (qe->flag2 & kEn01Flag2Running)) return true;
  }
  return false;
}

// Without the service the result is 0, which gkEne01_MV02 reads as a room where running is
// allowed.
std::uint32_t room_flags(ORVEK_ENEMY_WORK* work) {
  if (const auto flags = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::system_flags)) return flags(1);
  report(work, "sys->rm_flg (en01:5244)");
  return 0;
}

// The crawler a lying enemy becomes when it is too weak to stand.
void become_crawler(ORVEK_ENEMY_WORK* work, EN01_EXP0* e, std::uint8_t mode2, std::uint16_t type) {
  // Undoes what lie_rise_start set, so that the crawler does not keep the marks of a rising enemy.
  // Hit points are capped at 15 but never raised, and the upper body gets the same type and modes.
  work->flg2 &= ~0x1u;
  set_modes4(work, 1, 1, mode2, 0);
  e->flag &= ~kLeaveRiseBits;
  work->type = type;
  work->mtn_add = 0;
  work->hp = std::min(work->hp, 15);
  e->rising = 0;
  if (ORVEK_ENEMY_WORK* upper = upper_of(work)) {
    en01::mirror_modes(work);
    upper->mtn_add = 0;
    upper->type = type;
  }
}

// The worm of a facing enemy bursts out of its chest.
void face_worm_burst(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  set_modes4(work, 3, 0, 2, 0);
  e->flag |= kEn01FlagHitFront;
  // The burst direction is the unit vector of the work's heading: angle 0 gives x 0 and z 1.
  work->dvx = orvek::angle_sin(work->ay);
  work->dvy = 0.0f;
  work->dvz = orvek::angle_cos(work->ay);
  en01::worm_burst_effects(work, 0.0f, 0.0f);
  if (ORVEK_ENEMY_WORK* upper = upper_of(work)) upper->mode0 = 3;
  ORVEK_ENEMY_PLAYER player{};
  if (en01::read_player(work, player)) {
    // The same bit a grab sets, so gkEne01_MV05 and gkEne01_MV06 leave the player alone while it
    // is on.
    player.flg |= 0x4u;
    if (!en01::write_player(work, player)) report(work, "plp->flg |= 4 (en01:5378)");
  }
}

// The motion the enemy fell with tells how it lies, and that selects the death mode or the rising
// clip. Only hit points below zero count as dead here; 0 still gets up.
void lie_rise_start(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  e->flag |= 0x40000u;
  e->flag2 |= kEn01Flag2NoLegLoss;
  work->flg2 |= 0x1u;
  e->rising = 0;
  const std::int32_t m = work->mtn_no;
  if (work->hp < 0) {
    work->mode0 = 4;
    work->mode2 = 0;
    work->mode3 = 0;
    switch (m) {
      case 11: case 25: case 96: case 130: work->mode1 = 0; break;
      case 12: case 28: case 95: case 116: case 129: work->mode1 = 1; break;
      case 13: case 27: work->mode1 = 2; break;
      case 50: work->mode1 = 4; break;
      case 53: case 55: work->mode1 = 5; break;
      default: break;
    }
    // After motion 50 the upper body keeps its own modes; after the others it follows the work.
    if (m != 50) en01::mirror_modes(work);
    return;
  }
  std::int32_t rise = 0;
  switch (m) {
    case 11: case 25: case 96: case 130: rise = 15; break;
    case 12: case 28: case 95: case 116: case 129: rise = 14; break;
    case 13: case 27: rise = 13; break;
    case 55: rise = 55; break;
    // Crawlers have no waiting clip yet, so they take their own route through crawler_rise_start.
    case 50: case 53:
      e->flag &= ~kEn01FlagMoving;
      work->mode3 = 4;
      return;
    default:
      // mode3 stays 0, so the next call comes here again.
      report(work, "gkEne01_MV04: mtn_no1 uninitialisiert (en01:5495)");
      return;
  }
  work->ct0 = en01_rise_wait_tbl[random_below(work, 5)] + random_below(work, 15);
  // Started without playing: the clip is held while ct0 runs, and lie_wait sets it going.
  start_pair(work, e, rise, rise + 200, 8, 0, false);
  both_flg(work, 0x40000u);
  work->mode3 = 1;
}

void lie_wait(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  // The worm is tested before the wait, so it can come out at any moment while the enemy lies. The
  // rising flags are dropped at once because this enemy will not stand up.
  if ((work->mtn_no == 14 || work->mtn_no == 15) && gkEne01_WormCheck(work)) {
    set_modes4(work, 3, 0, 10, 0);
    e->flag |= kEn01FlagWormBurst;
    gkEne01_WormBurst(work, upper_of(work));
    work->flg2 &= ~0x1u;
    e->flag2 &= ~kEn01Flag2NoLegLoss;
    e->flag &= ~kLeaveRiseBits;
    gkEne01_WormStart(work, e, work->mtn_no == 15 ? 1 : 2);
    return;
  }
  en01::count_down(work->ct0);
  // A hit cuts the wait short.
  if (work->ct0 >= 0 && !(e->flag & kEn01FlagHitNow)) return;
  // Only one enemy rises at a time. If another is busy, ct0 goes back to 0 below, so the question
  // is asked again on the next call instead of after a new wait.
  if (gkEne01_NoOtherRising(work)) {
    both_play(work, 0x10000);
    bool rises = true;
    // Clip 15 has to roll over before standing, so it leads to step 3; the others go straight to
    // getting up. A type 11 with at most 14 hit points or a lost leg becomes a crawler instead.
    if (work->mtn_no != 15) {
      work->mode3 = 2;
    } else if (work->type == 11 && (work->hp <= 14 || leg_lost(e))) {
      become_crawler(work, e, 4, 2);
      rises = false;
    } else {
      work->mode3 = 3;
    }
    if (rises) {
      e->rising = 1;
      // The clip frame, 10 to 19, at which lie_get_up clears rising again, well before the enemy
      // stands.
      work->ct1 = 10 + random_below(work, 10);
    }
  }
  work->ct0 = 0;
}

void lie_get_up(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  const std::int32_t f = work->frm_no / 65536;
  const std::int32_t m = work->mtn_no;
  if ((m == 13 && f >= 50) || (m == 14 && f >= 52)) e->flag2 &= ~kEn01Flag2FloorTest;
  if (f >= work->ct1) e->rising = 0;
  // Each clip has its own frame at which the enemy counts as standing: 73 for 13 and 14, 65 for 52
  // and 64 for 55. Any other clip would never finish this step.
  const bool up = ((m == 13 || m == 14) && f >= 73) || (m == 52 && f >= 65) || (m == 55 && f >= 64);
  if (!up) return;
  work->wall_r = 3.5f;
  work->mtn_add = 0;
  set_modes4(work, 1, 1, 1, 0);
  e->flag2 &= ~kEn01Flag2NoLegLoss;
  // The body-state bits are replaced by 0x1, and the marks from lie_rise_start go, so the leg
  // protection ends here too.
  e->flag = ((e->flag & ~kEn01FlagBodyState) | 0x1u) & ~kLeaveRiseBits;
  work->flg2 &= ~0x1u;
}

void lie_roll_over(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  e->flag = (e->flag & ~0x9u) | 0x6u;
  const std::int32_t n = en01::frame_count(work, work->mtn_no);
  if (n == 0) {
    report(work, "mnwP[mtn_no].frm_num (en01:5654)");
    return;
  }
  // The last frame is n - 1. Until then the body-state bits say "rolling"; after it they return to
  // 0x1 before the next step is chosen.
  if (work->frm_no / 65536 != n - 1) return;
  e->flag = (e->flag & ~0xEu) | 0x1u;
  // Type 12 stands up however weak it is. Others with fewer than 15 hit points or a lost leg crawl
  // on, type 1 as type 3 and the rest as type 2.
  if (work->type != 12 && (work->hp < 15 || leg_lost(e))) {
    become_crawler(work, e, 0, work->type == 1 ? 3 : 2);
    return;
  }
  // Rolling ends in the pose where clip 13 begins, so it starts without a blend and lie_get_up
  // takes over.
  start_pair(work, e, 13, 213, 0);
  both_flg(work, 0x40000u);
  work->mode3 = 2;
}

void crawler_rise_start(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  // 50 leads to 51 and 53 to 54. These are waiting clips; crawler_rise_wait later moves on to 52
  // or 55.
  const std::int32_t next = work->mtn_no == 50 ? 51 : 54;
  start_pair(work, e, next, next + 200, 0);
  both_flg(work, 0x40000u);
  e->flag |= 0x40000u;
  work->ct0 = en01_rise_wait_tbl[random_below(work, 5)] + random_below(work, 15);
  work->mode3 = 5;
}

void crawler_rise_wait(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  e->flag &= ~kEn01FlagMoving;
  if (work->mtn_no == 51 && gkEne01_WormCheck(work)) {
    set_modes4(work, 3, 0, 4, 8);
    gkEne01_WormBurst(work, upper_of(work));
    gkEne01_WormStart(work, e, 3);
    work->flg2 &= ~0x1u;
    e->flag &= ~kLeaveRiseBits;
    return;
  }
  // Death during the wait depends on the clip: 54 goes into 48 with 248 from frame 47, while 51
  // only changes its modes. Both drop the rising marks first.
  if (work->hp < 0) {
    if (work->mtn_no == 54) {
      start_pair(work, e, 48, 248, 10, 47);
      set_turn_word(work, 0);
      work->ct0 = 0;
      set_modes4(work, 3, 0, 3, 3);
    } else {
      set_modes4(work, 3, 0, 4, 8);
    }
    work->flg2 &= ~0x1u;
    e->flag &= ~kLeaveRiseBits;
    return;
  }
  if (en01::count_down(work->ct0) >= 0) return;
  // Rising needs bit 0x2000000 as well as a free turn. If either is missing, ct0 becomes 0 and the
  // next call tries again.
  if ((work->flg & 0x2000000u) && gkEne01_NoOtherRising(work)) {
    const std::int32_t next = work->mtn_no == 51 ? 52 : 55;
    start_pair(work, e, next, next + 200, 0);
    both_flg(work, 0x40000u);
    e->rising = 1;
    work->mode3 = 2;
    work->ct1 = 10 + random_below(work, 10);
  }
  work->ct0 = 0;
}

void lie_give_up(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  const std::int32_t n = en01::frame_count(work, work->mtn_no);
  if (n == 0) {
    report(work, "mnwP[mtn_no].frm_num (en01:5848)");
    return;
  }
  // Nothing changes until the clip has reached its last frame; then both halves freeze there and
  // share the new modes.
  if (work->frm_no / 65536 != n - 1) return;
  both_play(work, 0);
  e->flag |= kEn01FlagRiseStopped;
  set_modes4(work, 4, 5, 0, 0);
  en01::mirror_modes(work);
  work->flg2 &= ~0x1u;
  e->flag &= ~kLeaveRiseBits;
}

}  // namespace

// The set-up runs on into the switch, so the first call already counts. Type 8 does not leave this
// state on its own; others do when ct0 runs out or the player is noticed.
void gkEne01_MV00(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV00: exp0");
  if (!e) return;
  if (work->mode3 == 0) {
    const std::int32_t n = en01::frame_count(work, work->mtn_no);
    if (n == 0) {
      report(work, "mnwP[mtn_no].frm_num == 0 (en01:4949)");
      return;
    }
    start_pair(work, e, 2, 202, 15);
    // Must follow start_pair, which puts both clips on frame 0. One random frame for both halves
    // keeps them together while enemies differ from one another.
    const std::int32_t start = random_below(work, n) * 65536;
    work->frm_no = start;
    if (ORVEK_ENEMY_WORK* upper = upper_of(work)) upper->frm_no = start;
    work->flg |= 0x40000u;
    work->ct0 = random_below(work, 10) * 20 + 15;
    e->flag = (e->flag & ~0x40Eu) | 0x1u;
    work->mode1 = 1;
    work->ct3 = random_below(work, 110) + 10;
    work->mode3 = 1;
  }
  switch (work->mode3) {
    case 1:
      en01::count_down(work->ct0);
      break;
    case 2:
    case 3: {
      ORVEK_ENEMY_WORK* upper = upper_of(work);
      EN01_EXP0* ue = gkEne01_GetExp0(upper);
      if (!upper || !ue) {
        report(work, upper ? "en01:Oberkoerper fehlt (en01:4989)" : "en01:Oberkoerper fehlt (en01:4980)");
        break;
      }
      if (work->mode3 == 2) {
        // The torso swings between -9102 and 9102, about 50 degrees either side. At 128 per call,
        // going from 0 to the limit takes 72 calls; the value is then clamped and the other step
        // swings it back.
        ue->torso_ay = en01::wrap_add(ue->torso_ay, 128);
        if (ue->torso_ay < -9102 || ue->torso_ay > 9101) {
          ue->torso_ay = 9102;
          work->mode3 = 3;
        }
      } else {
        ue->torso_ay = en01::wrap_add(ue->torso_ay, -128);
        if (ue->torso_ay < -9102 || ue->torso_ay > 9102) {
          ue->torso_ay = -9102;
          work->mode3 = 2;
        }
      }
      break;
    }
    default:
      report(work, "gkEne01_MV00: mode3 ausserhalb (en01:4960)");
      return;
  }
  if (work->type != 8 && (work->ct0 <= 0 || (e->flag & kEn01FlagNoticed))) en01::set_modes(work, 1, 1);
  gkEne01_VoiceTimer(work);
}

void gkEne01_MV01(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV01: exp0");
  if (!e) return;
  if (!walk_index_ok(work, e, "en01_walk_mtn[walk_index + 1] ausserhalb (en01:5044)")) return;
  ORVEK_ENEMY_PLAYER player{};
  if (!en01::read_player(work, player)) {
    report(work, "plp (en01:5055)");
    return;
  }
  const std::int32_t t = en01::angle_to(work, player.px, player.pz);
  if (work->mode3 == 0) {
    if (work->type == 5) {
      start_pair(work, e, 125, 325, 15);
      set_turn_rate(work, 512);
    } else {
      start_pair(work, e, en01_walk_mtn[e->walk_index], en01_walk_mtn[e->walk_index + 1], 8);
      set_turn_rate(work, 256);
    }
    work->flg |= 0x40000u;
    work->ct1 = 0;
    // The walk lasts 200 to 327 counted calls before a stop is looked for.
    work->ct0 = 200 + random_below(work, 128);
    work->ct3 = random_below(work, 120);
    e->tgt[0] = player.px;
    e->tgt[2] = player.pz;
    work->mode3 = 1;
  }
  switch (work->mode3) {
    case 1: {
      if (e->personal_type < 0 || e->personal_type > 26) {
        report(work, "en01_PersonalType[personal_type] ausserhalb (en01:5060)");
        return;
      }
      // The tests are ranked: noticing the player wins, then closeness, then a wall, and the walk
      // timer comes last. So ct0 does not run down while an earlier test holds.
      if (!(work->flg & 0x200000u) && en01_PersonalType[e->personal_type].notice > e->pl_dist &&
          ((e->flag & kEn01FlagNoticed) || work->type == 5)) {
        en01::set_modes(work, 1, 2);
        gkEne01_SePlay(work, 0x1011317);
      } else if (e->pl_dist <= 15.0f) {
        work->mode3 = 3;
        work->ct0 = 100 + random_below(work, 64);
      } else if (wall_ahead(work)) {
        start_wall_turn(work, t);
      } else if (en01::count_down(work->ct0) < 0) {
        const std::int32_t f = work->frm_no / 65536;
        const std::int16_t* w = &en01_walk_stop_tbl[2 * e->walk_index];
        // The walk ends only inside a window. Style 2 walks on from frame 31 to 44 and stops from
        // 45. Bit 0x80000 records which foot was down, and the planted points of motion 2 depend
        // on it.
        if (f >= w[0] && f <= w[1]) {
          work->flg |= 0x80000u;
          en01::set_modes(work, 0, 0);
        } else if (f >= w[2] && f <= w[3]) {
          work->flg &= ~0x80000u;
          en01::set_modes(work, 0, 0);
        }
      }
      break;
    }
    case 2:
      turn_off_wall(work);
      break;
    case 3: {
      // The target follows the player on every call of this step, which lasts 100 to 163 calls
      // before walking resumes.
      e->tgt[0] = player.px;
      e->tgt[2] = player.pz;
      const NJS_VECTOR target{e->tgt[0], e->tgt[1], e->tgt[2]};
      gkEne01_TurnToward(work, &target, turn_rate(work));
      if (en01::count_down(work->ct0) < 0) {
        work->mode3 = 1;
        work->ct0 = 200 + random_below(work, 128);
      }
      break;
    }
    default:
      report(work, "gkEne01_MV01: mode3 ausserhalb (en01:5040)");
      return;
  }
  gkEne01_VoiceTimer(work);
}

void gkEne01_MV02(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV02: exp0");
  if (!e) return;
  if (!walk_index_ok(work, e, "en01_walk_mtn[walk_index + 1] ausserhalb (en01:5168)")) return;
  ORVEK_ENEMY_PLAYER player{};
  if (!en01::read_player(work, player)) {
    report(work, "plp (en01:5220)");
    return;
  }
  // References into the record, so both values survive between calls. lunge says whether the arms
  // are up or going up; delay counts down to the second half of a clip change.
  std::uint32_t& lunge = e->st_work[0];
  std::uint32_t& delay = e->st_work[1];
  if (work->mode3 == 0) {
    start_pair(work, e, en01_walk_mtn[e->walk_index], en01_walk_mtn[e->walk_index + 1], 8);
    work->flg |= 0x40000u;
    set_turn_rate(work, 256);
    work->ct0 = work->ct1 = 0;
    work->ct2 = 120 + random_below(work, 120);
    lunge = delay = 0;
    work->ct3 = random_below(work, 120);
    e->flag = (e->flag & ~0xDu) | 0x2u;
    e->flag2 &= ~kEn01Flag2Running;
    work->mode3 = 1;
  }
  const NJS_VECTOR target{e->tgt[0], e->tgt[1], e->tgt[2]};
  const bool type5 = work->type == 5;
  switch (work->mode3) {
    case 1: {
      if (!type5 && !(e->flag2 & kEn01Flag2Running) && e->pl_dist >= 15.0f) {
        // Far from the player the turn is left out on about one call in three, and ct1 counts the
        // others. With ct2 at 150, counts 151 to 179 add a second turn at minus twice the rate,
        // which makes the path weave; 181 starts a new round.
        if (random_below(work, 3) != 0) {
          gkEne01_TurnToward(work, &target, turn_rate(work));
          work->ct1 = en01::wrap_add(work->ct1, 1);
          if (work->ct1 > work->ct2 && work->ct1 < std::int64_t{work->ct2} + 30)
            gkEne01_TurnToward(work, &target, -2 * turn_rate(work));
          if (work->ct1 > std::int64_t{work->ct2} + 30) {
            work->ct1 = 0;
            work->ct2 = 120 + random_below(work, 120);
          }
        }
      } else {
        gkEne01_TurnToward(work, &target, turn_rate(work));
      }
      // While a clip change is under way no new decision is taken, or the pair would be switched
      // halfway through.
      if (delay == 0) {
        const bool same_floor = work->flr_no == player.flr_no;
        if (lunge == 0) {
          const float reach = (e->flag2 & kEn01Flag2LongChase) ? 25.0f : 20.0f;
          const std::int32_t t = en01::angle_to(work, player.px, player.pz);
          // Ahead means within a quarter turn either side: a difference of 0x3000 gives 0x7000 and
          // passes, 0x5000 gives 0x9000 and fails.
          const bool ahead = (work->flg & 0x80u) || !(low16(std::int64_t{t} - work->ay + 0x4000) & 0x8000u);
          if (type5 || (e->pl_dist <= reach && same_floor && e->sight_wall == 0 && ahead)) {
            gkEne01_SePlay(work, 0x1011317);
            if (type5)
              e->flag2 |= kEn01Flag2Running;
            else
              e->flag2 &= ~kEn01Flag2Running;
            work->ct3 = 180 + random_below(work, 120);
            gkEne01_ChgWalkMtn(work);
            e->lunge_ct = 5;
            set_turn_rate(work, 512);
            work->ct0 = 30 + random_below(work, 60);
            lunge = 1;
            delay = 18;
          }
        } else {
          // A run starts by chance, one call in ten, and only from the raised-arm clip 117.
          // other_runs limits it to one runner, not counting type 5.
          if (!(room_flags(work) & 0x80000000u) && random_below(work, 10) == 1 && (work->flg & 0x2000000u) &&
              work->mtn_no == 117 && !other_runs(work)) {
            e->flag2 |= kEn01Flag2Running;
            start_pair(work, e, 125, 325, 3);
            work->flg |= 0x40000u;
          }
          const float keep = (e->flag2 & kEn01Flag2LongChase) ? 30.0f : 25.0f;
          // The distance to give up is 5 more than the one to start, so the arms do not flicker at
          // the edge. ct0 is counted only while the player is too far or on another floor, because
          // the last test is skipped otherwise.
          if (!type5 && (e->pl_dist > keep || !same_floor) && en01::count_down(work->ct0) < 0) {
            gkEne01_ChgWalkMtn(work);
            work->flg |= 0x40000u;
            set_turn_rate(work, 256);
            e->flag2 &= ~kEn01Flag2Running;
            lunge = 0;
            delay = 18;
          }
        }
      }
      if (work->flg & 0x200000u) {
        work->mode2 = 1;
        work->mode3 = 0;
      } else if (!type5) {
        if (e->personal_type < 0 || e->personal_type > 26) {
          report(work, "en01_PersonalType[personal_type] ausserhalb (en01:5280)");
        } else if ((e->pl_dist > en01_PersonalType[e->personal_type].give_up || !(e->flag & kEn01FlagNoticed)) &&
                   (work->flg & 0x2000000u)) {
          work->mode2 = 1;
          work->mode3 = 0;
        }
      }
      break;
    }
    case 2:
      turn_off_wall(work);
      break;
    default:
      report(work, "gkEne01_MV02: mode3 ausserhalb (en01:5164)");
      return;
  }
  // The call that sets delay to 18 already counts it down, so the second change comes on the 18th
  // call, itself included. It takes the pair from 118 to 317, or from 119 to the walk clip.
  if (delay > 0 && --delay == 0) gkEne01_ChgWalkMtn(work);
  gkEne01_VoiceTimer(work);
}

void gkEne01_MV03(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV03: exp0");
  if (!e) return;
  if (work->mode3 == 0) {
    start_pair(work, e, 44, 244, 8, 0, false);
    work->ct0 = 6;
    work->mode3 = 1;
    return;
  }
  if (work->mode3 != 1) {
    report(work, "gkEne01_MV03: mode3 ausserhalb (en01:5340)");
    return;
  }
  ORVEK_ENEMY_PLAYER player{};
  NJS_VECTOR root{};
  if (!en01::read_player(work, player) || !gkEne01_PlayerRootPos(work, &root)) {
    report(work, "plp->mlwP->owP[0] (en01:5351)");
    return;
  }
  const std::int32_t step = window_step(work, en01::angle_to(work, root.x, root.z), 4096);
  // Ends when the time is up or the player's root is within 4096 of the heading, 22.5 degrees. A
  // worm that is due comes before any attack.
  if (en01::count_down(work->ct0) < 1 || step == 0) {
    if (gkEne01_WormCheck(work)) {
      face_worm_burst(work, e);
      if (!e->worm) {
        report(work, "en01:Wurm-Kindwork fehlt (en01:5379)");
        return;
      }
      gkEne01_WormStart(work, e, 0);
    } else if (step == 0 && e->pl_dist < 10.0f && player.mode0 == 6 && player.hp < 0) {
      en01::set_modes(work, 0, 16);
    } else {
      en01::set_modes(work, 0, 5);
    }
  }
  // The turn found above is still applied on the call that changes the mode.
  work->ay = en01::wrap_add(work->ay, step);
}

void gkEne01_MV04(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV04: exp0");
  if (!e) return;
  // Leaves 6 as the only value that can reach the default branch.
  if (work->mode3 > 6) {
    report(work, "gkEne01_MV04: mode3 ausserhalb (en01:5423)");
    return;
  }
  switch (work->mode3) {
    case 0:
      lie_rise_start(work, e);
      // The wait begins in the same call, but only if the start chose it; a dead enemy or a
      // crawler has been sent elsewhere.
      if (work->mode3 == 1) lie_wait(work, e);
      return;
    case 1: lie_wait(work, e); return;
    case 2: lie_get_up(work, e); return;
    case 3: lie_roll_over(work, e); return;
    case 4:
      crawler_rise_start(work, e);
      crawler_rise_wait(work, e);
      return;
    case 5: crawler_rise_wait(work, e); return;
    default: lie_give_up(work, e); return;
  }
}

void gkEne01_MV05(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV05: exp0");
  if (!e) return;
  ORVEK_ENEMY_WORK* upper = upper_of(work);
  switch (work->mode3) {
    case 0: {
      gkEne01_SetMtnPair(work, e, upper, 122, 322, 8);
      ORVEK_ENEMY_PLAYER player{};
      if (!en01::read_player(work, player)) {
        report(work, "plp (en01:5898)");
        return;
      }
      work->ay = en01::angle_to(work, player.px, player.pz);
      e->link_ofs[0] = work->px;
      e->link_ofs[1] = 0.0f;
      e->link_ofs[2] = work->pz;
      gkEne01_SePlay(work, 0x1001316);
      work->mode3 = 1;
      return;
    }
    case 1: {
      const std::int32_t f = work->frm_no / 65536;
      // The attack follows the player by up to 1536 per call through frame 12; after that the
      // direction is fixed and can be dodged.
      if (f < 13) {
        NJS_VECTOR root{};
        if (gkEne01_PlayerRootPos(work, &root))
          work->ay = en01::wrap_add(work->ay, window_step(work, en01::angle_to(work, root.x, root.z), 1536));
      }
      if (f < 8) return;
      ORVEK_ENEMY_PLAYER player{};
      if (!en01::read_player(work, player)) {
        report(work, "plp (en01:5915)");
        return;
      }
      // The grab is tried on frames 8 to 12, and not on a player who already has bit 0x4, so two
      // enemies cannot hold the same one.
      if (f <= 12 && !(player.flg & 0x4u) && gkEne01_EatCheck(work, 3640, 5.5f, 0)) {
        player.flg |= 0x10004u;
        player.mode0 = 4;
        player.mode1 = 0;
        player.mode2 = 0;
        player.mode3 = 4;
        e->flag |= kEn01FlagHoldsPlayer | kEn01FlagPlayerGrab;
        work->flg &= ~0x40u;
        // Set when the headings differ by more than a quarter turn. Opposite headings give 0x8000
        // + 0x4000 = 0xC000, so they face each other; equal headings give 0x4000 and the grab is
        // from behind.
        if (low16(std::int64_t{player.ay} - work->ay + 0x4000) & 0x8000u)
          e->flag |= kEn01FlagFaceToFace;
        else
          e->flag &= ~kEn01FlagFaceToFace;
        const bool second = player.ply_id == 1 || player.ply_id == 3;
        start_pair(work, e, second ? 121 : 85, second ? 321 : 285, 5);
        work->ay = en01::angle_to(work, player.px, player.pz);
        e->flag = (e->flag & ~0xAu) | 0x5u;
        // The upper body's modes are copied after all four are set, so both halves enter the hold
        // together.
        set_modes4(work, 2, 0, 0, 2);
        en01::mirror_modes(work);
        work->ct0 = 75;
        if (!en01::write_player(work, player)) report(work, "plp->flg/mode (en01:5917-5921)");
        return;
      }
      // Frame 12 is both the last try and the way out; a miss plays the clip to its end in step 2.
      if (f >= 12) work->mode3 = 2;
      return;
    }
    case 2: {
      const std::int32_t n = en01::frame_count(work, work->mtn_no);
      if (n == 0) {
        report(work, "mnwP[mtn_no].frm_num == 0 (en01:5978)");
        return;
      }
      if (work->frm_no / 65536 + 1 != n) return;
      set_modes4(work, 1, 1, 1, 0);
      en01::mirror_modes(work);
      return;
    }
    default:
      report(work, "gkEne01_MV05: mode3 ausserhalb (en01:5890)");
      return;
  }
}

void gkEne01_MV06(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV06: exp0");
  if (!e) return;
  if (work->mode3 == 0) {
    start_pair(work, e, 49, 249, 15, 45, true, "gkEne01_MV06: Oberkoerper-exp0 (en01:6007)");
    work->flg |= 0x40000u;
    work->mode1 = 1;
    work->ct0 = 15 + random_below(work, 15);
    work->mode3 = 1;
  }
  if (work->mode3 != 1) {
    report(work, "gkEne01_MV06: mode3 ausserhalb (en01:6010)");
    return;
  }
  ORVEK_ENEMY_PLAYER player{};
  if (!en01::read_player(work, player)) {
    report(work, "plp (en01:6015)");
    return;
  }
  work->ay = en01::wrap_add(work->ay, window_step(work, en01::angle_to(work, player.px, player.pz), 910));
  // While the player is held by something else, the enemy keeps turning and stays in this step.
  if (player.flg & 0x4u) return;
  // One try decides: a miss goes on to mode2 5, a catch to mode0 2 with the player marked as held.
  const bool caught = gkEne01_EatCheck(work, 4551, 5.5f, 0) != 0;
  work->mode1 = 0;
  work->mode3 = 0;
  if (!caught) {
    work->mode2 = 5;
    return;
  }
  work->mode0 = 2;
  work->mode2 = 0;
  en01::mirror_modes(work);
  player.flg |= 0x10004u;
  if (!en01::write_player(work, player)) report(work, "plp->flg |= 0x10004 (en01:6030)");
  e->flag |= kEn01FlagHoldsPlayer;
}

void gkEne01_MV07(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = record_or_report(work, "gkEne01_MV07: exp0");
  if (!e) return;
  if (work->mode3 == 0) {
    start_pair(work, e, 127, 327, 8);
    ORVEK_ENEMY_PLAYER player{};
    if (!en01::read_player(work, player)) {
      report(work, "plp (en01:6059)");
      return;
    }
    const std::uint32_t d = low16(std::int64_t{en01::angle_to(work, player.px, player.pz)} - work->ay);
    // Over half a turn means the short way is the other side, so the clip is mirrored on both
    // halves; gkEne01_FixOffset reads the same bit to swap feet. A difference of 0x4000 gives
    // 16384 / 22 = 744 per call, and 0xC000 gives -744.
    if (d > 0x8000u) {
      work->mtn_md |= 0x2;
      if (ORVEK_ENEMY_WORK* upper = upper_of(work)) upper->mtn_md |= 0x2;
      set_turn_word(work, -static_cast<std::int32_t>(0x10000u - d) / 22);
    } else {
      set_turn_word(work, static_cast<std::int32_t>(d) / 22);
    }
    work->flg |= 0x40000u;
    work->mode3 = 1;
    return;
  }
  if (work->mode3 != 1) {
    report(work, "gkEne01_MV07: mode3 ausserhalb (en01:6050)");
    return;
  }
  const std::int32_t f = work->frm_no / 65536;
  // The body turns only during frames 17 to 39, while the clip is stepping round. The word was
  // computed once at the start, so later moves of the player do not change it.
  if (f >= 17 && f <= 39) work->ay = en01::wrap_add(work->ay, turn_word(work));
  if (f >= 40) en01::set_modes(work, 1, 1);
}
