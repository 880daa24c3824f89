// The enemy-01 family's grab states on the enemy's side (see en01_grab.h):
// the dispatcher of mode0 2 and the grabs of the main work and of a torn-off
// upper body.
#include "enemies/en01_grab.h"

#include <cmath>

#include "assets/angles.h"
#include "enemies/en01_body.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_children.h"
#include "enemies/en01_effects.h"
#include "enemies/en01_grab_support.h"
#include "enemies/en01_motion.h"
#include "enemies/en01_subparts.h"

using orvek::NJS_VECTOR;
using namespace en01_grab;
using en01_damage::copy_modes_to_upper;
using en01_damage::set_mode_word;
using en01_damage::set_turn_word;
using en01_damage::start_motion;
using en01_damage::turn_word;
using en01_damage::upper_of;

namespace {

using en01::kInWater;
using en01::kNoRecord;
// Plays the enemy's side of a grab: gkEne01_NGType00 notes in step 0 which way the player looks
// and picks a routine by mode2, and that routine walks mode3 from hold to release or death, led by
// motion frames and ct0. Routines that touch the player work on a local copy read anew on each
// call, and a change counts only after write_player. An exit sets a new mode word, which the main
// work then copies to its upper body so that both halves agree.
constexpr std::uint32_t kWrapped = 0x2000000u;  // flg: the motion wrapped in the last step

// The body sub-state (the wall sweep of the collision phase).
void phase(EN01_EXP0* e, std::uint32_t n) { e->flag = (e->flag & ~kEn01FlagBodyState) | n; }

void splash_sound(ORVEK_ENEMY_WORK* w) {
  if (w->stflg & kInWater) gkEne01_SePlay(w, 0x2304);
}

// Face to face when the player looks back at the enemy.
void face_test(EN01_EXP0* e, const ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER& p) {
  // Adding 0x4000 puts differences of less than 90 degrees either way below 0x8000. A player
  // turned 0x8000 from the enemy gives 0xC000, bit set, face to face; one turned 0x1000 gives
  // 0x5000, bit clear. Unsigned arithmetic lets the difference wrap.
  if ((static_cast<std::uint32_t>(p.ay) - static_cast<std::uint32_t>(w->ay) + 0x4000u) & 0x8000u)
    e->flag |= kEn01FlagFaceToFace;
  else
    e->flag &= ~kEn01FlagFaceToFace;
}

bool face_to_face(const EN01_EXP0* e) { return (e->flag & kEn01FlagFaceToFace) != 0; }

// The enemy turns to look at the player.
void face_player(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER& p) {
  // The vector runs from the player to the enemy because angle 0 looks along -z: an enemy 5 units
  // out on +z gets atan2(0, 5) = 0 and so looks at the player.
  const float radians = static_cast<float>(std::atan2(w->px - p.px, w->pz - p.pz));
  w->ay = s16(orvek::saturate_cast<std::int32_t>(radians * orvek::kRadiansToAngle));
  w->flg &= ~0x40u;
}

// The enemy stands d from the player along angle a, at the player's height.
void snap(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER& p, float d, std::int32_t a) {
  const NJS_VECTOR at{p.px, p.py, p.pz};
  gkEne01_PlaceAt(w, &at, d, a);
}

void still_both(ORVEK_ENEMY_WORK* w) {
  w->mtn_add = 0;
  if (ORVEK_ENEMY_WORK* u = upper_of(w)) u->mtn_add = 0;
}

// Moving again after a grab.
void back_to_moving(ORVEK_ENEMY_WORK* w, EN01_EXP0* e) {
  still_both(w);
  set_mode_word(w, 0x40001);
  e->flag |= kEn01FlagBackToMove;
  e->flag2 |= 0x40u;
  // Comes after the mode word, so that the upper body gets the new one.
  copy_modes_to_upper(w);
}

// One frame of the slide after a wall bump.
void slide(ORVEK_ENEMY_WORK* w, const EN01_EXP0* e) {
  if (w->ct0 <= 0) return;
  // wall_bump sets ct0 to 5, so the body moves five times by a fifth, the whole slide vector, and
  // turns on the last four of those calls. The mask adds a negative step as its 16-bit value: -200
  // as 65336, the same angle one full turn on.
  if (w->ct0 < 5) w->ay = en01_damage::wrap_add(w->ay, static_cast<std::uint32_t>(turn_word(w)) & 0xFFFFu);
  w->px += e->link_ofs[0] / 5.0f;
  w->pz += e->link_ofs[2] / 5.0f;
  w->ct0 = en01_damage::wrap_add(w->ct0, -1);
}

// The end of the slide: moving again without the grab's flag2 mark.
void slide_end(ORVEK_ENEMY_WORK* w, EN01_EXP0* e) {
  still_both(w);
  e->flag &= ~kEn01FlagWallSlide;
  set_mode_word(w, 0x40001);
  e->flag |= kEn01FlagBackToMove;
  copy_modes_to_upper(w);
}

// The wall behind a shaken-off enemy: true when the bump started (the slide
// vector lands in link_ofs, the turn step is a fifth of the turn).
bool wall_bump(ORVEK_ENEMY_WORK* w, EN01_EXP0* e) {
  // The search works on copies; link_ofs and the turn word are written back only on a hit.
  NJS_VECTOR slide_by{e->link_ofs[0], e->link_ofs[1], e->link_ofs[2]};
  std::int32_t turn = turn_word(w);
  if (!gkEne01_HitWallNormal(w, 0x8000, 4.5f, &slide_by, &turn)) return false;
  e->link_ofs[0] = slide_by.x;
  e->link_ofs[1] = slide_by.y;
  e->link_ofs[2] = slide_by.z;
  // Has to match the division by 5 in slide() and in the turn step below.
  w->ct0 = 5;
  set_turn_word(w, turn / 5);
  return true;
}

// The shaken-off enemy against a wall: down the stair behind it, or a bump.
void bump(ORVEK_ENEMY_WORK* w, EN01_EXP0* e, std::uint8_t stair_step, std::uint8_t bump_step) {
  // The caller passes the next step in because gkEne01_NG00 and gkEne01_NG01 number theirs
  // differently: 8 and 5 in the first, 4 and 3 in the second.
  if (gkEne01_StairBehind(w)) {
    start_motion(w, 124, 324, 2);
    w->flg &= ~0x20u;
    phase(e, 0);
    w->mode3 = stair_step;
  } else {
    start_motion(w, 50, 250, 4);
    phase(e, 3);
    w->mode3 = bump_step;
  }
}

// The fall down the stair behind the enemy.
void grab_stair_fall(ORVEK_ENEMY_WORK* w, EN01_EXP0* e) {
  slide(w, e);
  gkEne01_BackDeathStep(w, 0, upper_of(w));
}

// The bite of the personal type; false when the type is outside the table.
bool bite_damage(ORVEK_ENEMY_WORK* w, const EN01_EXP0* e, std::int32_t base, std::int32_t& damage, const char* text) {
  // Only types 0 to 26 reach the table. A bite of 3 costs 13 with base 10 and 8 with base 5; on
  // false, damage is left unchanged.
  if (e->personal_type < 0 || e->personal_type > 26) {
    report(w, text);
    return false;
  }
  damage = base + en01_PersonalType[e->personal_type].bite;
  return true;
}

// The shake-off push of NG00 step 3 and NG01 step 1: the push back and, from
// frame 18 on, the wall test; true when it ended the frame at a wall.
bool shaken_off(ORVEK_ENEMY_WORK* w, EN01_EXP0* e, bool loose_cap, std::uint8_t stair_step, std::uint8_t bump_step) {
  const std::int32_t f = frame(w);
  // The push covers frames 18 to 30 and comes before the wall test, which runs from frame 18 to
  // the end of the motion and so sees the pushed position.
  if (f >= 18 && f <= 30) gkEne01_BackSlide(w);
  if (loose_cap && f == 20) {
    e->flag |= kEn01FlagPushesFirm;
    gkEne01_FlyingCap(w, 4);
  }
  if (f < 18) return false;
  if (!wall_bump(w, e)) return false;
  // After a wall gkEne01_NG00 does not pass through ng00_recover, which otherwise clears this
  // flag, so it is cleared here. Bit 0x40, taken away by face_player, is set again too.
  if (loose_cap) {
    e->flag &= ~kEn01FlagPushesFirm;
    w->flg |= 0x40u;
  }
  bump(w, e, stair_step, bump_step);
  return true;
}

void ng00_hold(ORVEK_ENEMY_WORK* w, EN01_EXP0* e, ORVEK_ENEMY_PLAYER& p) {
  w->mtn_add = 0x10000;
  // Ids 1 and 3 use motion 120, the others 8; the upper body's motion number is 200 higher in both
  // cases.
  const std::int32_t m = p.ply_id == 1 || p.ply_id == 3 ? 120 : 8;
  start_motion(w, m, m + 200, 0);
  // Has to come before snap(), which places the enemy by the new ay.
  face_player(w, p);
  phase(e, 5);
  e->flag &= ~kEn01FlagGrabReset;
  set_player_modes(p, 4);
  write_player(w, p, "plp->mode0..3 (en01:6794)");
  w->flg2 |= 0x1u;
  if (face_to_face(e))
    snap(w, p, -6.442887f, en01_damage::wrap_add(w->ay, 0x8000));
  else
    snap(w, p, 6.290813f, w->ay);
  // Negative hit points mark death in these states, so the hold starts from 0 at least.
  if (w->hp < 0) w->hp = 0;
  e->flag |= kEn01FlagPlayerGrab;
  w->mode3 = 1;
}

void ng00_struggle(ORVEK_ENEMY_WORK* w, EN01_EXP0* e, ORVEK_ENEMY_PLAYER& p) {
  const std::int32_t f = frame(w);
  // Two bites in one pass of the motion. Health may go below zero, which marks the player as dead:
  // 12 left and 13 damage gives -1, while exactly 0 still lives.
  if (f == 25 || f == 60) {
    std::int32_t damage = 0;
    if (!bite_damage(w, e, 10, damage, "en01_PersonalType[personal_type] ausserhalb (en01:6836)")) return;
    p.hp = en01_damage::wrap_add(p.hp, -std::int64_t{damage});
    if (p.hp < 0) p.stflg |= 0x40000u;
    write_player(w, p, "plp->hp/stflg (en01:6836)");
  }
  std::int32_t value = 0;
  if (!lever(w, value)) return;
  // Each call takes one plus the lever value: from 60 the struggle lasts 60 calls at value 0 and
  // 20 at value 2, unless the motion wraps first. Without a lever reading the count stands still.
  w->ct0 = en01_damage::wrap_add(w->ct0, -(std::int64_t{1} + value));
  if (w->ct0 >= 1 && !(w->flg & kWrapped)) return;
  // The outcome is settled only here, so a player bitten to death stays in the hold until the
  // count or the motion ends.
  if (p.hp < 0) {
    start_motion(w, 34, 234, 0);
    phase(e, 5);
    w->mode3 = 6;
    p.mode0 = 6;
    p.mode3 = 6;
    write_player(w, p, "plp->mode0/mode3 (en01:6861)");
  } else {
    start_motion(w, 7, 207, 5);
    w->flg |= 0x40000u;
    w->mode3 = 3;
    p.mode3 = 2;
    p.wk1 = 0;
    write_player(w, p, "plp->mode3 = 2 (en01:6875)");
    phase(e, 6);
    w->flg2 &= ~0x1u;
    w->ct0 = 0;
  }
  w->flg |= 0x20u;
}

void ng00_recover(ORVEK_ENEMY_WORK* w, EN01_EXP0* e) {
  const std::int32_t f = frame(w);
  if (f == 19) splash_sound(w);
  // Ends what shaken_off set on the frame the cap flew.
  if (f == 10) e->flag &= ~kEn01FlagPushesFirm;
  if (!last_frame(w)) return;
  w->flg2 &= ~0x1u;
  phase(e, 6);
  back_to_moving(w, e);
}

void ng00_player_died(ORVEK_ENEMY_WORK* w, EN01_EXP0* e) {
  if (frame(w) == 15) splash_sound(w);
  if (!(w->flg & kWrapped)) return;
  NJS_VECTOR at{};
  // Takes over joint 0's place before motion 111 starts, so that the enemy goes on from where the
  // last motion carried the body. If the lookup fails, it stays where it is.
  if (gkEne01_GetJointPos(w, 0, &at)) {
    w->px = at.x;
    w->pz = at.z;
  }
  e->flag &= ~kEn01FlagPlayerLinked;
  start_motion(w, 111, 311, 0);
  phase(e, 0);
  w->mode3 = 7;
}

// The head child of the main work flies off the neck.
void launch_head(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_WORK* main, EN01_EXP0* me) {
  ORVEK_ENEMY_WORK* head = me->head;
  if (!head) return;
  auto* record = static_cast<EN01_SUBPART*>(head->exp0);
  // A head child's exp0 holds an EN01_SUBPART, not the EN01_EXP0 record of a body, hence the
  // direct cast.
  if (!record) {
    report(w, "sepw->exp0 NULL (en01b:328)");
    return;
  }
  record->obj_work = main;
  record->obj_no = 11;
  record->ow_work = main;
  record->ow_no = 11;
  // Half a turn from the torso's facing, not from the main work's.
  head->ay = en01_damage::wrap_add(w->ay, -0x8000);
  head->mode0 = 3;
}

}  // namespace

