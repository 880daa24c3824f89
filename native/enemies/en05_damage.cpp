// Family 05's reaction to the player's weapons: the hit reaction in the
// normal state, hits taken during a damage state, the damage and death
// states, the hit effects and the blood pool under a fallen body.
#include <cmath>

#include "assets/wrapping.h"
#include "enemies/en03.h"
#include "enemies/en05_support.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_motion.h"
#include "enemies/zonzon_sound.h"

namespace en05 {
namespace {

using NodeAngles = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t*, std::int32_t);
using MatColour = void (*)(ORVEK_ENEMY_WORK*, std::uint32_t);

// The family's two combat tables. No weapon or object row of this family is
// known, so every row is zero and the damage of a hit is the plain sum of the
// work's per-object damage words.
constexpr ORVEK_COMBAT_WEAPON_ROW kEn05WeaponRows[kCombatWeaponRows] = {};
constexpr ORVEK_COMBAT_OBJECT_ROW kEn05ObjectRows[kCombatObjectRows] = {};

// The falling states set these two bits together at their start, and en05_end_damage clears them
// when the body is up again. Death states clear them once the body lies still.
constexpr std::uint32_t kDamageLegs = 0xc00000;

// A lying work, in motion 37 or 38, is missed by a light weapon on its own floor unless bit 0x8 of
// hold_word is set. In the normal state motions 7 and 10 are covered too. Weapon 5 against motion
// 38 is ignored, while weapon 10 or 13 to 20 gets through.
bool en05_ignored_hit(ORVEK_ENEMY_WORK* w, const Player& p, bool damage_state) {
  const std::int32_t k = w->wpnr_no;
  const bool heavy = k == 10 || (k >= 13 && k <= 20);
  const bool motion = damage_state ? (w->mtn_no == 37 || w->mtn_no == 38)
                                   : (w->mtn_no == 7 || w->mtn_no == 10 || w->mtn_no == 37 || w->mtn_no == 38);
  return !heavy && w->flr_no == p.flr_no && !(p.hold_word & 0x8) && motion;
}

// The damage calculation and the weapon 16 and 17 rules; false when the hit
// causes no reaction (its loss may stay).
bool en05_take_damage(ORVEK_ENEMY_WORK* w) {
  gkEne_CalcDamage(w, kEn05WeaponRows, kEn05ObjectRows);
  const bool gate = (w->flg2 & 0x4) != 0;
  // Without the gate bit, weapon 16 costs nothing unless the hit count is exactly 1, because this
  // returns before the subtraction. Weapon 17 returns after it: the points are lost, but there is
  // no hit mark and no reaction.
  if (w->wpnr_no == 16 && !gate && family_work::comb_cnt(*w) != 1) return false;
  w->hp = orvek::wrap_sub(w->hp, family_work::dmg(*w));
  if (w->wpnr_no == 17 && !gate) return false;
  gkEne05_HitMark(w);
  return true;
}

// ct1 holds the turn steps still to go, so a stage that turns by dir_ay needs it set when the
// state starts; at 0 the heading is left alone.
void en05_turn_step(ORVEK_ENEMY_WORK* w) {
  if (w->ct1 > 0) {
    ease_to(w, dir_ay(w), w->ct1);
    --w->ct1;
  }
}

void en05_slide(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN05* e = ext(w);
  step_flat(w);
  e->vx *= 0.9f;
  e->vz *= 0.9f;
}

// Forward is minus sine and cosine, so a positive s pushes backwards from dir_ay. With dir_ay
// pointing at the player, that is away from him. States that first turn dir_ay by half a turn pass
// a negative s and get the same push.
void en05_knock_back(ORVEK_ENEMY_WORK* w, float s) {
  ORVEK_EN05* e = ext(w);
  e->vx = sin_a(dir_ay(w)) * s;
  e->vz = cos_a(dir_ay(w)) * s;
}

void en05_root(ORVEK_ENEMY_WORK* w, std::int32_t motion, bool by_dir) {
  const RootTable t = root_table(motion);
  // A motion without a root table moves nothing here; its stage just plays in place.
  if (!t.rows) return;
  const ORVEK_ENEMY_REF owner{w, 0, 0};
  if (by_dir)
    gkEne_AddNullTransDir(owner, dir_ay(w), t.rows, t.length);
  else
    gkEne_AddNullTrans(owner, t.rows, t.length);
}

// The ledge behind the work, away from the player: a drop record of subtype
// 12 to 15 twelve units along the quarter away from e. 1 with q when found.
std::int32_t en05_ledge_behind(ORVEK_ENEMY_WORK* w, std::int32_t e, std::int32_t& q) {
  // Rounds e to the nearest quarter and adds half a turn. With e at 20000, adding 8192 and masking
  // gives 16384, and the half turn makes 49152, which wraps to -16384. q is written even when no
  // ledge is found.
  q = s16(((std::int64_t{e} + 8192) & 0xc000) + 32768);
  ORVEK_WALL r{};
  const std::int32_t got = ledge_record(w, w->px - sin_a(q) * 12.0f, w->pz - cos_a(q) * 12.0f, 12, 15, r);
  // The record must drop in the same quarter as q, or the ledge doesn't count. A failed read gives
  // -1, which differs from 0, no ledge. The jump record is stored only on a match.
  if (got <= 0 || quarter_of(r) != q) return got < 0 ? -1 : 0;
  ORVEK_EN05* x = ext(w);
  x->jmp_valid = 1;
  x->jmp_atr = r;
  return 1;
}

bool en05_root_to_position(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  NJS_VECTOR root{};
  std::int32_t n = 0;
  // Both reads come before the first write, so a failure leaves position and motion as they were.
  // The frame count itself isn't used; it proves that the motion can be read.
  if (!chain_end(w, 0, root) || !frame_count(w, motion, n)) return false;
  w->px = root.x;
  w->pz = root.z;
  mtn_flg(w) |= 0x100;
  // The pinned motions take the family's usual 0.7 step over 10 frames.
  start_motion(w, motion, 0, 10, k07);
  return true;
}

bool en05_start_thrown(ORVEK_ENEMY_WORK* w, std::int32_t frame, std::int32_t k) {
  NJS_VECTOR root{}, key{};
  std::int32_t n = 0;
  if (!chain_end(w, 0, root) || !frame_count(w, 41, n)) return false;
  const auto root_key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_root_key);
  if (!root_key || !root_key(w, 41, 0, &key)) {
    report(w, "mnwP[41].md2P->p[0] (en05)");
    return false;
  }
  // The root's place on the ground: its height stays the work's own, as in
  // the root-to-position step.
  w->px = root.x, w->pz = root.z;
  mtn_flg(w) |= 0x100;
  start_motion(w, 41, frame, 5, k05);
  const float s = sin_a(w->ay), c = cos_a(w->ay);
  // Turns the first root key of motion 41 by the heading and subtracts it, so that the root
  // appears where the old pose had it. Without this the body would jump by the key's offset when
  // the motion changes.
  w->px -= key.x * c + key.z * s;
  w->pz -= -key.x * s + key.z * c;
  w->opx = w->px, w->opz = w->pz, w->opy = w->py + 5.0f;
  // Ticks left after entering at the given frame: with 40 frames, an entry at 7 and k of 1, that
  // is 32. The death fall passes 2 and ends one tick sooner.
  w->ct0 = n - frame - k;
  return true;
}

