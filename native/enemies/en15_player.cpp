// Enemy family 15's hold on the player: the flung player's flight, bounce,
// landing and slide, getting up, the slide off the safe rectangle and the
// fall to death, the pull of the grab, the carry in the mouth and the death
// after a slide.
#include <algorithm>
#include <cmath>

#include "enemies/en15_support.h"
#include "enemies/zonzon_geometry.h"

namespace en15 {
namespace {

// Moves the player while this creature controls it. gkEne15_PlyFunc reads the player and the push
// record, lets w->mode3 choose one handler and writes the player back once at the end, while
// handlers that change the push record write it themselves. A flight (0) ends in a slide (1) and
// then in getting up (2) or dying (7), or past the safe rectangle in a fall (3) that leads to the
// death steps (4); pull (5) and carry (6) serve the grab. Most changes of state go through
// gkEne15_PlySeq, which also sets ctl bit 0, the bit that keeps new strikes from landing.
constexpr float kGravity = 1.3f;
// A factor per call, not per second: 10 units of speed become 9, then 8.1.
constexpr float kDrag = 0.9f;
constexpr float kPitDepth = -90.0f;

// The held player turns toward the push record's heading, unless it may not
// be turned.
void turn_player(Player& p, std::int32_t goal, std::int32_t step) {
  if (p.flg & kPlayerNoTurn) return;
  p.ay = step_turn(p.ay, goal, step);
}

// Once the last frame is reached a zero step freezes the motion there; gkEne15_SetPlyMtn sets the
// step again for the next one.
void hold_last_pose(ORVEK_ENEMY_WORK* w, Player& p) {
  if (player_last_frame(w, p)) p.mtn_add = 0;
}

// Voice and rumble of a landing, once per flight (the player's mode3 counts it).
void landing_cry(ORVEK_ENEMY_WORK* w, Player& p) {
  // This is the player's mode3, not the creature's; gkEne15_PlySeq zeroes it, so a new flight can
  // cry again.
  if (p.mode3 != 0) return;
  player_voice(w, 519);
  vibrate(w, 1, 11);
  ++p.mode3;
}

// The slide motion of a landing motion; 0 for motions that have none.
std::int32_t slide_motion(std::int32_t motion) {
  // Callers must treat 0 as having no motion to play and must not pass it on.
  if (motion == kKnockFacing || motion == kThrownFace) return kSlideFacing;
  if (motion == kKnockBack || motion == kThrownBack) return kSlideBack;
  return 0;
}

// Undoes what gkEne15_PlySeq set up: the motion link, the state flags and ctl bit 0, after which
// gkEne15_Attack can hit again.
void release(ORVEK_ENEMY_WORK* w, Player& p, Push& push) {
  link_motion_set(w, p, false);
  p.stflg &= ~0x50480u;
  p.mode0 = 1;
  p.mode1 = p.mode2 = p.mode3 = 0;
  // gkEne15_PlyFunc sets kPlayerControlled in this same copy before dispatching and stores the
  // copy afterwards, so clearing it here is what reaches the player.
  p.flg &= ~(kPlayerControlled | 0x100000u | 0x10000u | 0x4u);
  p.flg |= 0x118;
  push.spd = 0;
  write_push(w, push);
  ext(w)->ctl &= ~1;
}

void getting_up(ORVEK_ENEMY_WORK* w, Player& p, Push& push) {
  if (p.mtn_no == kRiseFacing || p.mtn_no == kRiseBack) p.flg |= 0x2C0000;
  if (!player_last_frame(w, p)) return;
  // A thrown player still in its landing motion first plays the matching rise; only the end of a
  // rise, or of another motion, gives control back.
  if (p.mtn_no == kThrownBack) {
    gkEne15_SetPlyMtn(w, &p, kRiseThrownBack);
  } else if (p.mtn_no == kThrownFace) {
    gkEne15_SetPlyMtn(w, &p, kRiseThrownFace);
  } else {
    release(w, p, push);
  }
}

void falling_off(ORVEK_ENEMY_WORK* w, Player& p, Push& push) {
  turn_player(p, push.day, 16384);
  p.px += push.dvx;
  p.py += push.dvy;
  p.pz += push.dvz;
  push.dvx *= kDrag;
  push.dvz *= kDrag;
  // Gravity is added before the drag: from 0 the vertical speed goes to (0 - 1.3) * 0.9 = -1.17,
  // then to -2.223. The position above has already used the old speed.
  push.dvy = (push.dvy - kGravity) * kDrag;
  write_push(w, push);
  if (p.py < kPitDepth) {
    // Forces the death whatever hp was left, then restarts the current motion in state 4, where
    // gkEne15_FallDeath takes over.
    p.hp = -1;
    gkEne15_PlySeq(w, &p, &push, 1, 4, push.spd, p.mtn_no, 6);
  }
  hold_last_pose(w, p);
}

void carried(ORVEK_ENEMY_WORK* w, Player& p) {
  NJS_VECTOR mouth{}, joint{};
  if (!gkEne15_GetJointPoint(w, 10, 0, 8.0f, 0, &mouth) || !player_joint(w, 1, joint)) return;
  // Shifts the whole player by the gap between its joint 1 and the mouth, so that the joint and
  // not the player's origin ends up in the mouth.
  p.px += mouth.x - joint.x;
  p.py += mouth.y - joint.y;
  p.pz += mouth.z - joint.z;
}

void dying_after_slide(ORVEK_ENEMY_WORK* w, Player& p) {
  // gkEne15_PlySeq left mode1 at 0 on entry, so the voice plays once; the death itself waits for
  // the last frame.
  if (p.mode1 == 0) {
    player_voice(w, 1025);
    ++p.mode1;
  }
  if (!player_last_frame(w, p)) return;
  ext(w)->ctl &= ~1;
  p.flg |= kPlayerDead;
  p.mtn_add = 0;
  mark_player_death(w);
}

// Zero is not negative, so a player with exactly 0 hp still gets up.
bool hp_negative(const Player& p) { return p.hp < 0; }

}  // namespace
}  // namespace en15


