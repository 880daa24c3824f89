// The enemy-01 family's damage booking and its first damage states (see
// en01_damage_states.h).
#include "enemies/en01_damage_states.h"

#include <cmath>

#include "assets/angles.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_damage_check.h"
#include "enemies/en01_damage_support.h"
#include "enemies/en01_effects.h"
#include "enemies/en01_search.h"

using orvek::NJS_VECTOR;
using namespace en01_damage;

namespace {

using en01::kInWater;

void out_of_range(ORVEK_ENEMY_WORK* work, const char* text) { report(work, text); }

// Starts a motion that keeps the frame the work is on.
void start_keeping_frame(ORVEK_ENEMY_WORK* w, std::int32_t m, std::int32_t um, std::int32_t k) {
  // Both frames are read before start_motion, because start_one puts a newly started motion on
  // frame 0. A motion that is already current keeps its frame there, so only a changed one needs
  // the saved value back.
  const std::int32_t frame = w->frm_no;
  ORVEK_ENEMY_WORK* u = upper_of(w);
  const std::int32_t upper_frame = u ? u->frm_no : 0;
  const bool changes = w->mtn_no != m;
  const bool upper_changes = u && u->mtn_no != um;
  start_motion(w, m, um, k);
  if (changes) w->frm_no = frame;
  if (upper_changes) u->frm_no = upper_frame;
}

// The wall probe; on a wall the slide vector lands in link_ofs and the turn
// word becomes a fifth of the turn.
bool wall_behind(ORVEK_ENEMY_WORK* w, EN01_EXP0* e, std::int32_t a) {
  // The probe works on a local copy, so link_ofs, ct0 and the turn word stay as they were when no
  // wall is found.
  NJS_VECTOR slide{e->link_ofs[0], e->link_ofs[1], e->link_ofs[2]};
  std::int32_t turn = 0;
  if (!gkEne01_HitWallNormal(w, a, 4.5f, &slide, &turn)) return false;
  e->link_ofs[0] = slide.x;
  e->link_ofs[1] = slide.y;
  e->link_ofs[2] = slide.z;
  // Arms the counter that slide_push and wall_turn run down, one step a frame; the turn word below
  // holds one step's share.
  w->ct0 = 5;
  set_turn_word(w, turn / 5);
  return true;
}

// The five frames that carry the body along the slide vector.
void slide_push(ORVEK_ENEMY_WORK* w, const EN01_EXP0* e) {
  if (w->ct0 <= 0) return;
  // Five calls, with ct0 going from 5 to 1, add up to the whole slide vector in x and z; y is left
  // alone. The call that finds ct0 at 5 only moves, and turning begins at 4.
  w->px += e->link_ofs[0] / 5.0f;
  w->pz += e->link_ofs[2] / 5.0f;
  if (w->ct0 < 5) w->ay = wrap_add(w->ay, turn_word(w));
  --w->ct0;
}

// The turning while sliding down a wall.
void wall_turn(ORVEK_ENEMY_WORK* w) {
  // Counts ct0 down like slide_push but leaves the position alone; at 0 the body has stopped
  // turning.
  if (w->ct0 == 0) return;
  if (w->ct0 < 5) w->ay = wrap_add(w->ay, turn_word(w));
  w->ct0 = wrap_add(w->ct0, -1);
}

void water_splash_sound(ORVEK_ENEMY_WORK* w) {
  if (w->stflg & kInWater) gkEne01_SePlay(w, 0x2304);
}

// A leg word of -1 marks a lost leg; damage that is merely high still counts as intact.
bool legs_intact(const EN01_EXP0* e) { return e->leg_dam[0] != -1 && e->leg_dam[1] != -1; }

}  // namespace