// Moves the work along the wall normal towards distance d, using the wall point and normal that
// gkEne05_WallProbe stored. At 10 units with a goal of 16 and 8 steps left it goes to 10.75, with
// 7 left to 11.5, and it reaches 16 at the last step.
void en05_keep_wall_distance(ORVEK_ENEMY_WORK* w, float d, std::int32_t steps) {
  ORVEK_EN05* e = ext(w);
  const NJS_VECTOR p{w->px, w->py, w->pz};
  const NJS_VECTOR on{e->wall_x, e->wall_y, e->wall_z};
  const NJS_VECTOR n{e->wall_nx, e->wall_ny, e->wall_nz};
  NJS_VECTOR foot{};
  const float b = gkEne03_PlaneDistance(&p, &on, &n, &foot);
  // Guards the division below; with no steps left the work stays where it is.
  if (steps == 0) return;
  const float x = b + (d - b) / static_cast<float>(steps);
  w->px = foot.x + x * e->wall_nx;
  w->pz = foot.z + x * e->wall_nz;
}

bool en05_lie_time(ORVEK_ENEMY_WORK* w) {
  float r = 0;
  if (!draw(w, r)) return false;
  w->ct0 = 20 + static_cast<std::int32_t>(r * 30.0f);
  return true;
}

void en05_end_damage(ORVEK_ENEMY_WORK* w, std::uint32_t clear) {
  w->flg &= ~clear;
  back_to_chase(w);
}

// A damage or death sequence: stage k runs at mode3 k + 1.
struct En05Stage {
  std::int32_t motion;
  bool by_dir;  // root turned by dir_ay, with the turn step
  bool slide;   // slide from frame 10
  bool lie;     // held for a random 20 to 49 ticks
};

// Runs one tick of the sequence; true when the last stage ran out.
bool en05_sequence(ORVEK_ENEMY_WORK* w, const En05Stage* stages, std::int32_t n) {
  // mode3 0 belongs to the caller, which starts the first motion; from 1 on it picks the stage. A
  // value outside the list does nothing and never reports an end.
  const std::int32_t k = w->mode3 - 1;
  if (k < 0 || k >= n) return false;
  const En05Stage& s = stages[k];
  if (s.by_dir) en05_turn_step(w);
  en05_root(w, s.motion, s.by_dir);
  // The knock-back speed is set at the start but waits until frame 10; before that the root table
  // alone moves the body.
  if (s.slide && whole_frame(w) >= 10) en05_slide(w);
  if (!run_out(w)) return false;
  if (k + 1 >= n) return true;
  const En05Stage& next = stages[k + 1];
  if (next.lie) {
    // A lying stage is timed by this draw, not by its motion's length. The draw comes first, so a
    // failure leaves the motion, ct0 and mode3 untouched.
    float r = 0;
    if (!draw(w, r)) return false;
    start_motion(w, next.motion, 0, 10, k05);
    w->ct0 = 20 + static_cast<std::int32_t>(r * 30.0f);
  } else if (!start_timed(w, next.motion, 0, 10, k05, 2)) {
    return false;
  }
  ++w->mode3;
  return false;
}