// Works on local copies: if either read fails, nothing is written back and the player stays as it
// was.
void gkEne15_PlyFunc(ORVEK_ENEMY_WORK* w) {
  using namespace en15;
  Player p{};
  if (!read_player(w, p)) return;
  Push push{};
  if (!read_push(w, push)) return;
  p.flg |= kPlayerControlled;
  switch (w->mode3) {
    case 0: gkEne15_KnockFlight(w, &p, &push); break;
    case 1: gkEne15_SlidePlayer(w, &p, &push); break;
    case 2: getting_up(w, p, push); break;
    case 3: falling_off(w, p, push); break;
    case 4: gkEne15_FallDeath(w, &p, &push); break;
    case 5: gkEne15_PullPlayer(w, &p, &push); break;
    case 6: carried(w, p); break;
    case 7: dying_after_slide(w, p); break;
    default: en15_report(w, "gkEne15 Ply_func[mode3]"); break;
  }
  // The one place where handler changes to p are stored; without it the moves, hp and flags set
  // above would be lost.
  write_player(w, p);
}

// Acts on the result of gkEne15_FlyPlayer: 0 still in the air, 1 come to rest, 2 past the safe
// rectangle, 3 bounced.
void gkEne15_KnockFlight(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER* p, ORVEK_EN15_PUSH* push) {
  using namespace en15;
  turn_player(*p, push->day, 16384);
  std::int32_t result = 0;
  if (!gkEne15_FlyPlayer(w, p, push, &result)) return;
  // Taken before the switch, since gkEne15_SetPlyMtn changes mtn_no and the tests below need the
  // motion the flight had.
  const bool pinned = p->mtn_no == kPinnedFace || p->mtn_no == kPinnedBack;
  const std::int32_t thrown = p->mtn_no == kPinnedFace ? kThrownFace : kThrownBack;
  switch (result) {
    case 1:
      write_push(w, *push);
      if (pinned) {
        gkEne15_SetPlyMtn(w, p, thrown);
        // Only a player that comes to rest while still in a pinned motion, as after the grab's
        // throw, pays these 80 hp.
        p->hp = wrap(static_cast<std::int64_t>(p->hp) - 80);
      }
      landing_cry(w, *p);
      ext(w)->ctl |= 1;
      w->mode3 = 1;
      break;
    case 2:
      if (pinned) {
        // A pinned player keeps its motion and drops straight into the falling state; the others
        // change to a slide motion through gkEne15_PlySeq.
        ext(w)->ctl |= 1;
        w->mode3 = 3;
        push->spd = 0;
        write_push(w, *push);
        break;
      }
      if (const std::int32_t slide = slide_motion(p->mtn_no)) {
        gkEne15_PlySeq(w, p, push, 1, 3, push->spd, slide, 5);
        break;
      }
      return en15_report(w, "gkEne15 Ply_func: _mtnno uninitialisiert (Original liest einen Stapelwert)");
    case 3:
      write_push(w, *push);
      if (pinned) gkEne15_SetPlyMtn(w, p, thrown);
      gkEne15_SetSmoke(w, p);
      landing_cry(w, *p);
      break;
    default:
      write_push(w, *push);
      break;
  }
  hold_last_pose(w, *p);
}

