// Family 02's control of the player's reaction motions: the knock-down and
// its recovery, the swallow and the death by a sweep, played from the
// creature's motion set while the creature holds the player.
#include "enemies/en02.h"

#include "enemies/en02_support.h"
#include "enemies/zonzon_motion.h"
#include "enemies/zonzon_sound.h"

namespace en02 {
namespace {

constexpr ORVEK_ENEMY_REF kPlayer{nullptr, 1, 0};

// The player's frame count of a motion of the creature's set; false after a
// report, which ends the tick.
bool player_frames(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t& count) {
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frame_count);
  if (!frames) {
    en02_report(w, "gkEne02_PlayerControl: plp->mnwP[mtn_no].frm_num");
    return false;
  }
  count = frames(motion, 1);
  if (count <= 0) {
    en02_report(w, "gkEne02_PlayerControl: mnwP[mtn_no] fehlt");
    return false;
  }
  return true;
}

bool link(ORVEK_ENEMY_WORK* w, std::int32_t on) {
  const auto player_link = en02_slot<PlayerLink>(6);
  if (!player_link) {
    en02_report(w, "gkEne02_PlayerControl: plp->mnwP");
    return false;
  }
  player_link(w, on);
  return true;
}

void take_motion(ORVEK_ENEMY_WORK* w, Player& p, std::int32_t motion) {
  p.flg &= ~0x40000u;
  p.link_flag = 1;
  p.link_no = w->id;
  p.link_work = w;
  p.hokan_count = 3;
  p.hokan_rate = 0x8000;
  p.frm_no = 0;
  p.mtn_add = 0x10000;
  p.mtn_no = motion;
}

// The take-over of a knock-down or a sweep death; false when the tick ends.
bool take_over(ORVEK_ENEMY_WORK* w, Player& p, std::int32_t motion, std::int32_t voice) {
  take_motion(w, p, motion);
  en02_write_player(w, p);
  if (!link(w, 1)) return false;
  gkEne_CallPlayerVoice(voice);
  if (!gkEne02_SetVibration(w, 1, 11)) return false;
  return en02_read_player(w, p);
}

// The knock motion's root translation along the hit direction and the turn
// toward it.
bool knock_step(ORVEK_ENEMY_WORK* w, Player& p, const NJS_VECTOR* table) {
  en02_write_player(w, p);
  gkEne_AddNullTransDir(kPlayer, p.wk2, table, kKnockFrames);
  if (!en02_read_player(w, p)) return false;
  if (p.wk1 > 0) {
    p.ay = s16(std::int64_t{p.ay} + s16(std::int64_t{p.wk2} - p.ay) / p.wk1);
    --p.wk1;
  }
  return true;
}

void release(ORVEK_ENEMY_WORK* w, Player& p) {
  family_work::flg2(p) &= ~0x1u;
  p.flg = (p.flg & ~0x10004u) | 0x8u;
  p.stflg &= ~0x10000u;
  p.link_flag = 0;
  p.link_work = nullptr;
  p.hold_word = 0;
  p.mode0 = 1;
  p.mode1 = p.mode2 = p.mode3 = 0;
  strike_mark(w) = 0;
  en02_write_player(w, p);
  link(w, 0);
  en02_read_player(w, p);
}

// One tick of a branch; false when the tick ended early.
bool knocked(ORVEK_ENEMY_WORK* w, Player& p, const std::int32_t* row, const RootSet& roots, std::int32_t ply_id) {
  const bool front = p.mode2 == 0;
  switch (p.mode3) {
    case 0:
      family_work::flg2(p) |= 0x1u;
      p.wk1 = 8;
      p.mode3 = 1;
      return take_over(w, p, row[front ? 0 : 1], 2);
    case 1:
      if (!knock_step(w, p, front ? roots.front : roots.back)) return false;
      if (p.frm_no == 0) {
        if (front) {
          p.mtn_no = row[2];
          p.flg |= 0xC0000u;
        } else {
          p.mtn_no = row[3];
        }
        p.mode3 = 2;
      }
      return true;
    case 2:
      if (front) {
        if (whole_frame(p) == 19) p.flg &= ~0x80000u;
        if (ply_id == 0 && whole_frame(p) == 41) p.flg |= 0x80000u;
      } else if (p.mtn_no == row[3]) {
        en02_write_player(w, p);
        gkEne_AddNullTrans(kPlayer, roots.recover, roots.recover_count);
        if (!en02_read_player(w, p)) return false;
      }
      if (p.frm_no == 0) release(w, p);
      return true;
    default: return true;
  }
}

bool swallowed(ORVEK_ENEMY_WORK* w, Player& p, const std::int32_t* row) {
  switch (p.mode3) {
    case 0: {
      take_motion(w, p, row[p.mode2 == 0 ? 5 : 4]);
      en02_write_player(w, p);
      if (!link(w, 1)) return false;
      std::int32_t c = 0;
      if (!player_frames(w, p.mtn_no, c)) return false;
      p.mode3 = 1;
      p.wk1 = c - 2;
      en02_write_player(w, p);
      gkEne_CallPlayerVoice(2);
      if (!gkEne02_SetVibration(w, 1, 11)) return false;
      return en02_read_player(w, p);
    }
    case 1:
      if (en02_count_down(p.wk1)) {
        p.flg |= 0x2u;
        p.mtn_add = 0;
      }
      return true;
    default: return true;
  }
}

bool killed(ORVEK_ENEMY_WORK* w, Player& p, const std::int32_t* row, const RootSet& roots) {
  const bool front = p.mode2 == 2;
  switch (p.mode3) {
    case 0:
      family_work::flg2(p) |= 0x1u;
      p.wk1 = 8;
      p.mode3 = 1;
      return take_over(w, p, row[front ? 0 : 1], 1);
    case 1: {
      if (!knock_step(w, p, front ? roots.front : roots.back)) return false;
      if (p.frm_no != 0) return true;
      p.mtn_no = row[front ? 6 : 7];
      en02_write_player(w, p);
      std::int32_t c = 0;
      if (!player_frames(w, p.mtn_no, c)) return false;
      p.mode3 = 2;
      p.wk1 = c - 2;
      return true;
    }
    case 2:
      if (en02_count_down(p.wk1)) {
        p.wk1 = 45;
        p.mtn_add = 0;
        p.mode3 = 3;
      }
      return true;
    case 3:
      if (en02_count_down(p.wk1)) p.flg |= 0x2u;
      return true;
    default: return true;
  }
}

}  // namespace
}  // namespace en02