bool en05_first_stage(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t blend_rate = k05) {
  if (!start_timed(w, motion, 0, 10, blend_rate, 1)) return false;
  // mode3 moves on only after the motion has started, so a failed start is tried again on the next
  // tick.
  w->mode3 = 1;
  return true;
}

void en05_damage_sequence(ORVEK_ENEMY_WORK* w, const En05Stage* stages, std::int32_t n, std::uint32_t end_clear) {
  if (w->mode3 == 0) {
    if (!en05_first_stage(w, stages[0].motion)) return;
    w->flg = (w->flg | kDamageLegs) & ~kFixOffset;
  }
  // There is no return after the start above, so the first stage already takes its turn and root
  // step on the starting tick.
  if (en05_sequence(w, stages, n)) en05_end_damage(w, end_clear);
}

// A body pinned at a wall: 0 starts, 1 settles it at its distance, 2 lies, 3 gets up, and 9 is the
// resting value for the dead, which falls to the default case and does nothing more. The flag bit
// cleared at the start comes back at the end, and body_r_goal returns from its small value to 5.
void en05_pinned(ORVEK_ENEMY_WORK* w, bool low, bool dead) {
  ORVEK_EN05* e = ext(w);
  switch (w->mode3) {
    case 0:
      if (!start_timed(w, low ? 14 : 15, 0, 10, k05, 1)) return;
      w->flg &= ~(kFixOffset | (low ? 0x80000u : 0x100000u));
      if (!low) w->ct1 = 8;
      w->mode3 = 1;
      return;
    case 1:
      ease_to(w, dir_ay(w), 8);
      if (low) {
        e->body_r_goal = dead ? 1.1f : 0.8f;
        // The step count stays at 8 here, so each tick closes an eighth of the remaining gap to 9
        // and never quite all of it. The other form counts ct1 down and lands exactly on 16.
        if (whole_frame(w) < 16) en05_keep_wall_distance(w, 9.0f, 8);
      } else {
        e->body_r_goal = 1.4f;
        if (w->ct1 > 0) {
          en05_keep_wall_distance(w, 16.0f, w->ct1);
          --w->ct1;
        }
      }
      if (!run_out(w)) return;
      if (dead) {
        if (!en05_root_to_position(w, low ? 27 : 28)) return;
        gkEne05_BloodPool(w);
        w->mode3 = 9;
        return;
      }
      if (!en05_root_to_position(w, low ? 5 : 6) || !en05_lie_time(w)) return;
      w->mode3 = 2;
      return;
    case 2:
      if (dead) {
        // Entered from the death table: the pinned body bleeds and stays.
        gkEne05_BloodPool(w);
        w->mode3 = 9;
        return;
      }
      if (!run_out(w)) return;
      if (!start_timed(w, low ? 18 : 19, 0, 10, k05, 2)) return;
      // Undoes what the pinned phase changed: the offset flag cleared in state 0 and the 0x100
      // motion flag set by en05_root_to_position.
      w->flg |= kFixOffset;
      mtn_flg(w) &= ~0x100u;
      w->mode3 = 3;
      return;
    case 3:
      if (!run_out(w)) return;
      w->flg &= ~kHitPending;
      back_to_chase(w);
      e->body_r_goal = 5.0f;
      w->flg |= low ? 0x80000u : 0x100000u;
      return;
    default:
      return;
  }
}

// The thrown fall of an airborne hit (damage 10 and death 4) up to the
// moment the body lies; true on the tick it comes to lie.
bool en05_thrown(ORVEK_ENEMY_WORK* w, std::int32_t k, bool dead) {
  ORVEK_EN05* e = ext(w);
  if (w->mode3 == 0) {
    if (dead)
      w->flg = (w->flg | 0xc00010u) & ~kFixOffset;
    else
      w->flg &= ~0xc0000u;
    en05_knock_back(w, 1.4f);
    e->vy = 2.0f;
    // The flight enters motion 41 at frame 7. If that fails, mode3 stays 0 and the throw starts
    // over next tick.
    if (!en05_start_thrown(w, 7, k)) return false;
    w->ct1 = 6;
    w->ct2 = 1;
    w->mode3 = 1;
    return false;
  }
  if (w->flg & kGrounded) {
    en05_root(w, 41, true);
    // ct2 lets the landing sound play once, on the first grounded tick; without it the sound would
    // repeat each tick until the motion ends.
    if (w->ct2) {
      gkEne21_PlaySE(w, 8975);
      w->ct2 = 0;
    }
    if (whole_frame(w) >= 10) en05_slide(w);
  } else {
    fall(w);
  }
  en05_turn_step(w);
  if (!run_out(w)) return false;
  return true;
}