// Books damage in a fixed order: body parts, hit points, hit joint, then blood and fire. Each
// missing table, record or service is reported and ends or skips only what follows, so hit points
// already lowered stay lowered. An upper body books the parts on its own record but passes the
// joint and the fire on to its main work.
void gkEne01_DamageAdd(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_DamageAdd: exp0");
    return;
  }
  const auto* table = static_cast<const EN01_WPN_DAMAGE_ROW*>(data_table(4));
  if (!table) {
    report(work, "En01_WpnDamageTbl (en01:934)");
    return;
  }
  // Cleared on each booking and set again below only by positive damage to a leg that is still
  // there, so the bit speaks for this booking alone.
  e->flag2 &= ~kEn01Flag2Counter;
  // A lost head (-1) stays lost like every other part.
  if (e->head_dam >= 0) e->head_dam = wrap_add(e->head_dam, work->dam[11]);
  // Sums the listed nodes into one part and returns the sum. A lost part returns 0 and keeps its
  // -1; adding to it would bring it back, for instance -1 plus 30 giving 29.
  auto add = [&](std::int32_t& part, std::initializer_list<int> nodes) -> std::int64_t {
    if (part < 0) return 0;
    std::int64_t sum = 0;
    for (const int n : nodes) sum += work->dam[n];
    part = wrap_add(part, sum);
    return sum;
  };
  add(e->arm_dam[0], {15, 16, 17});
  add(e->arm_dam[1], {12, 13, 14});
  add(e->torso_dam, {1, 8, 9});
  if (add(e->leg_dam[0], {5, 6, 7}) > 0) e->flag2 |= kEn01Flag2Counter;
  if (add(e->leg_dam[1], {2, 3, 4}) > 0) e->flag2 |= kEn01Flag2Counter;

  // The damage is negated as a 64-bit value before wrap_add. The upper body then receives the
  // result, not the damage, so both halves hold the same hit points.
  work->hp = wrap_add(work->hp, -std::int64_t{work->dm_sum});
  if (ORVEK_ENEMY_WORK* upper = upper_of(work)) upper->hp = work->hp;

  // From here on owner is the work that carries the fire, the colour and the cap: the main work
  // when an upper body was hit, otherwise the work itself.
  ORVEK_ENEMY_WORK* owner = work;
  if (e->flag & kEn01FlagUpperBody) {
    owner = work->lkwkp;
    if (!owner) {
      report(work, "en01:lkwkp fehlt bei flags 0x80000000 (en01:3795)");
      return;
    }
  }
  EN01_EXP0* oe = gkEne01_GetExp0(owner);
  if (!oe) {
    report(work, "gkEne01_DamageAdd: epp exp0");
    return;
  }
  const auto count = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::object_count);
  if (!count) {
    report(work, "mlwP->obj_num (en01:3802)");
    return;
  }
  std::int32_t n = count(work);
  // Bounds the walk over dam to 64 nodes, whatever the model reports.
  if (n > 64) n = 64;
  bool leg_hit = false;
  // Node 0 is skipped. Later hits overwrite earlier ones, so the highest node wins: damage on 3
  // and 9 leaves djnt_no at 9, with leg_hit set by node 3. Without a positive node, djnt_no keeps
  // its former value.
  for (std::int32_t i = 1; i < n; ++i) {
    if (work->dam[i] <= 0) continue;
    work->djnt_no = i;
    owner->djnt_no = i;
    // Nodes 2 and 5 count towards the leg damage above but do not choose the leg fire.
    if (i == 3 || i == 4 || i == 6 || i == 7) leg_hit = true;
  }

  const std::int32_t f = orvek_en01_weapon_row(table, work->dm_wpn).w[0];
  // Bit 0x8000 of the weapon word asks for blood. The counter is set to 10 even if the table or
  // the callback is missing, which also spaces out the reports.
  if ((f & 0x8000) && e->addblood_ct <= 0) {
    const void* blood = data_table(8);
    const auto san = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetSanEffect);
    if (!blood)
      report(work, "en01prt_blood_tbl (en01:1123)");
    else if (!san)
      report(work, "gkEne_SetSanEffect (zonzon1)");
    else
      san(work, work->djnt_no, blood);
    e->addblood_ct = 10;
  }
  if (!(f & 0x3000)) return;
  // Bit 0x2000 takes precedence over 0x1000: it also turns the body, and a cap with flag 0x80,
  // opaque black. The effect number is 4 to 7 for a non-negative draw; with 0x1000 alone, a leg
  // hit raises it to 8 to 11.
  if (f & 0x2000) {
    gkEne01_LinkFireEffect(owner, 4 + draw(work) % 4);
    owner->mdflg |= 0x400u;
    oe->mat_col = 0xFF000000u;
    const auto colour = en01_callback(&ORVEK_EN01_CALLBACKS::model_colour);
    if (colour)
      colour(owner, 0xFF000000u);
    else
      report(work, "npSetAllMatColor (en01:3829)");
    if (oe->cap && (oe->cap->flg & 0x80u)) {
      oe->cap->mdflg |= 0x400u;
      if (colour)
        colour(oe->cap, 0xFF000000u);
      else
        report(work, "npSetAllMatColor (en01:3834)");
    }
  } else {
    gkEne01_LinkFireEffect(owner, (leg_hit ? 8 : 4) + draw(work) % 4);
  }
  e->flag |= kEn01FlagFireLinked;
}

