// Family 03 holding the player: the two grabs (their holds, bites, escapes
// and kills), the placing of the body beside the held player, and the
// leader's control of the player's own motions from the crawler's library.
#include "enemies/en03_support.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_sound.h"

namespace en03 {
namespace {

// The grab's target offsets in the grab frame: type 0 by 2k + (mode2 & 1),
// type 1 by 8 + 2k + (mode2 - 2), k the player's character kind.
constexpr float kTrgPos[16][3] = {
    {0, -2.618f, -6.7192f},  {0, -2.6154f, -6.688f},  {0, -2.618f, -6.7192f},  {0, -2.6154f, -6.688f},
    {0, -2.618f, -6.7192f},  {0, -2.6154f, -6.688f},  {0, -2.618f, -6.7192f},  {0, -2.6154f, -6.688f},
    {0.0637f, -0.0903f, -12.6509f}, {0.0637f, -0.0903f, -11.6141f}, {0.0637f, -0.0903f, -13.1509f},
    {0.0637f, -0.0903f, -12.1141f}, {0.0637f, -0.0903f, -12.6509f}, {0.0637f, -0.0903f, -11.6141f},
    {0.0637f, -0.0903f, -13.1509f}, {0.0637f, -0.0903f, -12.1141f}};

// Bits of the player's flg: player_motion's callers in the leader's control clear bit 18 first,
// and the throw, escape and death steps set bit 16 with it.
constexpr std::uint32_t kBit16 = 0x10000u, kBit18 = 0x40000u;

// Turns a grab-frame offset into world axes by the direction start_grab stored in dir_ay, not by
// the body's own ay, which is still easing during the first ticks of a hold.
NJS_VECTOR turned_offset(ORVEK_ENEMY_WORK* w, const float* off) {
  return orvek_enemy_turned_y(NJS_VECTOR{off[0], off[1], off[2]}, family_work::dir_ay(*w));
}

void vibrate(ORVEK_ENEMY_WORK* w, std::int32_t code, std::int32_t value) {
  if (const auto v = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration))
    v(code, value);
  else
    report(w, "StartVibrationEx (en03)");
}

// Binds the player's motions to the library of w, or with on = 0 gives the player its own back.
// Without the module routine the step is reported and false comes back; the callers here carry on
// regardless.
bool link_motions(ORVEK_ENEMY_WORK* w, std::int32_t on) {
  const auto link = module_slot<MotionLink>(3);
  if (!link) {
    report(w, on ? "plp->mnwP = epw->mnwP (en03)" : "plp->mnwP = plp->mnwPb (en03)");
    return false;
  }
  link(w, on);
  return true;
}

// The bite's blood at the crawler's mouth on the player's joint 4, and the
// vibration.
void bite_marks(ORVEK_ENEMY_WORK* w, std::int32_t kind) {
  const auto joint = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  if (!joint || !joint(w, 35, m)) {
    report(w, "mlwP->owP[n].mtx (en03)");
    return;
  }
  // Elements 12 to 14 are the translation of the joint's matrix, so this is the joint's position.
  // When the matrix cannot be read, the blood and the vibration are both left out.
  const NJS_VECTOR mouth{m[12], m[13], m[14]};
  gkEne_SetBloodEffectBurst(ORVEK_ENEMY_REF{w, 1, 0}, kind, 4, &mouth, 0);
  vibrate(w, 1, 9);
}

// A bite: the push, the hit points, the write, the blood.
void bite(ORVEK_ENEMY_WORK* w, Player& p) {
  const bool t1 = (w->type & 1) != 0;
  // ct1 holds the struggle input gathered since the grab began. In a type 1 grab a total above 30
  // softens the bite from 12 points to 5; in type 0 struggling shortens the hold instead.
  const bool weak = t1 && w->ct1 > 30;
  gkEne03_SetPlayerPush(w, -sin_a(w->ay), t1 ? -0.5f : -1.0f, -cos_a(w->ay));
  p.hp = wrap_add(p.hp, weak ? -5 : -12);
  // Death needs hit points below zero, exactly 0 still lives: 24 points survive two full bites
  // (12, then 0) and the third makes -12. The grab states test the same sign later to choose
  // between kill and release.
  if (p.hp < 0) p.stflg |= 0x40000u;
  write_player(w, p);
  bite_marks(w, weak ? 5 : 4);
}

// The kill's blows: a push down, the write, the blood.
void kill_blow(ORVEK_ENEMY_WORK* w, Player& p) {
  gkEne03_SetPlayerPush(w, sin_a(w->ay), -2.0f, cos_a(w->ay));
  write_player(w, p);
  bite_marks(w, 4);
}

// Places the crawler beside the held player.
void place(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, const Player& p) {
  const float* off = gkEne03_GrabOffset(w, p);
  if (!off) return;
  const NJS_VECTOR t = turned_offset(w, off);
  // The offset points from the crawler to the player, so subtracting it from the player's position
  // gives the spot where the body must stand.
  family_work::set_tgt(*w, 0, p.px - t.x);
  family_work::set_tgt(*w, 2, p.pz - t.z);
  const float tx = family_work::tgt(*w, 0), tz = family_work::tgt(*w, 2);
  if (w->ct2 >= 1) {
    // Dividing the remaining way by the remaining ticks gives equal steps while the target rests.
    // With ct2 = 6 and 12 units to go, the body moves 12/6 = 2, then 10/5 = 2, and the last step
    // with ct2 = 1 lands on the target. Afterwards the body simply sticks to it.
    const float k = 1.0f / static_cast<float>(w->ct2);
    w->px += (tx - w->px) * k;
    w->pz += (tz - w->pz) * k;
    w->ay = heading(e);
    // The difference is wrapped to 16 bits so the turn takes the short way round, and is shared
    // over the remaining ticks like the position. It must be divided before ct2 is counted down,
    // which keeps the divisor at 1 or more.
    orvek::matrix_rotate_y(e.matrix, s16(std::int64_t{family_work::dir_ay(*w)} - w->ay) / w->ct2);
    --w->ct2;
  } else {
    w->px = tx;
    w->pz = tz;
  }
}

// The player moved to the crawler plus the turned offset (the kills).
void hold_player_at_body(ORVEK_ENEMY_WORK* w, Player& p) {
  // The reverse of place: in a kill the body stays where it is and the player is moved to it. The
  // record is written even when no offset is found, so other changes already made to p are kept.
  const float* off = gkEne03_GrabOffset(w, p);
  if (off) {
    const NJS_VECTOR t = turned_offset(w, off);
    p.px = w->px + t.x;
    p.pz = w->pz + t.z;
  }
  write_player(w, p);
}

// Step 0 of both grabs; false after a report.
bool start_grab(ORVEK_ENEMY_WORK* w) {
  Player p{};
  // Nothing has been changed yet when this read fails, and mode3 stays 0, so the grab starts over
  // on the next tick.
  if (!read_player(w, p)) return false;
  const bool t1 = (w->type & 1) != 0;
  const std::int32_t dir = gkEne_GetVectorAngle(w->px - p.px, w->pz - p.pz);
  family_work::dir_ay(*w) = dir;
  if (ORVEK_EN03_GROUP* g = group(w)) g->flags |= kEn03GroupHeld;
  // The leader plays the held player's motions from this crawler's library:
  // the leader is a bare work without one of its own.
  if (ORVEK_EN03_EXP* e = ext(w); e && e->leader) e->leader->exp2 = w;
  p.flg |= 0x10004u;
  p.stflg |= 0x10000u;
  p.mode0 = 4;
  p.mode3 = 0;
  // dir is the angle from the player to the crawler. If the player is turned more than a quarter
  // turn from it, the back variant (0 or 2) is taken and wk2 aims the player away from the
  // crawler, so the player never has to turn further than about a quarter. With ay = 0 and dir =
  // 30000 the goal is -2768, a turn of 2768 and not of 30000.
  if (std::abs(s16(std::int64_t{dir} - p.ay)) > 16383) {
    p.mode2 = t1 ? 2 : 0;
    p.wk2 = s16(dir - 32768);
  } else {
    p.mode2 = t1 ? 3 : 1;
    p.wk2 = dir;
  }
  write_player(w, p);
  w->flg2 |= 0x1;
  // The bits 0x60 are put back by the last state of each grab, just before end_grab.
  w->flg = (w->flg & ~(0x60u | kCentreY)) | kRootCentre;
  choose_motion(w, t1 ? 44 : 8);
  // One whole frame per tick. The bites of the type 1 grab compare frm_no with exact frame values
  // and would be missed with a fractional step.
  w->mtn_add = 0x10000;
  // ct0 is the length of the hold, ct1 the struggle total, and ct2 the six ticks place takes to
  // bring the body to the player.
  w->ct0 = gkEne03_FrameNum(w, w->mtn_no);
  w->ct1 = 0;
  w->ct2 = 6;
  if (t1) w->stflg |= 0x8u;
  w->mode3 = 1;
  return true;
}

// The end of a grab: the body where its root part stands, back to walking.
void end_grab(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, std::int32_t cooldown) {
  NJS_VECTOR root{};
  // The motion may have carried the root part away from the work's position, so the work is moved
  // there before normal movement resumes. If the part cannot be read, the position stays.
  if (gkEne03_GetPartsPos(w, e.matrix, kRootList, &root)) w->px = root.x, w->pz = root.z;
  w->flg2 &= ~0x1u;
  w->wall_r = 6.0f;
  // The cooldown is added to what is left in the group's record, so it holds back every crawler of
  // the room and not just this one.
  if (ORVEK_EN03_GROUP* g = group(w)) g->grab_wait = wrap_add(g->grab_wait, cooldown);
  end_state(w, 1, true);
}

// Runs each tick of the kill. Frame 0 is skipped forward to frame 31, also whenever the motion
// comes round again, so the blows at frames 32 and 51 repeat.
void ng00_kill(ORVEK_ENEMY_WORK* w, Player& p) {
  if (w->frm_no == 0) {
    p.flg |= 0x2u;
    w->frm_no = 31 * 65536;
    write_player(w, p);
  }
  const std::int32_t f = whole_frame(w);
  if (f == 32 || f == 51) kill_blow(w, p);
  ease_ar(w);
  hold_player_at_body(w, p);
}

void ng01_kill(ORVEK_ENEMY_WORK* w, Player& p) {
  if (w->frm_no == 0) w->frm_no = 171 * 65536;
  if (w->frm_no == 60 * 65536) {
    p.flg |= 0x2u;
    write_player(w, p);
  }
  // The fraction is dropped before the blow frames are compared, as frm_no keeps the frame in its
  // upper 16 bits.
  const std::int32_t f = whole_frame(w);
  if (f == 183 || f == 194 || f == 210) kill_blow(w, p);
  ease_ar(w);
  hold_player_at_body(w, p);
}

// The crawler whose library the leader plays the held player's motions from.
ORVEK_ENEMY_WORK* holder_of(ORVEK_ENEMY_WORK* leader) {
  auto* holder = static_cast<ORVEK_ENEMY_WORK*>(leader->exp2);
  return holder ? holder : leader;
}

// The frame count of a held player's motion: from the holder's library,
// where the motion lives, else through the player's own count.
std::int32_t held_frames(ORVEK_ENEMY_WORK* leader, std::int32_t motion) {
  ORVEK_ENEMY_WORK* holder = holder_of(leader);
  // A leader without a named holder gets itself back from holder_of, and then there is no crawler
  // library to ask. A count of 0 from the holder also falls through to the player's own count.
  if (holder != leader)
    if (const auto frames = orvek_work_service(holder, &ORVEK_ENEMY_SERVICES::motion_frames))
      if (const std::int32_t n = frames(holder, motion); n > 0) return n;
  return gkEne03_PlayerFrameNum(leader, motion, 1);
}

// Undoes what start_grab and player_motion set on the player and returns it to mode0 1. It changes
// only the local record; the write at the end of gkEne03_PlayerControl makes it take effect.
void release_player(ORVEK_ENEMY_WORK* w, Player& p) {
  link_motions(holder_of(w), 0);
  family_work::flg2(p) &= ~0x1u;
  p.hold_word = 0;
  p.stflg &= ~0x10000u;
  p.flg = (p.flg & ~0x10004u) | 0x8u;
  p.link_flag = 0;
  p.link_work = nullptr;
  p.mode0 = 1;
  p.mode1 = p.mode2 = p.mode3 = 0;
}

// Starts one of the held player's motions from the crawler's library.
void player_motion(ORVEK_ENEMY_WORK* w, Player& p, std::int32_t motion, bool blend) {
  // The leader may be passed here, but the link has to name the crawler holding the player,
  // because the motion number counts in that crawler's library.
  ORVEK_ENEMY_WORK* holder = holder_of(w);
  link_motions(holder, 1);
  p.link_flag = 1;
  p.link_no = 3;
  p.link_work = holder;
  p.mtn_no = motion;
  p.frm_no = 0;
  if (blend) {
    // Half of 0x10000, used with a count of 3. Without blend, mtn_add also keeps its earlier
    // value.
    p.hokan_rate = 0x8000;
    p.hokan_count = 3;
    p.mtn_add = 0x10000;
  }
}

// The player's head pushed out of walls through its joint 5; false when
// the tick ends without a write.
bool head_out_of_walls(ORVEK_ENEMY_WORK* w, Player& p) {
  const auto node = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  float m[16];
  if (!node || !node(5, m)) {
    report(w, "plp->mlwP->owP[5].mtx (en03)");
    return false;
  }
  const auto walls = module_slot<PlayerWalls>(7);
  if (!walls) {
    report(w, "gkCheckWall(plp) (en03.c:7011)");
    return true;
  }
  // The head's distance from the player's origin is kept, so whatever the walls do to the head is
  // done to the whole player. With px = 10 and the head at 12, a push to 11.5 leaves px at 9.5.
  const float dx = m[12] - p.px, dz = m[14] - p.pz;
  NJS_VECTOR head{m[12], p.py, m[14]};
  walls(&head, p.reach[0] + 1.0f, p.reach[1] + 1.0f);
  p.px = head.x - dx;
  p.pz = head.z - dz;
  return true;
}

}  // namespace
}  // namespace en03