void en05_dg10(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 <= 1) {
    if (!en05_thrown(w, 1, false)) return;
    // The frame count only checks that motion 38 can be read; en05_lie_time then overwrites ct0
    // with 20 to 49.
    if (!frame_count(w, 38, w->ct0) || !en05_lie_time(w)) return;
    start_motion(w, 38, 0, 10, k05);
    w->flg |= 0x2080000;
    mtn_flg(w) &= ~0x100u;
    // The fall may have ended on another floor than the one it began on, so the floor is worked
    // out again before the body lies there.
    recompute_floor(w);
    w->mode3 = 2;
    return;
  }
  if (w->mode3 == 2) {
    if (run_out(w) && start_timed(w, 17, 0, 10, k05, 2)) w->mode3 = 3;
    return;
  }
  en05_root(w, 17, false);
  if (run_out(w)) en05_end_damage(w, kHitPending);
}

// Over the ledge the hit reaction found: damage 12 and death 7.
void en05_over_ledge(ORVEK_ENEMY_WORK* w, bool dead) {
  ORVEK_EN05* e = ext(w);
  switch (w->mode3) {
    case 0: {
      std::int32_t n = 0;
      if (!frame_count(w, 41, n)) return;
      w->flg &= ~kFixOffset;
      if (!dead) w->flg |= kDamageLegs;
      e->vy = 0;
      en05_knock_back(w, 2.0f);
      start_motion(w, 41, 0, 5, k05);
      w->ct0 = n;
      w->ct1 = 6;
      // Lets go of the floor, with no upward speed, so the body can pass the edge and fall.
      w->flr_no = -1;
      w->flg &= ~kGrounded;
      w->ct2 = dead ? 0 : 1;
      w->mode3 = 1;
      return;
    }
    case 1:
      // Through frame 9 the body is pushed out level, and the grounded flag is cleared again each
      // tick; otherwise ground found before the edge would start the landing branch too early.
      // After that it falls until it lands.
      if (whole_frame(w) <= 9) {
        step_flat(w);
        w->flg &= ~kGrounded;
      } else if (w->flg & kGrounded) {
        if (w->ct2) {
          gkEne21_PlaySE(w, 8975);
          w->ct2 = 0;
        }
        if (dead) recompute_floor(w);
        en05_root(w, 41, true);
        en05_slide(w);
      } else {
        fall(w);
      }
      en05_turn_step(w);
      if (!run_out(w)) return;
      if (!start_timed(w, 38, 0, 10, k05, 1)) return;
      w->flg |= 0x2080000;
      if (dead) {
        gkEne05_BloodPool(w);
      } else {
        if (!en05_lie_time(w)) return;
        recompute_floor(w);
      }
      w->mode3 = 2;
      return;
    case 2:
      if (!run_out(w)) return;
      if (!start_timed(w, dead ? 40 : 17, 0, 10, dead ? k07 : k05, 2)) return;
      w->mode3 = 3;
      return;
    default:
      // Stage 3 differs by outcome: a living work gets up with motion 17 and goes back to the
      // chase, while a dead one freezes when its motion runs out and stays in this stage.
      if (dead) {
        // The lie wait of a body that stays down.
        if (run_out(w)) {
          w->mtn_add = 0;
          w->flg &= ~kDamageLegs;
        }
        return;
      }
      en05_root(w, 17, false);
      if (run_out(w)) en05_end_damage(w, kHitPending);
      return;
  }
}

// ---- Death: a first motion, the blood pool, then the twitching ----

// Twitch with motion m at mode3 10 (playing) and 11 (lying still).
void en05_twitch(ORVEK_ENEMY_WORK* w, std::int32_t m) {
  // The body alternates between 10 and 11 without end. When the motion runs out it freezes on its
  // frame for a random 0 to 149 ticks (a draw of 0.5 gives 75), then the motion plays again.
  if (w->mode3 == 10) {
    if (!run_out(w)) return;
    float r = 0;
    if (!draw(w, r)) return;
    w->mtn_add = 0;
    w->ct0 = static_cast<std::int32_t>(r * 150.0f);
    w->flg &= ~kDamageLegs;
    w->mode3 = 11;
    return;
  }
  if (run_out(w) && start_timed(w, m, 0, 10, k07, 2)) w->mode3 = 10;
}

void en05_begin_twitch(ORVEK_ENEMY_WORK* w, std::int32_t m) {
  if (start_timed(w, m, 0, 10, k07, 2)) w->mode3 = 10;
}

// Runs one falling stage, then lays the blood pool once, on the tick that leaves mode3 1. A twitch
// motion of 0 or more leads on to 10 and 11; -1 leads to 12, a held pose. Unlike the damage
// sequence, the starting tick does nothing more.
void en05_dead_sequence(ORVEK_ENEMY_WORK* w, const En05Stage& first, std::int32_t twitch, bool legs) {
  if (w->mode3 == 0) {
    if (!en05_first_stage(w, first.motion)) return;
    if (legs) w->flg |= kDamageLegs;
    w->flg &= ~kFixOffset;
    return;
  }
  if (w->mode3 == 1) {
    if (en05_sequence(w, &first, 1)) {
      gkEne05_BloodPool(w);
      if (twitch >= 0) en05_begin_twitch(w, twitch);
      else w->mode3 = 12;
    }
    return;
  }
  if (w->mode3 == 12) {
    // Motion 40 again from its first frame every tick: the body holds that pose.
    start_motion(w, 40, 0, 10, k07);
    return;
  }
  en05_twitch(w, twitch);
}

}  // namespace
}  // namespace en05