// Plays one motion, chosen by the side of the hit, and hands over to mode2 3 two frames before its
// end. Upper-body motions here are the body's number plus 200.
void gkEne01_DG00(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG00: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0: {
      const bool front = (e->flag & kEn01FlagHitFront) != 0;
      start_motion(work, front ? 20 : 21, front ? 220 : 221, 10);
      // Must follow start_motion, which clears this bit whenever the motion changes.
      work->flg |= 0x40000u;
      work->mode3 = 1;
      return;
    }
    case 1:
      if (two_before_end(work)) {
        set_modes(work, 1, 0, 3, 0);
        copy_modes_to_upper(work);
      }
      return;
    default: out_of_range(work, "gkEne01_DG00: mode3 ausserhalb"); return;
  }
}

// Unlike gkEne01_DG00 it leaves through gkEne01_DamageEnd, at a fixed frame for each motion: 13
// for motion 18 and 20 for motion 19.
void gkEne01_DG01(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG01: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0: {
      const bool front = (e->flag & kEn01FlagHitFront) != 0;
      start_motion(work, front ? 18 : 19, front ? 218 : 219, 10);
      work->flg |= 0x40000u;
      work->mode3 = 1;
      return;
    }
    case 1: {
      const std::int32_t f = frame_of(work);
      // The motion number is tested, not the hit flag, so the end frame always belongs to the
      // motion that is playing.
      if ((work->mtn_no == 18 && f == 13) || (work->mtn_no == 19 && f == 20)) {
        gkEne01_DamageEnd(work, e, upper_of(work));
        e->flag &= ~kEn01FlagWallSlide;
      }
      return;
    }
    default: out_of_range(work, "gkEne01_DG01: mode3 ausserhalb"); return;
  }
}

void gkEne01_DG02(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG02: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0: {
      const bool front = (e->flag & kEn01FlagHitFront) != 0;
      start_motion(work, front ? 16 : 17, front ? 216 : 217, 5);
      work->flg |= 0x40000u;
      // Sets the body state, the low four bits of flag, to 1.
      e->flag = (e->flag & ~0xEu) | 0x1u;
      work->mode3 = 1;
      return;
    }
    case 1: {
      const std::int32_t f = frame_of(work);
      // The cap goes at frame 2 after a hit from the front and at frame 5 otherwise, with a
      // different kind for each.
      if (e->flag & kEn01FlagHitFront) {
        if (f == 2) gkEne01_FlyingCap(work, 3);
      } else if (f == 5) {
        gkEne01_FlyingCap(work, 2);
        return;
      }
      if ((work->mtn_no == 16 && f == 28) || (work->mtn_no == 17 && f == 30)) {
        gkEne01_DamageEnd(work, e, upper_of(work));
        // Besides setting body state 1, mask 0x20E ends a running wall slide.
        e->flag = (e->flag & ~0x20Eu) | 0x1u;
      }
      return;
    }
    default: out_of_range(work, "gkEne01_DG02: mode3 ausserhalb"); return;
  }
}