std::int32_t gkEne15_FlyPlayer(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER* p, ORVEK_EN15_PUSH* push,
                               std::int32_t* result) {
  using namespace en15;
  NJS_VECTOR joint{};
  if (!player_joint(w, 1, joint)) return 0;
  // Height of joint 1 above the player's origin, taken before the move. The floor test uses the
  // joint, so the origin itself may lie below zero.
  const float h = joint.y - p->py;
  p->px += push->dvx;
  p->py += push->dvy;
  p->pz += push->dvz;
  if (p->py + h < 0.0f) {
    *result = 3;
    std::int32_t may_fall = 0;
    if (!gkEne15_AbleToFall(w, &may_fall)) return 0;
    if (may_fall) {
      *result = 2;
    } else {
      // Mirrors the joint at the floor: with h = 1 and the joint at -0.5, py becomes 0.5 - 1 =
      // -0.5, which puts the joint at +0.5.
      p->py = -(p->py + h) - h;
      const float g = std::hypot(push->pxb[0], push->pxb[2]), l = std::hypot(p->px, p->pz);
      // Both at the origin would divide by zero: the two shares are even then.
      const float sum = l + g;
      // The shares weigh the stored and the present horizontal distance from the world origin and
      // add up to 1: 30 and 10 give 0.75 and 0.25.
      const float share_g = sum > 0.0f ? g / sum : 0.5f, share_l = sum > 0.0f ? l / sum : 0.5f;
      // With even shares a fall at -10 rebounds at (-10 - 0.65) * -0.15 - 0.65 = 0.9475, while one
      // at -4 gives 0.0475, which the next test takes as lying still.
      push->dvy = (push->dvy - kGravity * share_g) * -0.15f - kGravity * share_l;
    }
    if (std::fabs(push->dvy) < 0.3f) {
      p->py = 0;
      push->dvy = 0;
      const float speed = std::sqrt(push->dvx * push->dvx + push->dvy * push->dvy + push->dvz * push->dvz);
      // The range test relies on the pinned and thrown motions having consecutive numbers. The
      // sign matters because gkEne15_SlidePlayer subtracts spd along the heading, so a negative
      // speed slides the other way.
      const bool backward = p->mtn_no == kKnockBack || (p->mtn_no >= kPinnedFace && p->mtn_no <= kThrownBack);
      push->spd = backward ? -speed : speed;
      *result = 1;
    }
  } else {
    *result = 0;
    push->dvy -= kGravity;
  }
  push->dvx *= kDrag;
  push->dvy *= kDrag;
  push->dvz *= kDrag;
  return 1;
}