// ---- Hit effects ----

void gkEne05_HitMark(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  // The joint indexes 28 blood rows and the weapon 21 reaction rows, so both are checked before
  // any table is read.
  if (w->djnt_no < 0 || w->djnt_no > 27) {
    report(w, "gkEne05_HitMark: BloodTbl[djnt_no] ausserhalb");
    return;
  }
  if (w->wpnr_no < 0 || w->wpnr_no > 20) {
    report(w, "gkEne05_HitMark: DmgReact[wpnr_no] ausserhalb");
    return;
  }
  const std::uint32_t comb = family_work::comb_flg(*w);
  // Bit 0x40 wins when 0x20 is set as well. The column picks the blood type, and a negative entry
  // means no blood for this weapon.
  const std::int32_t column = (comb & 0x40) ? 2 : (comb & 0x20) ? 1 : 0;
  const DmgReactRow& react = kDmgReact[w->wpnr_no];
  const std::int32_t blood = react.blood[column];
  const BloodRow& row = ((comb & 0x4) ? kBloodA : kBloodB)[w->djnt_no];
  const auto offset = [&](NJS_VECTOR& out) {
    float r[3] = {};
    if (!draw(w, r[0]) || !draw(w, r[1]) || !draw(w, r[2])) return false;
    // Spreads the point evenly around the base by half the spread each way: base 2, spread 1 and a
    // draw of 0.25 give 1.75.
    out = {row.base[0] + r[0] * row.spread[0] - row.spread[0] / 2, row.base[1] + r[1] * row.spread[1] - row.spread[1] / 2,
           row.base[2] + r[2] * row.spread[2] - row.spread[2] / 2};
    return true;
  };
  const ORVEK_ENEMY_REF self{w, 0, 0};
  if (blood >= 0) {
    const std::int32_t k = w->wpnr_no;
    // These weapons bleed at the recorded hit point, the others at a random offset on the struck
    // joint. The last argument tells the two kinds of position apart, 1 for the point and 0 for
    // the offset.
    if (k == 10 || (k >= 13 && k <= 20)) {
      const NJS_VECTOR at{w->dpx, w->dpy, w->dpz};
      gkEne_SetBloodEffectBurst(self, blood, w->djnt_no, &at, 1);
    } else {
      NJS_VECTOR at{};
      if (!offset(at)) return;
      gkEne_SetBloodEffectBurst(self, blood, w->djnt_no, &at, 0);
    }
  }
  if ((react.effects & 0x1) && row.no_fire == 0) {
    for (int i = 0; i < 4; ++i) {
      NJS_VECTOR at{};
      float r4 = 0, r5 = 0;
      if (!offset(at) || !draw(w, r4) || !draw(w, r5)) return;
      gkEne_SetFireEffect(w, w->djnt_no, &at, 0.5f + 0.5f * r4, 20 + static_cast<std::int32_t>(r5 * 40.0f));
    }
  }
  if (react.effects & 0x2) {
    NJS_VECTOR at{};
    if (!offset(at)) return;
    gkEne_SetAcidEffect(w, w->djnt_no, &at, 2.0f);
  }
  if (react.effects & 0x4) {
    const auto colour = module_slot<MatColour>(10);
    if (!colour) {
      report(w, "npSetAllMatColor (en05)");
      return;
    }
    colour(w, 0xff201010u);
    w->mdflg |= 0x400;
  }
}

std::int32_t gkEne05_WallProbe(ORVEK_ENEMY_WORK* w, std::int32_t front) {
  using namespace en05;
  // Forward is the negative side, so the probe reaches 16 units ahead or 12 behind. Both ends are
  // 1 above the work's height, which keeps the line level.
  const float oz = front ? -16.0f : 12.0f;
  const float s = sin_a(w->ay), c = cos_a(w->ay);
  const NJS_VECTOR from{w->px, w->py + 1.0f, w->pz};
  NJS_VECTOR to{w->px + oz * s, w->py + 1.0f, w->pz + oz * c};
  const NJS_VECTOR dir{oz * s, 0.0f, oz * c};
  NJS_VECTOR n{};
  ORVEK_WALL face{};
  const std::int32_t hit = line(w, 2, from, to, w->flg, w->flr_no, &n, &face);
  if (hit <= 0 || (face.attribute & 0x8)) return 0;
  ORVEK_EN05* e = ext(w);
  // The wall is stored before the angle test, so the record can change even when 0 is returned.
  // The result, not the record, tells whether a wall was accepted.
  e->wall_x = to.x, e->wall_y = to.y, e->wall_z = to.z;
  e->wall_nx = n.x, e->wall_ny = n.y, e->wall_nz = n.z;
  const float len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
  const float dot = (dir.x * n.x + dir.z * n.z) / len;
  // 26396 is 145 degrees, so the line must meet the wall within 35 degrees of head-on; a glancing
  // wall isn't taken.
  if (!(dot < cos_a(26396))) return 0;
  dir_ay(w) = front ? gkEne_GetVectorAngle(n.x, n.z) : gkEne_GetVectorAngle(-n.x, -n.z);
  return 1;
}