namespace en01_grab {

bool motion_base(std::int32_t ply_id, std::int32_t& base) {
  if (ply_id < 0 || ply_id > 3) return false;
  base = En01_PlyMtn_OffsetTbl[ply_id];
  return true;
}

}  // namespace en01_grab

// Ids 1 and 3 share a base, just as they share motion 120 in ng00_hold.
const std::int32_t En01_PlyMtn_OffsetTbl[4] = {400, 425, 450, 425};

const float En01_PlyLinkOfs00[8][3] = {
    {0.0f, 0.0f, -6.326351f},      {0.0f, 0.0f, -6.326351f}, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, -6.019392f},
    {0.167357f, 0.0f, -5.755663f}, {0.0f, 0.0f, -5.921403f}, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, -6.019392f},
};
const float En01_PlyLinkOfs00B[8][3] = {
    {0.469302f, 0.0f, -5.826981f}, {0.469231f, 0.0f, -5.499186f}, {0.2f, 0.0f, -4.5f}, {0.4f, 0.0f, -5.2f},
    {0.469302f, 0.0f, -5.0f},      {0.469231f, 0.0f, -4.9f},      {0.2f, 0.0f, -4.5f}, {0.4f, 0.0f, -5.2f},
};
const float En01_PlyLinkOfs01[8][3] = {
    {0.0f, 0.0f, -8.0f}, {0.0f, 0.0f, -8.844476f}, {0.0f, 0.0f, -8.0f}, {0.0f, 0.0f, -8.844476f},
    {0.0f, 0.0f, -8.0f}, {0.0f, 0.0f, -8.844476f}, {0.0f, 0.0f, -8.0f}, {0.0f, 0.0f, -8.844476f},
};