const float* gkEne03_GrabOffset(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER& p) {
  using namespace en03;
  const std::int32_t k = p.ply_id;
  // Type 0 needs only the low bit of mode2, so the hold variants 0 and 1 and their escapes 4 and 5
  // share offsets. Type 1 accepts just 2 and 3; other values would index outside its half of the
  // table.
  const std::int32_t side = (w->type & 1) ? static_cast<std::int32_t>(p.mode2) - 2 : (p.mode2 & 1);
  if (k < 0 || k > 3 || side < 0 || side > 1) {
    report(w, "gkEne03_NG00/NG01: trg_pos[...] hinter der Tabelle (Original liest fremden Speicher)");
    return nullptr;
  }
  // For example type 1, character kind 1 and mode2 3 give 8 + 2 + 1 = 11, the entry with z
  // -12.1141.
  return kTrgPos[((w->type & 1) ? 8 : 0) + 2 * k + side];
}

void gkEne03_SetPlayerPush(ORVEK_ENEMY_WORK* w, float x, float y, float z) {
  using namespace en03;
  const auto push = module_slot<PlayerPush>(8);
  if (!push) {
    report(w, "plp->dvx/dvy/dvz ohne Spielerbesitzer (en03)");
    return;
  }
  const NJS_VECTOR v{x, y, z};
  push(&v);
}