void gkEne05_BloodPool(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  const auto pool = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_BloodPool);
  if (!pool) {
    report(w, "gkEne_BloodPool (en05)");
    return;
  }
  // The pool record is sixteen words; the family sets the second to 0.1.
  static constexpr float kPoolParameters[16] = {0.0f, 0.1f};
  const NJS_VECTOR at{w->px, w->py, w->pz};
  pool(w, &at, w->ay, kPoolParameters);
}

// ---- The hit reaction in the normal state ----

void gkEne05_DamageCheck(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  Player p{};
  if (!read_player(w, p)) return;
  if (en05_ignored_hit(w, p, false)) return;
  if (!en05_take_damage(w)) return;
  ORVEK_EN05* e = ext(w);
  std::int32_t toward = angle_to_point(w, p.px, p.pz);  // the angle of (work - player)
  const std::int32_t dmg = family_work::dmg(*w);
  const std::uint32_t comb = family_work::comb_flg(*w);
  const bool front = (comb & 0x4) != 0;
  const bool grounded = (w->flg & kGrounded) != 0;
  std::int32_t mode2 = -1;
  // Zero still counts as alive. On the ground the hit flags and the damage choose the state, with
  // limits at 20 and 40; in the air the one reaction is the thrown fall, and 30 or less costs
  // points without changing state.
  if (w->hp >= 0) {
    gkEne21_PlaySE(w, 8977);
    if (grounded) {
      if (comb & 0x1) {
        mode2 = (comb & 0x8) ? 6 : (gkEne05_WallProbe(w, 0) ? 9 : 7);
      } else if (dmg < 20) {
        // A weak hit on a work that is attacking or walking doesn't interrupt it. Node 2 is tilted
        // by 2184 units (12 degrees), read and then written back, and the pause flag is set,
        // unless a pause is already running.
        if ((w->flg & kCommitted) || w->mtn_no == 1) {
          if (e->pause_state == 0) {
            const auto angles = module_slot<NodeAngles>(16);
            std::int32_t a[3] = {};
            if (!angles || !angles(w, 2, a, 0) || (a[0] += 2184, !angles(w, 2, a, 1))) {
              report(w, "mlwP->objP[n].ang (en05)");
              return;
            }
            w->flg |= kPause;
          }
          return;
        }
        mode2 = front ? 5 : 4;
      } else if (dmg < 40) {
        mode2 = front ? 3 : 2;
      } else {
        // From 40 up, one hit in five still gives the lighter stagger. Otherwise a front hit
        // throws the work back, against a wall if one is close behind, and a hit from behind
        // depends on the joint: 20 and above gives state 0, lower ones 13.
        float r = 0;
        if (!draw(w, r)) return;
        if (r < 0.2f)
          mode2 = front ? 3 : 2;
        else if (front)
          mode2 = gkEne05_WallProbe(w, 0) ? 9 : 11;
        else
          mode2 = w->djnt_no >= 20 ? 0 : 13;
      }
      // Backward falls with a ledge behind go over it instead. dir_ay becomes the opposite of the
      // ledge quarter, because the knock-back pushes backwards from it and so out over the drop.
      if (mode2 == 7 || mode2 == 11) {
        std::int32_t q = 0;
        const std::int32_t got = en05_ledge_behind(w, toward, q);
        if (got < 0) return;
        if (got) {
          mode2 = 12;
          toward = s16(std::int64_t{q} + 32768);
        }
      }
    } else {
      if (dmg <= 30) return;
      mode2 = 10;
    }
    // A climbing work swaps its push flags before it leaves the climb, since the states that
    // follow don't do it. The death branch below does the same.
    if (w->flg & kClimbing) w->flg = (w->flg & ~kNoPlayerPush) | kWallPushes;
    mtn_flg(w) &= ~0x2u;
    w->mode0 = 3;
    w->mode1 = 0;
    w->mode3 = 0;
    w->mode2 = static_cast<std::uint8_t>(mode2);
    dir_ay(w) = toward;
    return;
  }
  gkEne21_PlaySE(w, 8978);
  if (w->flg & kClimbing) w->flg = (w->flg & ~kNoPlayerPush) | kWallPushes;
  mtn_flg(w) &= ~0x2u;
  w->flg = (w->flg | kDead) & ~0x68u;
  w->mode0 = 4;
  w->mode1 = 0;
  w->mode3 = 0;
  // With 45 points of damage from the front the choice is 5; a wall behind turns it into 3, a
  // ledge behind overrides both with 7, and a work in the air always gets 4. The later tests win,
  // so their order matters.
  mode2 = dmg < 20 ? 6 : dmg < 40 ? (front ? 1 : 0) : (front ? 5 : 8);
  if (mode2 == 1 || mode2 == 5) {
    if (gkEne05_WallProbe(w, 0)) mode2 = 3;
    std::int32_t q = 0;
    if (en05_ledge_behind(w, toward, q) > 0) {
      mode2 = 7;
      toward = s16(std::int64_t{q} - 32768);
    }
  }
  if (!grounded) mode2 = 4;
  w->mode2 = static_cast<std::uint8_t>(mode2);
  dir_ay(w) = toward;
}

// ---- Hits during a damage state ----