void gkEne01_NGType00(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, kNoRecord);
    return;
  }
  e->flag &= ~kEn01FlagMoving;
  e->flag2 &= ~kEn01Flag2Running;
  if (work->type >= 16) {
    report(work, "gkEne01_NageTypeW[type]");
    return;
  }
  const bool upper = (e->flag & kEn01FlagUpperBody) != 0;
  // Taken once, before ng00_hold turns the enemy towards the player; a later test would compare
  // with the new facing. When the read fails, the step stays 0 and is tried again.
  if (work->mode3 == 0) {
    ORVEK_ENEMY_PLAYER p{};
    if (!read_player(work, p)) {
      report(work, upper ? "plp->ay (en01b:233)" : "plp->ay (en01:6739)");
      return;
    }
    face_test(e, work, p);
  }
  if (upper) {
    // The torso has a routine for mode2 3 only; 0 to 2 do nothing and are not reported.
    if (work->mode2 == 3)
      gkEne01_NG03B(work);
    else if (work->mode2 > 2)
      report(work, "gkEne01_NageMode2B[mode2]");
    return;
  }
  switch (work->mode2) {
    case 0: gkEne01_NG00(work); return;
    case 1: gkEne01_NG01(work); return;
    case 2: gkEne01_NG02(work); return;
    case 3: report(work, "gkEne01_NageMode2W[3] == NULL (en01:2303)"); return;
    default: report(work, "gkEne01_NageMode2W[mode2]"); return;
  }
}