std::int32_t gkEne03_PlayerFrameNum(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t enemy) {
  using namespace en03;
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frame_count);
  const std::int32_t n = frames ? frames(motion, enemy) : 0;
  // A count of 0 is treated as a failed lookup and is still returned, so callers must cope with
  // it.
  if (n == 0) report(w, "plp->mnwP[mtn_no].frm_num (en03)");
  return n;
}

void gkEne03_Nage(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  // mode2 picks the grab here, while start_grab, bite and the offset table go by bit 0 of type.
  // The two have to agree when the grab is begun.
  if (w->mode2 == 0)
    gkEne03_NG00(w);
  else if (w->mode2 == 1)
    gkEne03_NG01(w);
  else
    report(w, "gkEne03_NageMode2[mode2]");
}

void gkEne03_NG00(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  if (!e) return;
  if (w->mode3 == 0) {
    start_grab(w);
    return;
  }
  Player p{};
  if (!read_player(w, p)) return;
  switch (w->mode3) {
    case 1: {
      w->ct1 = wrap_add(w->ct1, gkEne_GetStruggleInput(w));
      // The hold ends when its frames are used up or the struggle total passes 30. ct1 is not
      // cleared, so effort spent here also counts towards the escape in the biting state.
      const bool out = w->ct0 <= 0 || w->ct1 > 30;
      w->ct0 = wrap_add(w->ct0, -1);
      if (out) {
        choose_motion(w, 9, 0);
        w->mtn_add = 0x10000;
        w->ct0 = 0;
        w->mode3 = 2;
      }
      place(w, *e, p);
      return;
    }
    case 2: {
      w->ct1 = wrap_add(w->ct1, gkEne_GetStruggleInput(w));
      // Outcomes are decided only at frame 0 of the motion, so a bite is played to its end before
      // the player dies or gets free.
      if (w->frm_no == 0) {
        if (p.hp < 0) {
          p.mode0 = 6;
          p.mode3 = 0;
          p.mode2 = p.mode2 != 0 ? 1 : 0;
          write_player(w, p);
          choose_motion(w, 25, 0);
          w->mode3 = 4;
          ng00_kill(w, p);
          return;
        }
        const std::int32_t old = w->ct0;
        w->ct0 = wrap_add(w->ct0, 1);
        // ct0 now counts passes through frame 0. The old values run 0, 1, 2, so the third pass
        // ends the grab without any struggling.
        if (old == 2 || w->ct1 > 30) {
          // mode3 goes back to 0 so that the leader's control starts the escape motion, and 4 or 5
          // keeps the side the player was grabbed from.
          p.mode3 = 0;
          p.mode2 = p.mode2 == 1 ? 5 : 4;
          write_player(w, p);
          choose_motion(w, 10, 0);
          w->ct0 = gkEne03_FrameNum(w, 10) - 1;
          w->mode3 = 3;
          return;
        }
      }
      if (whole_frame(w) == 19 && w->mtn_no == 9) bite(w, p);
      place(w, *e, p);
      return;
    }
    case 3: {
      if (const float* off = gkEne03_GrabOffset(w, p)) {
        const NJS_VECTOR t = orvek_enemy_turned_y(NJS_VECTOR{off[0], off[1], off[2]}, family_work::dir_ay(*w));
        w->px = p.px - t.x;
        w->pz = p.pz - t.z;
      }
      ease_ar(w);
      // Until the release motion has run out, the body is kept at its offset from the player on
      // every tick.
      if (!count_down(w)) return;
      w->flg |= 0x60u;
      choose_motion(w, 0, 0);
      end_grab(w, *e, 30);
      return;
    }
    case 4: ng00_kill(w, p); return;
    default: report(w, "gkEne03_NG00: mode3 ausserhalb"); return;
  }
}

