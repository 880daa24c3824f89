// Family 09's grabs: the arm swipe's hand test, the grab test, the two grab
// states, the hold and throw, and the held player's side of it.
#include <cstring>

#include "enemies/en09_support.h"
#include "enemies/zonzon_hits.h"

namespace en09 {
namespace {

// The side of a blow from the angle between the player's facing and the
// direction to the work.
std::uint8_t en09_side(const ORVEK_ENEMY_WORK* w, const Player& p) {
  // The vector runs from the work to the player, so a difference near 0 means the player is turned
  // away from the work.
  const std::int32_t to_work = gkEne_GetVectorAngle(p.px - w->px, p.pz - w->pz);
  // Widening to 64 bits and masking wraps the difference into one turn of 65536 units: an angle of
  // 100 against a facing of 200 gives 65436, not -100.
  const std::int32_t d = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::int64_t{to_work} - p.ay) & 0xFFFF);
  // More than a quarter turn to either side gives 1; exactly 16384 or 49152 still gives 0.
  return d >= 16385 && d <= 49151 ? 1 : 0;
}

// The sign test on stflg reads its top bit. The player also counts as taken while this work itself
// holds him, whatever his own flags say.
bool en09_player_free(const Player& p, const ORVEK_EN09_WORK* e) {
  return !(p.flg & 0x4) && static_cast<std::int32_t>(p.stflg) >= 0 && !(e->state & st::kHolding);
}

// The player's motion of the grab: from the enemy's library, at a frame and step.
void en09_player_motion(ORVEK_ENEMY_WORK* w, Player& p, std::int32_t motion, std::int32_t start, std::int32_t step) {
  // Only the caller's Player is changed here, so the new motion takes effect once that caller
  // passes it to write_player.
  p.mtn_no = motion;
  p.frm_no = start;
  p.mtn_add = step;
  p.hokan_count = 0;
  p.link_flag = 1;
  p.link_no = w->id;
  p.link_work = w;
}

// Without the service the count is 0, which en09_player_motion_done treats as not finished, so a
// hold waits instead of ending early.
std::int32_t en09_player_frames(ORVEK_ENEMY_WORK* w, const Player& p) {
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frame_count);
  if (!frames) {
    report(w, "EN09 Griff: Spieler-Motionquelle");
    return 0;
  }
  return frames(p.mtn_no, 1);
}

bool en09_player_motion_done(ORVEK_ENEMY_WORK* w, const Player& p) {
  const std::int32_t n = en09_player_frames(w, p);
  // frm_no is 16.16 fixed point. A motion of 30 frames is done from whole frame 29 on.
  return n > 0 && p.frm_no / 65536 >= n - 1;
}

// Undoes both sides of the link together: the player's link fields and hold bits, and the work's
// holding and linked bits. Clearing only one side would leave en09_player_free refusing the player
// or a link pointing at a work that no longer holds him.
void en09_release(ORVEK_EN09_WORK* e, Player& p) {
  if (const auto hook = orvek_shared_service(&ORVEK_ZONZON_SERVICES::game_hook)) hook(15, 0, 0);
  p.flg = (p.flg & ~0x10004u) | 0x8;
  p.hold_word &= ~1u;
  p.stflg &= ~0x10000u;
  p.link_flag = 0;
  p.link_no = 0;
  p.link_work = nullptr;
  e->state &= ~(st::kRelease | st::kHolding | st::kLinked0 | st::kLinked1);
  p.mode0 = 1;
  p.mode1 = p.mode2 = p.mode3 = 0;
}

// The negative hp alone is enough to make gkEne09_PlyNageCheck refuse the player from now on.
void en09_kill_player(ORVEK_EN09_WORK* e, Player& p) {
  p.stflg |= 0x40000;
  p.flg |= 0x40000;
  p.hp = -1;
  e->state &= ~st::kHolding;
}

}  // namespace
}  // namespace en09