// Falls by motion 11 and lies down, unless a wall is met early on; then step 2 (still alive) or
// step 3 (hit points below 0) plays out against the wall. Zero hit points count as alive.
void gkEne01_DG03(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG03: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0:
      // Body state 6, whatever it was before: bits 0 and 3 go, bits 1 and 2 are set.
      e->flag = (e->flag & ~0x9u) | 0x6u;
      work->spd = 0.0f;
      start_motion(work, 11, 211, 10);
      if (legs_intact(e)) work->flg |= 0x40000u;
      work->ct1 = 0;
      work->mode3 = 1;
      [[fallthrough]];
    case 1: {
      const std::int32_t f = frame_of(work);
      if (f == 14 || f == 26) water_splash_sound(work);
      if (f == 30) gkEne01_FlyingCap(work, 0);
      // The wall counts only before frame 22 and with both legs on. The probe comes last because a
      // hit overwrites link_ofs, ct0 and the turn word.
      if (legs_intact(e) && work->frm_no < 22 * 65536 && wall_behind(work, e, 0)) {
        if (work->hp < 0) {
          start_keeping_frame(work, 48, 248, 10);
          work->mode3 = 3;
        } else {
          start_keeping_frame(work, 53, 253, 10);
          work->mode3 = 2;
        }
        // Turns body state 6 into 3: 0110 loses bit 2 and gains bit 0. Bit 0x10 is cleared as
        // well.
        e->flag = (e->flag & ~0x15u) | 0x1u;
        return;
      }
      if (two_before_end(work)) {
        e->flag = (e->flag & ~0x9u) | 0x6u;
        lie_down(work, e);
      }
      return;
    }
    case 2:
      wall_turn(work);
      if (at_last_frame(work)) {
        e->flag = (e->flag & ~0xEu) | 0x1u;
        if (ORVEK_ENEMY_WORK* u = upper_of(work)) u->mtn_add = 0;
        // Hit points may have dropped below 0 since step 1. The death motion then joins at frame
        // 47 on both halves, and ct0 is zeroed so that wall_turn adds no more turning.
        if (work->hp < 0) {
          start_motion(work, 48, 248, 10, 47);
          work->ct0 = 0;
          work->mode3 = 3;
        } else {
          lie_down(work, e);
        }
      }
      return;
    case 3:
      wall_turn(work);
      if (at_last_frame(work)) {
        e->flag = (e->flag & ~0xEu) | 0x1u;
        still_on_both(work);
        e->flag |= kEn01FlagRiseStopped;
        die(work, 5, 0);
      }
      return;
    case 5:
      // Compares the whole 16.16 word, so this matches frame 1 exactly, without a fraction.
      if (work->frm_no == 0x10000) lie_down(work, e);
      return;
    case 6:
      // Half a frame in 16.16; frame_of would give 0 here, hence the raw word.
      if (work->frm_no == 0x8000) {
        work->frm_no = 0;
        work->mtn_add = 0;
        lie_down(work, e);
      }
      return;
    default: out_of_range(work, "gkEne01_DG03: mode3 ausserhalb (en01:8349)"); return;
  }
}