namespace en05 {
namespace {

// Returns the first row whose motion matches and whose frame range, both ends included, holds f.
// The table must end with a negative motion, or the loop runs past it.
const MotionSwitchRow* en05_find_row(const MotionSwitchRow* rows, std::int32_t motion, std::int32_t f) {
  for (const MotionSwitchRow* r = rows; r->motion >= 0; ++r)
    if (r->motion == motion && f >= r->first && f <= r->last) return r;
  return nullptr;
}

bool en05_apply_row(ORVEK_ENEMY_WORK* w, const MotionSwitchRow& r) {
  std::int32_t n = 0;
  if (!frame_count(w, r.new_motion, n)) return false;
  // Taken before the motion and frame are overwritten below, because -1 keeps the frame of the old
  // motion.
  const std::int32_t frame = r.new_frame < 0 ? whole_frame(w) : r.new_frame;
  w->mtn_no = r.new_motion;
  w->frm_no = frame * 65536;
  w->hokan_rate = r.blend_rate;
  w->hokan_count = r.blend_frames;
  w->mtn_add = 0x10000;
  w->mode2 = static_cast<std::uint8_t>(r.mode2);
  w->mode3 = static_cast<std::uint8_t>(r.mode3);
  // With 40 frames and an entry at 10, a ct0 of 0 in the row becomes 29, the rest of the motion;
  // -1 becomes 38 whatever the entry frame; other values are used as they are.
  w->ct0 = r.ct0 == 0 ? n - frame - 1 : r.ct0 == -1 ? n - 2 : r.ct0;
  return true;
}

}  // namespace
}  // namespace en05

void gkEne05_DamageHit(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  Player p{};
  if (!read_player(w, p)) return;
  if (en05_ignored_hit(w, p, true)) w->flg &= ~kHitPending;
  if (w->flg & kHitPending) {
    w->flg &= ~kHitPending;
    const std::int32_t f = whole_frame(w);
    if (en05_take_damage(w)) {
      if (w->hp < 0) {
        // A killing hit changes to a death state only if a row covers the current motion and
        // frame, and that state runs in the same tick. Without a row the hit goes on through the
        // damage rules below.
        if (const MotionSwitchRow* row = en05_find_row(kDeathMotions, w->mtn_no, f)) {
          w->mode0 = 4;
          w->mode1 = 0;
          w->flg = (w->flg | kDead) & ~0x68u;
          if (!en05_apply_row(w, *row)) return;
          gkEne05_DeadMode2(w);
          return;
        }
      }
      const MotionSwitchRow* row = nullptr;
      if ((family_work::comb_flg(*w) & 0x1) || family_work::dmg(*w) > 30)
        row = en05_find_row(kDamageMotions, w->mtn_no, f);
      if (row) {
        if (!en05_apply_row(w, *row)) return;
        w->flg &= ~kHitPending;
      } else {
        struct Held {
          std::int32_t from, to, mode2;
          bool fix;
        };
        // A hit on a lying body makes it get up early. Each lying motion maps to its rising
        // motion, and mode3 3 is the rising stage in all four states; the two pinned ones also
        // take back their offset flag.
        static constexpr Held kHeld[] = {{5, 18, 8, true}, {6, 19, 9, true}, {37, 16, 6, false}, {38, 17, 7, false}};
        if (!(w->flg & kPause)) {
          for (const Held& h : kHeld) {
            if (h.from != w->mtn_no) continue;
            if (!start_timed(w, h.to, 0, 10, k05, 2)) return;
            if (h.fix) w->flg |= kFixOffset;
            w->mode2 = static_cast<std::uint8_t>(h.mode2);
            w->mode3 = 3;
            break;
          }
        }
        if (ext(w)->pause_state == 0) w->flg |= kPause;
      }
    }
  }
  gkEne05_DamageMode2(w);
}

// ---- Damage states ----