// Returns 1 when the arm struck something and -1 otherwise, also when a service or joint is
// unavailable. The player is tested first, then the other works, then the walls, and the first
// contact ends the search.
std::int32_t gkEne09_CollChkArm2(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  const auto touches = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::sphere_hits_capsule);
  const auto capsule = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_joint_pair);
  if (!e || !touches || !capsule || !orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix)) {
    report(w, "gkEne09_CollChkArm2: Besitzer fehlt");
    return -1;
  }
  ORVEK_ENEMY_CAPSULE c{};
  Player p{};
  if (!capsule(&c) || !read_player(w, p)) {
    report(w, kNoOwner);
    return -1;
  }
  NJS_VECTOR hand{}, tip{};
  if (!joint(w, 13, hand, "gkEne09_CollChkArm2: Besitzer fehlt") || !chain_end(w, 2, tip)) return -1;
  // Five spheres run from the tip towards the hand at t = 0, 0.2, 0.4, 0.6 and 0.8; the hand joint
  // itself is not sampled.
  for (std::int32_t k = 0; k < 5; ++k) {
    const float t = static_cast<float>(k) / 5.0f;
    const NJS_VECTOR at{tip.x + (hand.x - tip.x) * t, tip.y + (hand.y - tip.y) * t, tip.z + (hand.z - tip.z) * t};
    if (!touches(&at, 3.0f, &c.p0, &c.p1, c.r)) continue;
    // Touching a player who is not free ends the whole test as a miss, before other works or walls
    // are looked at.
    if (!en09_player_free(p, e)) return -1;
    strike_player(w, p, at, 10, 2, en09_side(w, p));
    return 1;
  }
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  const auto work_at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
  if (!count || !work_at || !wall) {
    report(w, "gkEne09_CollChkArm2: Kollision");
    return -1;
  }
  const std::int32_t n = std::min(count(), 128);
  for (std::int32_t i = 0; i < n; ++i) {
    const ORVEK_ENEMY_WORK* o = work_at(i);
    // Skips empty slots, the arm's own work, works without flag 1 and dead ones; without the self
    // test the tip could hit its owner's capsule.
    if (!o || o == w || !(o->flg & 1) || (o->flg & kDead)) continue;
    const NJS_VECTOR a{o->cap_p0[0], o->cap_p0[1], o->cap_p0[2]}, b{o->cap_p1[0], o->cap_p1[1], o->cap_p1[2]};
    if (touches(&tip, 3.0f, &a, &b, o->cap_r)) return 1;
  }
  return wall(&tip, w->flg, 3.0f, 3.0f) ? 1 : -1;
}

// Returns 0 for no contact or a player who can't be taken, 1 when the grab may begin, and 2 when
// an ordinary blow was struck instead. On 1 nothing has been changed yet; the caller sets up the
// hold.
std::int32_t gkEne09_PlyNageCheck(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER* player, float lift) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e || !player) return 0;
  Player& p = *player;
  if ((p.flg & 0x6) || static_cast<std::int32_t>(p.stflg) < 0 || p.hp < 0 || (e->state & st::kHolding)) return 0;
  const auto capsule = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_joint_pair);
  const auto touches = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::sphere_hits_capsule);
  ORVEK_ENEMY_CAPSULE c{};
  NJS_VECTOR tip{};
  if (!capsule || !touches || !capsule(&c) || !chain_end(w, 2, tip)) {
    report(w, "gkEne09_PlyNageCheck: Spieler/Gelenk");
    return 0;
  }
  // Player capsule and sight line are raised by the same lift, so contact and obstruction are
  // judged at one height.
  c.p0.y += lift;
  c.p1.y += lift;
  if (!touches(&tip, 2.0f, &c.p0, &c.p1, c.r)) return 0;
  NJS_VECTOR to{p.px, p.py + lift, p.pz};
  const std::int32_t hit = line(w, {w->px, w->py + lift, w->pz}, to);
  if (hit < 0) return 0;
  const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
  const NJS_VECTOR at{p.px, p.py, p.pz};
  // A grab needs a clear line and no wall within the player's reach plus 1. If the wall service is
  // missing, the grab is refused too and the touch becomes a blow.
  if (hit == 0 && wall && !wall(&at, w->flg, 4.0f, p.reach[0] + 1.0f)) return 1;
  strike_player(w, p, tip, 10, 1, en09_side(w, p));
  return 2;
}