void gkEne01_NG00(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_NG00: exp0");
    return;
  }
  ORVEK_ENEMY_PLAYER p{};
  if (!read_player(work, p)) {
    report(work, "plp (en01:6762)");
    return;
  }
  switch (work->mode3) {
    case 0:
      ng00_hold(work, e, p);
      [[fallthrough]];
    case 1:
      // Frame 20 ends the hold and gives the struggle its 60 counts.
      if (frame(work) == 20) {
        work->ct0 = 60;
        work->mode3 = 2;
      }
      return;
    case 2: ng00_struggle(work, e, p); return;
    case 3:
      // True means the motion and the step were just replaced, so the last-frame test must not
      // follow.
      if (shaken_off(work, e, true, 8, 5)) return;
      if (!last_frame(work)) return;
      start_motion(work, 12, 212, 0, 7);
      work->flg |= 0x40040u;
      phase(e, 6);
      work->mode3 = 4;
      return;
    case 4: ng00_recover(work, e); return;
    case 5:
      slide(work, e);
      if (last_frame(work)) slide_end(work, e);
      return;
    case 6: ng00_player_died(work, e); return;
    case 7: return;
    case 8: grab_stair_fall(work, e); return;
    case 9:
      if (last_frame(work)) back_to_moving(work, e);
      return;
    default: report(work, "gkEne01_NG00: mode3 ausserhalb (en01:6765)"); return;
  }
}