void gkEne02_PlayerControl(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  Player p{};
  if (!en02_read_player(w, p)) return;
  if (p.mode0 != 4 && p.mode0 != 6) {
    strike_mark(w) = 0;
    return;
  }
  // Another family's hold, or a reaction this creature did not start, is
  // not this creature's to drive.
  if (p.link_work != w && !strike_mark(w)) return;
  // Character 3 plays the reactions of characters 1 and 2.
  if (p.ply_id < 0 || p.ply_id > 3) return en02_report(w, "gkEne02_PlayerControl: mtn[sys->ply_id] ausserhalb");
  const std::int32_t r = p.ply_id == 0 ? 0 : 1;
  const std::int32_t* row = kReaction[r];
  const RootSet& roots = root_set(r);
  bool go_on = true;
  if (p.mode0 == 4 && p.mode2 <= 1)
    go_on = knocked(w, p, row, roots, p.ply_id);
  else if (p.mode0 == 6 && p.mode2 <= 1)
    go_on = swallowed(w, p, row);
  else if (p.mode0 == 6 && (p.mode2 == 2 || p.mode2 == 3))
    go_on = killed(w, p, row, roots);
  if (!go_on) return;
  gkEne02_PlayerSand(w, &p);
  p.flg |= 0x200000u;
  en02_write_player(w, p);
}