// mode3 runs 0 to start the reach, 1 to turn and test, 2 to play out a miss. mode2 12 picks the
// variant that costs hp and ends in a throw.
void gkEne09_MV12(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  Player p{};
  if (!e || !read_player(w, p)) return;
  const bool kind0 = w->mode2 == 12;
  if (w->mode3 == 0) {
    // kChainB swaps chains 0 and 1 in gkEne09_MotionEvents; it is dropped again from frame 10 of
    // the new motion.
    if (kind0 && w->mtn_no == 0 && (whole_frame(w) < 20 || whole_frame(w) > 49)) e->state |= st::kChainB;
    start_motion(w, kind0 ? 57 : 50, 0, 5);
    root_bits(e, 0);
    e->state |= st::kAttacking;
    w->mode3 = 1;
    return;
  }
  const std::int32_t f = whole_frame(w);
  if (kind0 && f >= 10) e->state &= ~st::kChainB;
  if (w->mode3 == 1) {
    // The player's position is the fallback; when the matrix can be read, its translation in
    // elements 12 to 14 is used.
    NJS_VECTOR root{p.px, p.py, p.pz};
    if (const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix)) {
      float m[16]{};
      if (matrix(0, m)) root = {m[12], m[13], m[14]};
    }
    if (f < (kind0 ? 16 : 17)) face(w, root.x, root.z, 1820);
    // The grab is tested on one whole frame only, 15 or 16 by variant, just as the turning stops.
    if (f != (kind0 ? 15 : 16)) return;
    // Only 1 starts the hold. Both 0 and 2 go on to the miss motion, since for 2 the blow has
    // already been dealt.
    if (gkEne09_PlyNageCheck(w, &p, 0.0f) == 1) {
      p.hit_direction = 0;
      p.mode3 = 0;
      p.mode2 = kind0 ? 1 : 0;
      p.mode0 = kind0 ? 4 : 6;
      if (kind0) {
        p.flg |= 0x10004;
        // With 30 hp the player is left at 0 and survives; with 29 he falls to -1 and gets the bit
        // that gkEne09_NageMode reads as dead.
        p.hp = wrap(std::int64_t{p.hp} - 30);
        if (p.hp < 0) p.stflg |= 0x40000;
      } else {
        p.flg = (p.flg & ~0x10u) | 0x10004;
      }
      write_player(w, p);
      set_modes(w, 2, 0, kind0 ? 1 : 0, 0);
      e->state |= 0x4400000;
      w->flg2 |= kAirborne;
      // This bit later selects the player's offset, facing and motion in gkEne09_PlyDG00.
      // gkEne09_NageMode works it out again while its mode3 is 0.
      if (gkEne_InFrontArc(w->ay, p.ay))
        e->state &= ~st::kLeftSide;
      else
        e->state |= st::kLeftSide;
      return;
    }
    start_motion(w, kind0 ? 69 : 51, 0, 5);
    w->mode3 = 2;
    return;
  }
  if (motion_done(w)) {
    set_modes(w, 1, 0, 0, 0);
    e->state &= ~st::kAttacking;
    to_walk(w);
  }
}

void gkEne09_NageMode(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  Player p{};
  if (!e) return;
  if (!read_player(w, p)) return;
  if (w->mode3 == 0) {
    if (gkEne_InFrontArc(w->ay, p.ay))
      e->state &= ~st::kLeftSide;
    else
      e->state |= st::kLeftSide;
  }
  switch (w->mode2) {
    case 0:
      if (motion_done(w) && w->mode3 == 0) {
        w->mode3 = 1;
        w->mtn_add = 0;
        e->state &= ~0x600100u;
        w->flg |= 0x20;
        w->flg2 &= ~kAirborne;
        set_modes(w, 1, 0, 0, 1);
        to_walk(w);
        e->attack_wait = 10 + gkEne_Rand(15);
      }
      return;
    case 1:
      if (w->mode3 == 0) {
        if (!motion_done(w)) return;
        // Must be read before the motion is chosen, as the living and the dead player get
        // different throws.
        const bool dead = static_cast<std::int32_t>(p.stflg) < 0 || (p.stflg & 0x40000);
        start_motion(w, dead ? 59 : 58, 0, 0);
        w->flg |= 0x40020;
        w->flg2 = 0;
        // This is the handshake with gkEne09_PlyDG00: its type 1 hold idles at mode3 1 until 2
        // starts the throw or, for a dead player, 4 starts the death motion.
        p.mode3 = 2;
        if (dead) {
          p.mode0 = 6;
          p.mode3 = 4;
        }
        write_player(w, p);
        w->mode3 = 1;
        return;
      }
      if (motion_done(w)) {
        w->mode0 = 1;
        e->state &= ~st::kAttacking;
        to_walk(w);
        e->attack_wait = 10 + gkEne_Rand(15);
      }
      return;
    default:
      report(w, "gkEne09_NageMode2 ausserhalb");
      return;
  }
}