void gkEne03_NG01(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  if (!e) return;
  if (w->mode3 == 0) {
    start_grab(w);
    return;
  }
  Player p{};
  if (!read_player(w, p)) return;
  switch (w->mode3) {
    case 1: {
      w->ct1 = wrap_add(w->ct1, gkEne_GetStruggleInput(w));
      if (count_down(w)) {
        w->stflg &= ~0x8u;
        // The outcome waits for the end of the hold motion, even if an earlier bite took the hit
        // points below zero. Three full bites cost 36 points, three softened ones 15.
        if (p.hp >= 0) {
          choose_motion(w, 46, 0);
          w->ct0 = gkEne03_FrameNum(w, 46) - 1;
          w->mode3 = 2;
        } else {
          p.mode0 = 6;
          p.mode3 = 0;
          p.mode2 = p.mode2 == 3 ? 3 : 2;
          write_player(w, p);
          choose_motion(w, 55, 0);
          w->mode3 = 3;
          ng01_kill(w, p);
        }
        return;
      }
      place(w, *e, p);
      // Placing comes first, so the blood of a bite is requested after the body's position for
      // this tick is set.
      if (w->frm_no == 11 * 65536 || w->frm_no == 29 * 65536 || w->frm_no == 51 * 65536) bite(w, p);
      return;
    }
    case 2: {
      ease_ar(w);
      if (const float* off = gkEne03_GrabOffset(w, p)) {
        const NJS_VECTOR t = orvek_enemy_turned_y(NJS_VECTOR{off[0], off[1], off[2]}, family_work::dir_ay(*w));
        // Only the target is updated here; px and pz stay until end_grab moves the body to its
        // root part.
        family_work::set_tgt(*w, 0, p.px - t.x);
        family_work::set_tgt(*w, 2, p.pz - t.z);
      }
      if (!count_down(w)) return;
      w->flg = (w->flg | 0x60u) & ~kRootCentre;
      choose_motion(w, 30, 0);
      end_grab(w, *e, 20);
      return;
    }
    case 3: ng01_kill(w, p); return;
    default: report(w, "gkEne03_NG01: mode3 ausserhalb"); return;
  }
}