// Falls by motion 12 while probing for a wall at 0x8000, half a turn from the facing. A wall leads
// to step 3, a stair to step 7, which ends in death; without either the body lies down.
void gkEne01_DG04(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG04: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0:
      e->flag = (e->flag & ~0x9u) | 0x6u;
      start_motion(work, 12, 212, 10);
      work->flg |= 0x40000u;
      // The turn word holds the target heading, taken from dvx and dvz. During a wall slide it is
      // left alone.
      if (!(e->flag & kEn01FlagWallSlide))
        set_turn_word(work, orvek::saturate_cast<std::int32_t>(static_cast<float>(std::atan2(work->dvx, work->dvz)) *
                                                               orvek::kRadiansToAngle));
      work->ct1 = 0;
      work->mode3 = 1;
      [[fallthrough]];
    case 1: {
      const std::int32_t f = frame_of(work);
      // Up to the end of frame 9 the body turns by half the remaining angle each frame: a gap of
      // 0x1000 shrinks to 0x800, then 0x400.
      if (!(e->flag & kEn01FlagWallSlide) && work->frm_no <= 0x9FFFF) {
        work->ay = wrap_add(work->ay, orvek::angle_difference(work->ay, turn_word(work)) / 2);
      } else {
        if (f == 19) water_splash_sound(work);
        if (f == 10) e->flag &= ~kEn01FlagPushesFirm;
      }
      if (f == 7) gkEne01_FlyingCap(work, 1);
      // A hit replaces the target heading in the turn word with a fifth of the wall turn, so the
      // step must change in the same frame.
      if (f <= 17 && wall_behind(work, e, 0x8000)) {
        e->flag &= ~kEn01FlagPushesFirm;
        if (gkEne01_StairBehind(work)) {
          start_motion(work, 124, 324, 2);
          work->flg &= ~0x20u;
          e->flag &= ~0xFu;
          work->mode3 = 7;
        } else {
          start_motion(work, 50, 250, 4);
          e->flag = (e->flag & ~0xCu) | 0x3u;
          work->mode3 = 3;
        }
        return;
      }
      if (f >= 16 && f <= 20) {
        work->spd = 0.49733332f;
        move_along(work, 0x8000);
      }
      if (at_last_frame(work)) {
        e->flag = (e->flag & ~0x9u) | 0x6u;
        lie_down(work, e);
      }
      return;
    }
    case 3:
      slide_push(work, e);
      if (at_last_frame(work)) {
        still_on_both(work);
        e->flag &= ~kEn01FlagWallSlide;
        lie_down(work, e);
      }
      return;
    case 4:
      // Waits until the motion blend has run out, then holds both halves and lies down.
      if (work->hokan_count == 0) {
        still_on_both(work);
        lie_down(work, e);
      }
      return;
    case 5:
      // The blend length depends on the frame of the old motion; it is read as an argument, before
      // start_motion resets it.
      start_motion(work, 116, 316, work->frm_no < 22 * 65536 ? 8 : 5);
      // Has to come after start_motion, since start_one clears the root-translation bits.
      root_on_both(work, e);
      set_turn_word(work, 0);
      work->mode3 = 6;
      return;
    case 6:
      if (at_last_frame(work)) {
        e->flag = (e->flag & ~0x9u) | 0x6u;
        lie_down(work, e);
      }
      return;
    case 7: {
      slide_push(work, e);
      const std::int32_t f = frame_of(work);
      // The body is carried backwards only during these frames, alongside the five frames of the
      // wall slide.
      if (f >= 5 && f <= 31) {
        work->spd = 0.5f;
        move_along(work, 0x8000);
      }
      if (at_last_frame(work)) {
        still_on_both(work);
        // Reaching the end of the stair motion kills, however many hit points were left.
        work->hp = -1;
        die(work, 0, 3);
      }
      return;
    }
    case 8:
      start_motion(work, 123, 323, 0);
      root_on_both(work, e);
      work->mode3 = 9;
      return;
    case 9:
      if (at_last_frame(work)) die(work, 1, 0);
      return;
    default: out_of_range(work, "gkEne01_DG04: mode3 ausserhalb"); return;
  }
}

// Runs the lower half after the cut. Only its own motion is started, because sever_torso sends the
// upper body into mode2 5 with a life of its own.
void gkEne01_DG05(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG05: exp0");
  if (!e) return;
  switch (work->mode3) {
    case 0: {
      start_one(work, 24, 0, 35);
      // In water the upper half gets hit points below 0, which makes torso_wait choose death over
      // crawling.
      if (ORVEK_ENEMY_WORK* u = upper_of(work))
        if (work->stflg & kInWater) u->hp = -1;
      sever_torso(work, e, 5, "en01:Oberkoerper ohne exp0 (en01:8893)");
      work->mode3 = 1;
      return;
    }
    case 1: lower_half_end(work); return;
    default: out_of_range(work, "gkEne01_DG05: mode3 ausserhalb"); return;
  }
}