void gkEne09_PlyDG00(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER* player) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e || !player || !bound(w)) return;
  Player& p = *player;
  // ply_id indexes the table of motion bases, so the range has to be checked before the lookup.
  if (p.ply_id < 0 || p.ply_id > 3) {
    report(w, "EN09 sys->ply_id ausserhalb");
    return;
  }
  const std::int32_t type = p.mode2;
  const std::int32_t left = (e->state & st::kLeftSide) ? 1 : 0;
  const std::int32_t base = table<std::int32_t>(15)[p.ply_id];
  const std::int32_t f = p.frm_no / 65536;
  if (p.mode3 == 0) {
    p.flg = (p.flg & ~0x40000u) | 0x10000;
    p.hold_word = (p.hold_word & ~0x4u) | 0x1E0;
    player_angle(w) = left ? -0x8000 : 0;
    const float* off = kGrabLink[type == 1 ? 1 : 0][p.ply_id & 1][left];
    std::memcpy(e->link_offset, off, sizeof e->link_offset);
    // The player faces the same way as the work or exactly opposite. With w->ay at 0x1000 and the
    // left side, 0x1000 - 0x8000 masks to 0x9000.
    p.ay = s16(std::int64_t{w->ay} + player_angle(w)) & 0xFFFF;
    // With a base of 100, type 1 plays 105, or 104 on the left; type 0 plays 101 or 100. The step
    // 0xC000 is three quarters of a frame.
    en09_player_motion(w, p, base - left - (type == 0 ? 4 : 0) + 5, frame(type == 1 ? 2 : 3), 0xC000);
    e->state |= type == 1 ? st::kLinked1 : st::kLinked0;
    p.mode3 = 1;
    gkEne_PlayerVoice(w, 0x402);
    const auto smoke = module_slot<Smoke>(14);
    NJS_VECTOR at{p.px, w->py + 1.0f, p.pz};
    if (const auto point = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_point)) {
      const NJS_VECTOR zero{};
      NJS_VECTOR hip{};
      if (point(1, &zero, &hip)) at = {hip.x, w->py + 1.0f, hip.z};
    }
    if (!smoke) {
      report(w, "gkEne09_SetSmokeEffect");
    } else {
      // Six puffs 0x2000 apart, from 0xB000 to 0x5000 past the work's facing, form a fan
      // symmetrical about it.
      for (std::int32_t k = 0; k < 6; ++k) smoke(w, &at, wrap(std::int64_t{w->ay} + 0xB000 + k * 0x2000) & 0xFFFF);
    }
  } else if (type == 1) {
    switch (p.mode3) {
      case 2:
        en09_player_motion(w, p, base + (left ? 0 : 1) + 6, 0, 0x10000);
        p.mode3 = 3;
        break;
      // The linked bit remembers that frame 20 was passed. Without it the release would already
      // fire on frame 0, when the throw has just begun.
      case 3:
        // Past frame 20 the hand lets go; back below frame 1 the throw is over.
        if (f > 20)
          e->state &= ~st::kLinked1;
        else if (f < 1 && !(e->state & st::kLinked1))
          en09_release(e, p);
        break;
      case 4:
        p.flg |= 0x40000;
        p.stflg |= 0x40000;
        en09_player_motion(w, p, base - left + 9, 0, 0x10000);
        gkEne_PlayerVoice(w, 0x401);
        p.hp = -1;
        p.mode3 = 5;
        [[fallthrough]];
      // Also entered directly from case 4, so the death motion's first frame is handled in the
      // same call.
      case 5: {
        const bool killing = p.mtn_no == base - left + 9;
        if (f == (killing ? 51 : 30) || f == (killing ? 47 : 51)) gkEne09_PlaySE(w, 0x230D);
        if (en09_player_motion_done(w, p)) {
          p.flg |= 0x2;
          e->state &= ~(st::kHolding | st::kLinked1 | st::kLinked0);
        }
        break;
      }
      default:
        break;
    }
  } else {
    switch (p.mode3) {
      case 1: {
        // These equality tests rely on the motion advancing by no more than one frame a step; a
        // faster step could jump over them.
        if (f == 71) gkEne_PlayerVoice(w, 0x402);
        if (f == 105 || f == 114) gkEne09_PlaySE(w, 0x230D);
        if (f == 70) {
          if (const auto spark = orvek_shared_service(&ORVEK_ZONZON_SERVICES::subevent_set)) {
            const NJS_VECTOR at{p.px, p.py + 10.0f, p.pz};
            spark(5, nullptr, &at);
          } else {
            report(w, "gkEne09_PlyDG00: plp->djnt_no (en09:5426)");
          }
          const NJS_VECTOR at{p.px, p.py + 10.0f, p.pz};
          if (const auto particles = orvek_shared_service(&ORVEK_ZONZON_SERVICES::gkSetEffParticle)) {
            for (std::int32_t k = 0; k < 3; ++k) particles({nullptr, 1, 0}, 0, &at, &at, 0xFF800000u, 1);
          } else {
            report(w, "gkEne09_PlyDG00: gkSetEffParticle (en09:5428)");
          }
          if (!orvek_shared_service(&ORVEK_ZONZON_SERVICES::gkSetEffectTb))
            report(w, "gkEne09_PlyDG00: gkSetEffectTb (en09:5448)");
        }
        if (f == 60) p.flg |= 0x2;
        if (en09_player_motion_done(w, p)) {
          // wk0 of 1 makes the next call count down to 0, so release and death follow one call
          // after the motion ends.
          p.mode3 = 2;
          p.wk0 = 1;
          p.wk1 = 115;
          e->state &= ~0x600000u;
        }
        break;
      }
      case 2:
        if (--p.wk0 <= 0) {
          en09_release(e, p);
          en09_kill_player(e, p);
        }
        break;
      default:
        break;
    }
  }
  // Each branch above edits p in place, and this one write publishes it; the early returns leave
  // without writing.
  write_player(w, p);
}