void gkEne01_NG01(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_NG01: exp0");
    return;
  }
  // Begins straight at the shake-off: this routine neither reads nor writes the player, has no
  // bite and lets no cap fly.
  switch (work->mode3) {
    case 0:
      start_motion(work, 7, 207, 5, 16);
      work->flg |= 0x40000u;
      phase(e, 6);
      work->mode3 = 1;
      work->ct0 = 0;
      [[fallthrough]];
    case 1:
      if (frame(work) < 18) return;
      if (shaken_off(work, e, false, 4, 3)) return;
      if (!last_frame(work)) return;
      start_motion(work, 12, 212, 0, 7);
      work->flg |= 0x40000u;
      phase(e, 6);
      work->mode3 = 2;
      return;
    case 2:
      if (frame(work) == 20) splash_sound(work);
      if (!last_frame(work)) return;
      phase(e, 6);
      back_to_moving(work, e);
      return;
    case 3:
      slide(work, e);
      if (last_frame(work)) slide_end(work, e);
      return;
    case 4: grab_stair_fall(work, e); return;
    default: report(work, "gkEne01_NG01: mode3 ausserhalb (en01:7132)"); return;
  }
}

void gkEne01_NG02(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_NG02: exp0");
    return;
  }
  ORVEK_ENEMY_PLAYER p{};
  if (!read_player(work, p)) {
    report(work, "plp (en01:7334)");
    return;
  }
  switch (work->mode3) {
    case 0: {
      // Coming from motion 15 the grab motion is started with 0, otherwise with 10.
      const std::int32_t from = work->mtn_no == 15 ? 0 : 10;
      start_motion(work, 9, 209, 10, from);
      work->flg &= ~0x40u;
      work->flg2 |= 0x1u;
      set_player_modes(p, 0x10004);
      write_player(work, p, "plp->mode0..3 (en01:7360)");
      e->flag |= kEn01FlagPlayerGrab;
      if (face_to_face(e))
        snap(work, p, -8.0f, en01_damage::wrap_add(work->ay, 0x8000));
      else
        snap(work, p, 8.844476f, work->ay);
      work->mode3 = 1;
      [[fallthrough]];
    }
    case 1:
      if (frame(work) == 10) {
        work->ct0 = 80;
        work->mode3 = 2;
      }
      return;
    case 2: {
      if (frame(work) == 27) {
        std::int32_t damage = 0;
        if (!bite_damage(work, e, 5, damage, "en01_PersonalType[personal_type] ausserhalb (en01:7397)")) return;
        // Held at zero, so unlike in ng00_struggle this bite never makes the player's health
        // negative: 6 left and 8 damage gives 0. The wider type keeps the subtraction from
        // overflowing.
        const std::int64_t left = std::int64_t{p.hp} - damage;
        p.hp = left < 0 ? 0 : static_cast<std::int32_t>(left);
        write_player(work, p, "plp->hp (en01:7397)");
      }
      if (!(work->flg & kWrapped) && work->ct0 >= 1) return;
      // The player's id picks the release motion, and step 3 tells by that motion how the head is
      // lost.
      const std::int32_t m = p.ply_id == 0 ? 36 : 35;
      start_motion(work, m, m + 200, 5);
      work->flg |= 0x40000u;
      p.mode3 = 2;
      p.wk1 = 5;
      write_player(work, p, "plp->mode3 = 2 (en01:7428)");
      work->mode3 = 3;
      work->ct0 = 0;
      return;
    }
    case 3: {
      const std::int32_t f = frame(work);
      // Motion 36 bleeds at frame 24 and cuts at 25; motion 35 throws flesh at 33, cuts at 34 and
      // bleeds at 35.
      if (work->mtn_no == 36) {
        if (f == 24) gkEne01_SetNeckBlood(work, 0);
        if (f == 25) {
          gkEne01_CutHead(work);
          gkEne01_SePlay(work, 0x130D);
          work->flg &= ~0x20u;
          // Set with the cut, before the motion ends, so the enemy already counts as dead while
          // the rest of it plays.
          work->hp = -1;
        }
      } else if (work->mtn_no == 35) {
        if (f == 33) {
          work->dvx = work->dvy = work->dvz = 0.0f;
          gkEne01_NeckFlesh(work);
        }
        if (f == 34) {
          gkEne01_CutHead(work);
          gkEne01_SePlay(work, 0x1305);
          work->flg &= ~0x20u;
          work->hp = -1;
        }
        if (f == 35) gkEne01_SetNeckBlood(work, 0);
      }
      if (!last_frame(work)) return;
      still_both(work);
      e->flag &= ~0x800Fu;
      set_mode_word(work, 0x204);
      copy_modes_to_upper(work);
      return;
    }
    default: report(work, "gkEne01_NG02: mode3 ausserhalb (en01:7336)"); return;
  }
}