// The return value tells whether the test could be made, *result whether the player may fall;
// callers must check the return value first.
std::int32_t gkEne15_AbleToFall(ORVEK_ENEMY_WORK* w, std::int32_t* result) {
  using namespace en15;
  NJS_VECTOR t{};
  if (!player_joint(w, 1, t)) return 0;
  // Five entries so that room points 1 to 4 keep their own numbers; entry 0 is not used.
  NJS_VECTOR corner[5]{};
  const auto room_point = module_slot<RoomPoint>(5);
  for (std::int32_t n = 1; n <= 4; ++n) {
    if (!room_point || !room_point(n, &corner[n])) return en15_report(w, "rom->posp[1..4] (en15 AbleToFall)"), 0;
  }
  // Strict comparisons: a joint exactly on an edge counts as outside.
  const bool safe = corner[1].x < t.x && t.x < corner[4].x && corner[2].z < t.z && t.z < corner[3].z;
  *result = safe ? 0 : 1;
  return 1;
}

// Slides the player along its own heading, losing 6 percent of speed per call, until it leaves the
// rectangle or nearly stops.
void gkEne15_SlidePlayer(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER* p, ORVEK_EN15_PUSH* push) {
  using namespace en15;
  std::int32_t may_fall = 0;
  if (!gkEne15_AbleToFall(w, &may_fall)) return;
  if (may_fall) {
    const std::int32_t slide = slide_motion(p->mtn_no);
    if (!slide) return en15_report(w, "gkEne15 Ply_func: _mtnno uninitialisiert (Original liest einen Stapelwert)");
    return gkEne15_PlySeq(w, p, push, 1, 3, push->spd, slide, 5);
  }
  turn_player(*p, push->day, 16384);
  p->px -= sin_a(p->ay) * push->spd;
  p->pz -= cos_a(p->ay) * push->spd;
  hold_last_pose(w, *p);
  if (push->spd < 0.8f) {
    float u = 0;
    if (!draw(w, u)) return;
    if (u < 0.6f) gkEne15_SetSmoke(w, p);
  }
  push->spd *= 0.94f;
  // The stop is judged by the distance to the position held in the push record, not by spd.
  const float d = std::hypot(p->px - push->pxb[0], p->py - push->pxb[1], p->pz - push->pxb[2]);
  if (d < 0.33f) {
    push->spd = 0;
    p->flg |= 0x100;
    const std::int32_t m = p->mtn_no;
    if (hp_negative(*p)) {
      // The motion still running decides the death or rise motion, so the player stays on the side
      // it landed on.
      const std::int32_t death = m == kKnockFacing || m == kThrownFace ? kDieFacing
                                 : m == kKnockBack || m == kThrownBack ? kDieBack
                                                                       : 0;
      if (!death) return en15_report(w, "gkEne15 SlidePlayer: _mtnno uninitialisiert (Original liest einen Stapelwert)");
      gkEne15_PlySeq(w, p, push, 1, 7, 0.0f, death, 6);
    } else {
      const std::int32_t rise = m == kKnockFacing ? kRiseFacing
                                : m == kKnockBack ? kRiseBack
                                : m == kThrownFace ? kRiseThrownFace
                                : m == kThrownBack ? kRiseThrownBack
                                                   : 0;
      if (!rise) return en15_report(w, "gkEne15 SlidePlayer: _mtnno uninitialisiert (Original liest einen Stapelwert)");
      ext(w)->ctl |= 1;
      w->mode3 = 2;
      push->spd = 0;
      write_push(w, *push);
      gkEne15_SetPlyMtn(w, p, rise);
    }
  } else {
    write_push(w, *push);
  }
  if (d < 0.8f) p->flg |= 0x10;
}

// One step per call, counted by the player's mode1, which gkEne15_PlySeq zeroed on entry: release
// the link, cry out, then mark the death.
void gkEne15_FallDeath(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER* p, ORVEK_EN15_PUSH* push) {
  using namespace en15;
  switch (p->mode1) {
    case 0:
      link_motion_set(w, *p, false);
      p->stflg = (p->stflg & ~0x10480u) | 0x8u;
      p->flg &= ~(kPlayerControlled | 0x100000u | 0x10000u | 0x100u | 0x10u | 0x8u | 0x4u);
      push->spd = 0;
      write_push(w, *push);
      ++p->mode1;
      break;
    case 1:
      player_voice(w, 1025);
      vibrate(w, 1, 11);
      ++p->mode1;
      break;
    case 2:
      ext(w)->ctl &= ~1;
      p->flg |= kPlayerDead;
      mark_player_death(w);
      break;
    default:
      break;
  }
}