// Runs the loose upper body: it takes the main work's place, falls, bleeds from its stump and then
// waits. Without a main work it reports and does nothing.
void gkEne01_DG05B(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG05B: exp0");
  if (!e) return;
  ORVEK_ENEMY_WORK* main = main_of(work, "gkEne01_DG05B: lkwkp == NULL (en01b:409)");
  if (!main) return;
  switch (work->mode3) {
    case 0:
      // Enters at frame 35, as the lower half does with motion 24, so both halves start level.
      start_one(work, 224, 0, 35);
      take_main_place(work, e, main);
      work->flr_no = main->flr_no;
      work->mode3 = 1;
      return;
    case 1: {
      const std::int32_t f = frame_of(work);
      if (f == 55 || f == 58) gkEne01_SePlay(main, 0x2303);
      // Even frames only, so the first blood comes at frame 38.
      if (f >= 37 && f % 2 == 0) gkEne01_StumpBlood(work, main, 1);
      if (at_last_frame(work)) {
        stand_on_waist(work);
        start_one(work, 39, 0);
        // torso_wait counts these 20 down, one a call, and decides on the call after.
        work->ct0 = 20;
        work->mode3 = 2;
      }
      return;
    }
    case 2: torso_wait(work, e); return;
    default: out_of_range(work, "gkEne01_DG05B: mode3 ausserhalb"); return;
  }
}

// Turns to the player, waits for frame 26 and then either dies or begins a grab. The player is a
// local copy: changes reach the game only through player_set. If the player cannot be read, the
// step does not run at all.
void gkEne01_DG06(ORVEK_ENEMY_WORK* work) {
  EN01_EXP0* e = state_record(work, "gkEne01_DG06: exp0");
  if (!e) return;
  const auto get = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_get);
  ORVEK_ENEMY_PLAYER player{};
  if (!get || !get(&player)) {
    report(work, "plp (en01:8918)");
    return;
  }
  const auto set = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_set);
  switch (work->mode3) {
    case 0:
      start_motion(work, 33, 233, 8);
      // Faces the player: a work facing angle a looks along (-sin a, -cos a).
      work->ay = static_cast<std::uint16_t>(orvek::saturate_cast<std::int32_t>(
          static_cast<float>(std::atan2(work->px - player.px, work->pz - player.pz)) * orvek::kRadiansToAngle));
      e->link_ofs[0] = work->px;
      e->link_ofs[1] = 0.0f;
      e->link_ofs[2] = work->pz;
      work->mode3 = 1;
      [[fallthrough]];
    case 1:
      if (frame_of(work) != 26) return;
      // Death lets the player go: the bits 0x10004 that the grab sets are cleared, as is the
      // holding flag.
      if (work->hp < 0) {
        e->flag &= ~kEn01FlagWormBurst;
        set_modes(work, 3, 0, 10, 0);
        copy_modes_to_upper(work);
        if (const auto pad = en01_callback(&ORVEK_EN01_CALLBACKS::game_hook))
          pad(15, 0, 0);
        else
          report(work, "sys->pad_on &= ~0xF (en01:7643)");
        player.flg &= ~0x10004u;
        player.stflg &= ~0x10000u;
        if (set)
          set(&player);
        else
          report(work, "plp->flg/stflg/at_flg (en01:8957)");
        e->flag &= ~kEn01FlagHoldsPlayer;
        return;
      }
      work->flg &= ~0x40u;
      // Whatever was left is cut to exactly 0, which still passes as alive in tests for values
      // below 0.
      work->hp = 0;
      player.mode0 = 4;
      player.mode1 = 0;
      player.mode2 = 1;
      player.mode3 = 4;
      player.flg |= 0x10004u;
      if (set)
        set(&player);
      else
        report(work, "plp->mode0..3 / flg (en01:8966)");
      // The two bits are kEn01FlagFaceToFace (0x4000) and kEn01FlagPlayerGrab (0x20000).
      e->flag |= 0x24000u;
      start_motion(work, 86, 286, 0);
      // Gives body state 5 and sets kEn01FlagHoldsPlayer (0x80).
      e->flag = (e->flag & ~0xAu) | 0x85u;
      set_modes(work, 2, 0, 2, 2);
      copy_modes_to_upper(work);
      work->ct0 = 70;
      return;
    default: out_of_range(work, "gkEne01_DG06: mode3 ausserhalb"); return;
  }
}