void gkEne03_PlayerControl(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  Player p{};
  if (!read_player(w, p)) return;
  // Each character kind owns 14 motions, 58 to 71 for kind 0. Kind 2 in hold variant 0 therefore
  // starts with 28 + 62 = 90. The product is unsigned so that an odd ply_id cannot overflow a
  // signed multiplication.
  const std::int32_t k = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.ply_id) * 14u);
  if (p.mode0 == 4) {
    switch (p.mode2) {
      case 0:
      case 1:
        if (p.mode3 == 0) {
          p.flg &= ~kBit18;
          family_work::flg2(p) |= 0x1u;
          p.wk1 = 8;
          player_motion(w, p, wrap_add(k, p.mode2 == 0 ? 62 : 65), true);
          p.wk0 = held_frames(w, p.mtn_no);
          gkEne_CallPlayerVoice(2);
          vibrate(w, 1, 11);
          p.mode3 = 1;
        } else if (p.mode3 == 1 || p.mode3 == 2) {
          // wk1 stays at 8, so each tick closes an eighth of the remaining angle: 8000 shrinks by
          // 1000, then by 875. Integer division leaves a rest of up to 7 units.
          if (p.wk1 != 0) p.ay = wrap_add(p.ay, s16(std::int64_t{p.wk2} - p.ay) / p.wk1);
          if (p.mode3 == 1) {
            // When the opening motion has run its frames, the holding motion follows and mode3
            // stays 2 until the crawler's own state sets another mode2 or mode0.
            if (p.wk0 > 0) --p.wk0;
            if (p.wk0 <= 0) {
              p.mtn_no = wrap_add(k, p.mode2 == 0 ? 63 : 66);
              p.frm_no = 0;
              p.mode3 = 2;
            }
          }
        } else {
          report(w, "gkEne03_PlayerControl: plp->mode3 ausserhalb");
          report(w, "gkEne03_PlayerControl: plp->mode3 ausserhalb (mode2 0/1)");
        }
        break;
      case 2:
      case 3:
        if (p.mode3 == 0) {
          p.flg = (p.flg & ~kBit18) | kBit16;
          family_work::flg2(p) |= 0x1u;
          // The turn's divisor sits in wk0 here, because this hold watches frm_no for the end of a
          // motion and needs no frame counter.
          p.wk0 = 8;
          player_motion(w, p, wrap_add(k, p.mode2 == 2 ? 58 : 59), true);
          p.mode3 = 1;
        } else if (p.mode3 == 1 || p.mode3 == 2) {
          if (p.wk0 != 0) p.ay = wrap_add(p.ay, s16(std::int64_t{p.wk2} - p.ay) / p.wk0);
          if (p.mode3 == 1) {
            // Frame 0 is read as the motion having come round. The frame must therefore have moved
            // on since player_motion set it to 0, or the motion would count as finished at once.
            if (p.frm_no == 0) {
              p.mtn_no = wrap_add(k, p.mode2 == 2 ? 60 : 61);
              p.mode3 = 2;
            }
          } else {
            if (p.frm_no / 65536 == 4) {
              gkEne_CallPlayerVoice(2);
              vibrate(w, 1, 11);
            }
            if (p.frm_no == 0) release_player(w, p);
          }
        } else {
          report(w, "gkEne03_PlayerControl: plp->mode3 ausserhalb");
          report(w, "gkEne03_PlayerControl: plp->mode3 ausserhalb (mode2 2/3)");
        }
        break;
      case 4:
      case 5:
        if (p.mode3 == 0) {
          p.flg = (p.flg & ~kBit18) | kBit16;
          player_motion(w, p, wrap_add(k, p.mode2 == 4 ? 64 : 67), false);
          p.mode3 = 1;
        } else if (p.mode3 == 1) {
          if (p.frm_no == 0) {
            release_player(w, p);
            // The group's held flag falls together with the player's release, after the escape
            // motion and not when the crawler lets go.
            if (ORVEK_EN03_GROUP* g = group(w)) g->flags &= ~kEn03GroupHeld;
          }
        } else {
          report(w, "gkEne03_PlayerControl: plp->mode3 ausserhalb");
          report(w, "gkEne03_PlayerControl: plp->mode3 ausserhalb (mode2 4/5)");
        }
        break;
      default: report(w, "gkEne03_PlayerControl: plp->mode2 ausserhalb (mode0 4)"); break;
    }
    // release_player sets mode0 to 1, so a player freed in this tick skips the wall check and goes
    // straight to the write.
    if (p.mode0 == 4 && !head_out_of_walls(w, p)) return;
  } else if (p.mode0 == 6) {
    if (p.mode2 >= 4) {
      report(w, "gkEne03_PlayerControl: plp->mode2 ausserhalb (mode0 6)");
    } else if (p.mode3 == 0) {
      p.wk1 = 10;
      p.flg = (p.flg & ~kBit18) | kBit16;
      // The variants 0 to 3 map to 71, 70, 68 and 69, so the numbers do not follow mode2 in order.
      const std::int32_t m = p.mode2 == 2 ? 68 : p.mode2 == 3 ? 69 : p.mode2 == 0 ? 71 : 70;
      player_motion(w, p, wrap_add(k, m), true);
      p.wk0 = wrap_add(held_frames(w, p.mtn_no), -1);
      gkEne_CallPlayerVoice(1);
      vibrate(w, 1, 11);
      p.mode3 = 1;
    } else if (p.mode3 == 1) {
      if (p.wk0 > 0) --p.wk0;
      // With the step at 0 the motion stops, and the player stays in its last pose. wk0 began one
      // below the frame count so that it stops before coming round to frame 0.
      if (p.wk0 <= 0) p.mtn_add = 0;
    } else {
      report(w, "gkEne03_PlayerControl: plp->mode3 ausserhalb");
      report(w, p.mode2 <= 1 ? "gkEne03_PlayerControl: plp->mode3 ausserhalb (mode0 6, mode2 0/1)"
                             : "gkEne03_PlayerControl: plp->mode3 ausserhalb (mode0 6, mode2 2/3)");
    }
  }
  write_player(w, p);
}