void gkEne05_DamageMode2(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  static constexpr En05Stage kDG00[] = {{20, false, false, false}, {17, false, false, false}};
  static constexpr En05Stage kDG06[] = {{12, false, false, false}, {37, false, false, true}, {16, false, false, false}};
  static constexpr En05Stage kDG07[] = {{13, true, false, false}, {38, false, false, true}, {17, false, false, false}};
  static constexpr En05Stage kDG11[] = {{41, true, true, false}, {38, false, false, true}, {17, false, false, false}};
  static constexpr En05Stage kDG13[] = {{21, true, true, false}, {16, false, false, false}};
  switch (w->mode2) {
    case 0: en05_damage_sequence(w, kDG00, 2, kDamageLegs | kHitPending); return;
    case 1: return;
    case 2:
    case 3:
      if (w->mode3 == 0) {
        if (!en05_first_stage(w, w->mode2 == 2 ? 22 : 23)) return;
        w->flg |= kFixOffset;
      }
      if (run_out(w)) en05_end_damage(w, kHitPending);
      return;
    case 4:
    case 5: {
      if (w->mode3 == 0) {
        // Chosen from the motion the hit interrupted, so it is read before the first stage
        // replaces mtn_no. The counter attack later reads mtn_no again to pick its swipe.
        const bool swing = w->mtn_no == 2 || w->mtn_no == 7 || w->mtn_no == 10;
        if (!en05_first_stage(w, swing ? 26 : (w->mode2 == 4 ? 24 : 25))) return;
      }
      if (!run_out(w)) return;
      w->flg &= ~kHitPending;
      if (w->mode2 == 5 && gkEne05_CounterAttack(w)) return;
      back_to_chase(w);
      return;
    }
    case 6: en05_damage_sequence(w, kDG06, 3, kDamageLegs | kHitPending); return;
    case 7:
      if (w->mode3 == 0) w->ct1 = 6;
      // Unlike its neighbours this clears only the leg bits, so a hit that arrived on the last
      // tick stays pending after the state ends.
      en05_damage_sequence(w, kDG07, 3, kDamageLegs);
      return;
    case 8: en05_pinned(w, true, false); return;
    case 9: en05_pinned(w, false, false); return;
    case 10: en05_dg10(w); return;
    case 11:
      if (w->mode3 == 0) {
        if (!en05_first_stage(w, 41)) return;
        w->flg = (w->flg & ~kFixOffset) | kDamageLegs;
        w->ct1 = 6;
        en05_knock_back(w, 1.4f);
        return;
      }
      if (en05_sequence(w, kDG11, 3)) en05_end_damage(w, kDamageLegs);
      return;
    case 12: en05_over_ledge(w, false); return;
    case 13:
      if (w->mode3 == 0) {
        // The half turn makes the body fall forward; with the negative speed it still moves away
        // from the player.
        dir_ay(w) = s16(std::int64_t{dir_ay(w)} + 32768);
        w->ct1 = 6;
        en05_knock_back(w, -1.4f);
      }
      en05_damage_sequence(w, kDG13, 2, kDamageLegs | kHitPending);
      return;
    default: report(w, "gkEne05_DamageMode2[mode2]"); return;
  }
}

std::int32_t gkEne05_CounterAttack(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  float r = 0;
  if (!draw(w, r)) return 0;
  // One draw serves both tests. If it is below 0.3 but no jump is possible, it also passes the
  // limit below, so the work can still swipe.
  if (w->type == 0 && r < 0.3f && gkEne05_CheckJump(w)) {
    w->mode0 = 1;
    start_state(w, 5);
    gkEne05_SetBrainWait(w, 15);
    return 1;
  }
  Player p{};
  if (!read_player(w, p)) return 0;
  // The swipe comes more often, 0.75 against 0.5, when the player has 120 points or less. It also
  // needs a clear path, a distance under 20 and the player within 20 degrees of the heading.
  if (r < (p.hp <= 120 ? 0.75f : 0.5f) && gkEne05_CheckClearPath(w) && ext(w)->pl_dist < 20.0f &&
      within(w, p, 3640)) {
    w->flg |= kCommitted;
    w->mode0 = 1;
    w->mode3 = 0;
    gkEne05_SetBrainWait(w, 5);
    // After stagger 25 the counter goes to state 15, after motion 26 to state 17.
    w->mode2 = w->mtn_no == 25 ? 15 : 17;
    return 1;
  }
  return 0;
}

// ---- Death states ----

void gkEne05_DeadMode2(ORVEK_ENEMY_WORK* w) {
  using namespace en05;
  // Each state ends in a resting loop and none returns to the chase. States 5 and 8 start their
  // own first motion because they also need a knock-back, then hand over to the shared sequence at
  // mode3 1.
  switch (w->mode2) {
    case 0: en05_dead_sequence(w, {12, false, false, false}, 39, true); return;
    case 1:
      if (w->mode3 == 0) w->ct1 = 8;
      en05_dead_sequence(w, {13, true, false, false}, -1, true);
      return;
    case 2: en05_pinned(w, true, true); return;
    case 3: en05_pinned(w, false, true); return;
    case 4:
      if (w->mode3 <= 1) {
        if (!en05_thrown(w, 2, true)) return;
        if (!start_timed(w, 38, 0, 10, k05, 1)) return;
        w->flg |= 0x2080000;
        recompute_floor(w);
        gkEne05_BloodPool(w);
        w->mode3 = 11;  // lie still until the twitching starts
        return;
      }
      en05_twitch(w, 40);
      return;
    case 5:
      if (w->mode3 == 0) {
        if (!en05_first_stage(w, 41)) return;
        w->flg = (w->flg | kDamageLegs) & ~kFixOffset;
        w->ct1 = 6;
        en05_knock_back(w, 1.4f);
        return;
      }
      en05_dead_sequence(w, {41, true, true, false}, 40, true);
      return;
    case 6: en05_dead_sequence(w, {42, false, false, false}, 40, false); return;
    case 7: en05_over_ledge(w, true); return;
    case 8:
      if (w->mode3 == 0) {
        if (!en05_first_stage(w, 21)) return;
        w->flg = (w->flg | kDamageLegs) & ~kFixOffset;
        // The half turn comes after the motion has started, so a start that fails and is tried
        // again doesn't turn the body twice.
        dir_ay(w) = s16(std::int64_t{dir_ay(w)} + 32768);
        w->ct1 = 6;
        en05_knock_back(w, -1.4f);
        return;
      }
      en05_dead_sequence(w, {21, true, true, false}, 39, true);
      return;
    default: report(w, "gkEne05_DeadMode2[mode2]"); return;
  }
}