void gkEne15_PullPlayer(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER* p, ORVEK_EN15_PUSH* push) {
  using namespace en15;
  if (!(p->flg & kPlayerNoTurn)) {
    // Facing the creature in motion 19, turning its back to it otherwise.
    const float tx = p->mtn_no == kPinnedFace ? w->px : 2.0f * p->px - w->px;
    const float tz = p->mtn_no == kPinnedFace ? w->pz : 2.0f * p->pz - w->pz;
    p->ay = step_turn(p->ay, gkEne_Atan2(p->px, p->pz, tx, tz), 8192);
  }
  NJS_VECTOR hips{};
  if (!gkEne15_GetJointPos(w, 1, &hips)) return;
  const NJS_VECTOR goal{hips.x - 2.0f * sin_a(w->ay), 0.0f, hips.z - 2.0f * cos_a(w->ay)};
  const NJS_VECTOR to{goal.x - p->px, goal.y - p->py, goal.z - p->pz};
  const float d = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
  // Snaps to the goal when one step would reach it, which also keeps the division below from a
  // zero distance. At distance 4 and speed 1 the player moves a quarter of the way.
  if (!(d > push->spd) || d == 0.0f) {
    p->px = goal.x, p->py = goal.y, p->pz = goal.z;
    return;
  }
  const float k = push->spd / d;
  p->px += to.x * k, p->py += to.y * k, p->pz += to.z * k;
}

// Common entry into a controlled state. It stores the push record but changes only the caller's
// copy of the player, so the caller must still write p.
void gkEne15_PlySeq(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER* p, ORVEK_EN15_PUSH* push, std::int32_t link,
                    std::int32_t state, float speed, std::int32_t motion, std::int32_t player_mode) {
  using namespace en15;
  if (link) link_motion_set(w, *p, true);
  ext(w)->ctl |= 1;
  w->mode3 = static_cast<std::uint8_t>(state);
  push->spd = speed;
  write_push(w, *push);
  gkEne15_SetPlyMtn(w, p, motion);
  p->mode0 = static_cast<std::uint8_t>(player_mode);
  p->mode1 = p->mode2 = p->mode3 = 0;
  p->stflg |= 0x50000;
  // Bit 0x40000 ends up cleared, bits 0x10000 and 0x4 set.
  p->flg = (p->flg & ~0x50004u) | 0x10004u;
}

std::int32_t gkEne15_SetPlyMtn(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER* p, std::int32_t motion) {
  using namespace en15;
  p->hokan_rate = 13107;
  p->hokan_count = 10;
  p->frm_no = 0;
  p->mtn_add = 0x10000;
  p->mtn_no = motion;
  const auto start = module_slot<PlayerMotion>(2);
  if (!start) return en15_report(w, "gkSetMotion(plp) (en15.c:1977)"), 0;
  const std::int32_t mirrored = start(p, 0);
  // -2 means the motion did not start and leaves kMirrored alone; any other non-zero result marks
  // the motion as mirrored.
  if (mirrored == -2) return 0;
  if (mirrored)
    p->flg |= kMirrored;
  else
    p->flg &= ~kMirrored;
  // The two slide motions lower the player relative to its present height, so each start lowers it
  // again.
  if (motion == kSlideBack) p->py -= 10.6722f;
  if (motion == kSlideFacing) p->py -= 10.7582f;
  return 1;
}

std::int32_t gkEne15_GetPlyFrameNum(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER* p) {
  using namespace en15;
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frame_count);
  if (!frames) return en15_report(w, "plp->mnwP[mtn_no].frm_num (en15)"), 0;
  const std::int32_t count = frames(p->mtn_no, p->link_flag);
  if (count == 0) en15_report(w, "plp->mnwP[plp->mtn_no] fehlt (en15)");
  return count;
}