void gkEne01_NG03B(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_NG03B: exp0");
    return;
  }
  // The torso holds the player, but the head, its blood and its sounds belong to the main work.
  ORVEK_ENEMY_WORK* main = work->lkwkp;
  if (!main) {
    report(work, "gkEne01_NG03B: lkwkp == NULL (en01b:253)");
    return;
  }
  ORVEK_ENEMY_PLAYER p{};
  if (!read_player(work, p)) {
    report(work, "plp (en01b:254)");
    return;
  }
  switch (work->mode3) {
    case 0:
      en01_damage::start_one(work, 43, 10, 10);
      face_player(work, p);
      set_player_modes(p, 0x10004);
      write_player(work, p, "plp->mode0..3 (en01b:267)");
      e->flag |= kEn01FlagPlayerGrab;
      work->mode3 = 1;
      [[fallthrough]];
    case 1:
      if (frame(work) == 10) {
        work->ct0 = 80;
        work->mode3 = 2;
      }
      return;
    case 2: {
      std::int32_t value = 0;
      if (!lever(work, value)) return;
      work->ct0 = en01_damage::wrap_add(work->ct0, -(std::int64_t{1} + value));
      // Ends below zero, not at zero as in gkEne01_NG00: 80 counts last 81 calls at lever value 0
      // and 21 at value 3.
      if (!(work->flg & kWrapped) && work->ct0 >= 0) return;
      en01_damage::start_one(work, p.ply_id == 0 ? 6 : 5, 5);
      p.mode3 = 2;
      write_player(work, p, "plp->mode3 = 2 (en01b:304)");
      work->mode3 = 3;
      work->ct0 = 0;
      return;
    }
    case 3: {
      const std::int32_t f = frame(work);
      if (work->mtn_no == 6) {
        if (f == 24) gkEne01_SetNeckBlood(main, 0);
        if (f == 25) {
          gkEne01_CutHead(main);
          EN01_EXP0* me = gkEne01_GetExp0(main);
          if (!me) {
            report(work, "gkEne01_NG03B: lkwkp->exp0 (en01b:324)");
            return;
          }
          // Only motion 6 sends the head off whole, and the main work's record is needed to find
          // the head child. Motion 5 throws flesh from the neck instead.
          launch_head(work, main, me);
          gkEne01_SePlay(main, 0x130D);
        }
      } else if (work->mtn_no == 5) {
        if (f == 33) {
          main->dvx = main->dvy = main->dvz = 0.0f;
          gkEne01_NeckFlesh(main);
        }
        if (f == 34) {
          gkEne01_CutHead(main);
          gkEne01_SePlay(main, 0x1305);
        }
        if (f == 35) gkEne01_SetNeckBlood(main, 0);
      }
      if (!last_frame(work)) return;
      work->mtn_add = 0;
      e->flag &= ~kEn01FlagHoldsPlayer;
      // Marks the torso itself as dead; the main work's hit points are not written here.
      work->hp = -1;
      set_mode_word(work, 0x20004);
      return;
    }
    default: report(work, "gkEne01_NG03B: mode3 ausserhalb (en01b:255)"); return;
  }
}

void gkEne01_CutHead(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_CutHead: exp0");
    return;
  }
  // Only marks the head as lost. Blood, flesh and sound are up to the callers, which start them at
  // set motion frames.
  e->head_dam = -1;
}
