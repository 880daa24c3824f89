// The player's side of an enemy-01 grab (see en01_grab.h): the held player's
// motions, its binding to the holding enemy, the turn of the pair and the
// release, and the link that carries the player along with the enemy.
#include <cmath>

#include "assets/matrix.h"
#include "enemies/en01_body.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_grab.h"
#include "enemies/en01_grab_support.h"

using orvek::NJS_VECTOR;
using namespace en01_grab;

namespace {

// Binds the player to the enemy in grab motion base + o, standing at row
// `row` of `table` in the enemy's frame.
void hold(ORVEK_ENEMY_WORK* w, EN01_EXP0* e, ORVEK_ENEMY_PLAYER& p, std::int32_t base, std::int32_t o,
          const float (*table)[3], std::int32_t row) {
  p.link_flag = 1;
  p.link_no = w->id;
  p.link_work = w;
  p.mtn_no = base + o;
  p.frm_no = 0;
  p.hokan_rate = 0xA666;
  p.hokan_count = 5;
  p.mtn_md = 0;
  p.mtn_add = 0x10000;
  // The offset is kept in the enemy's frame, so gkEne01_PlayerLink can turn and move it with the
  // enemy on later frames.
  for (int k = 0; k < 3; ++k) e->link_ofs[k] = table[row][k];
  e->flag |= kEn01FlagPlayerLinked;
}

// Unlike hold(), this leaves the link fields alone. After it, player_last_frame still counts
// frames in the holding enemy's library as long as link_flag is set.
void play(ORVEK_ENEMY_PLAYER& p, std::int32_t motion) {
  p.mtn_no = motion;
  p.frm_no = 0;
  p.hokan_rate = 0x8000;
  p.hokan_count = 0;
  p.mtn_add = 0x10000;
}

// Clears link_flag, which player_last_frame reads to choose the motion library, so a caller has to
// test for the last frame before calling this.
void release(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p) {
  unmask_pad(w, "sys->pad_on &= ~0xF (en01:7643)");
  p.stflg &= ~0x10000u;
  p.hold_word = 0;
  p.link_flag = 0;
  p.link_no = 0;
  p.link_work = nullptr;
}

void held_flags(ORVEK_ENEMY_PLAYER& p) {
  p.flg &= ~0x40000u;
  p.ply_flags = (p.ply_flags & ~0x4u) | 0x1E0u;
}

// The twist of the pair: u is the enemy's facing less the player's (plus half
// a turn face to face), as a signed angle of at most half a turn.
std::int32_t twist_step(const ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER& p, bool f) {
  // The unsigned subtraction wraps cleanly. From behind, enemy 0xF000 and player 0x1000 give
  // 0xE000, which becomes -0x2000 below; exactly 0x8000 stays positive.
  std::int32_t u = static_cast<std::int32_t>(
      (static_cast<std::uint32_t>(w->ay) - static_cast<std::uint32_t>(p.ay) + (f ? 0x8000u : 0u)) & 0xFFFFu);
  if (u > 0x8000) u -= 0x10000;
  return u;
}

// Five frames of turning the pair by wk2, then the final twist.
void turn_pair(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p, bool f) {
  // wk2 is a fifth of the twist, truncated, so five steps can fall short: for u = 8192 the step is
  // 1638 and the sum 8190. The pass with wk0 at 5 writes the exact angle and removes the
  // remainder; later passes only count on.
  if (p.wk0 < 5)
    set_body_twist(w, std::int64_t{body_twist(w)} + p.wk2);
  else if (p.wk0 == 5)
    set_body_twist(w, f ? 0x8000 : 0);
  p.wk0 = en01_damage::wrap_add(p.wk0, 1);
}

// The facing the finishing grab turns the player to.
std::int32_t finishing_turn(const ORVEK_ENEMY_WORK* w, bool r) {
  // The result is not wrapped to 16 bits. Face to face with ay 0x2000 the twist word reads back as
  // -0x8000, giving -0x6000, the same angle as 0xA000.
  return body_twist(w) + s16(w->ay) - (r ? 0x8000 : 0);
}

// The grunt at enemy frame 19 and the player's turn toward the pair's facing.
void dg01_tail(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p) {
  if (frame(w) == 19) player_sound(w, 0x402);
  const std::int32_t sum = body_twist(w) + s16(w->ay);
  // wk0 is nonzero here only after a hold from behind begun in state 1 of gkEne01_PlyDG01. The
  // player then turns 546 units per motion frame: 32214 at frame 59, almost the half turn that
  // finishing_turn and dg01_end account for when r is set.
  if (p.ply_id == 0 && p.wk0 != 0)
    p.wk2 = static_cast<std::int32_t>((static_cast<std::uint32_t>(sum) & 0xFFFFu) +
                                      static_cast<std::uint32_t>(546 * frame(p.frm_no)));
  else
    p.wk2 = sum;
}

// Sets the final twist at once, without the five-frame turn of gkEne01_PlyDG00. Motion offsets 1
// and 2 are also what gkEne01_PlayerLink uses to select the ply_pos table.
void dg01_hold(ORVEK_ENEMY_WORK* w, EN01_EXP0* e, ORVEK_ENEMY_PLAYER& p, std::int32_t base, bool f) {
  hold(w, e, p, base, f ? 1 : 2, En01_PlyLinkOfs01, p.ply_id * 2 + (f ? 0 : 1));
  set_body_twist(w, f ? 0x8000 : 0);
}

// The end of the finishing move: the player stands where its body ended up
// and falls out of the grab.
void dg01_end(ORVEK_ENEMY_WORK* w, EN01_EXP0* e, ORVEK_ENEMY_PLAYER& p, bool r) {
  float m[16];
  const auto joint = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  // Without a joint matrix the player keeps its old px and pz, and the release below still goes
  // ahead. The height is not touched in either case.
  if (joint && joint(0, m)) {
    p.px = m[12];
    p.pz = m[14];
    if (const auto queue = en01_callback(&ORVEK_EN01_CALLBACKS::player_extension_float)) {
      queue(0x48, p.px);
      queue(0x50, p.pz);
    } else {
      report(w, "plp->exp0+0x48/+0x50 = px/pz (en01:7920)");
    }
  } else {
    report(w, "plp->mlwP->owP[0] (en01:7917)");
  }
  if (r) p.ay = en01_damage::wrap_add(p.ay, 0x8000);
  release(w, p);
  // Dropping 0x1000 stops gkEne01_PlayerLink from looking up ply_pos rows, which exist only for
  // the finishing motions.
  p.flg = (p.flg & ~0x11000u) | 0x8u;
  set_player_modes(p, 1);
  e->flag &= ~0xA4080u;
  p.mtn_md |= 0x100;
  p.mtn_no = 42;
  p.frm_no = 0;
  p.hokan_rate = 0xC000;
  p.hokan_count = 8;
  p.mtn_add = 0;
  if (const auto motion = en01_callback(&ORVEK_EN01_CALLBACKS::player_set_motion))
    motion(&p, 0);
  else
    report(w, "gkSetMotion(plp, ...) (en01:7943)");
  p.flg &= ~0x4u;
}

// The common checks of the player-side routines; null after a report.
EN01_EXP0* held_record(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER* p, const char* no_record,
                       const char* bad_ply_id, std::int32_t& base) {
  // Null arguments return silently, since a report needs the work. base is valid only when the
  // result is not null.
  if (!w || !p) return nullptr;
  EN01_EXP0* e = gkEne01_GetExp0(w);
  if (!e) {
    report(w, no_record);
    return nullptr;
  }
  if (!motion_base(p->ply_id, base)) {
    report(w, bad_ply_id);
    return nullptr;
  }
  return e;
}

}  // namespace

// The player's mode3 selects the step. Even steps 0, 2, 4 and 6 set up a phase and fall through to
// the odd step that repeats on later calls; 8 releases at once. Steps 1 and 5 never advance by
// themselves: the caller's side has to change mode3 to leave them.
void gkEne01_PlyDG00(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player) {
  std::int32_t base = 0;
  EN01_EXP0* e = held_record(work, player, "gkEne01_PlyDG00: exp0",
                             "En01_PlyMtn_OffsetTbl[ply_id] ausserhalb (en01:7593)", base);
  if (!e) return;
  ORVEK_ENEMY_PLAYER& p = *player;
  if (p.mode3 > 8) {
    report(work, "gkEne01_PlyDG00: mode3 ausserhalb (en01:7537)");
    return;
  }
  const bool f = (e->flag & kEn01FlagFaceToFace) != 0;
  // For example, ply_id 2 held from behind uses row 5. held_record has already limited ply_id to 0
  // to 3, so the row stays within the 8 of each table.
  const std::int32_t row = p.ply_id * 2 + (f ? 0 : 1);
  switch (p.mode3) {
    case 0: {
      held_flags(p);
      const std::int32_t u = twist_step(work, p, f);
      // Starting at the final twist less u makes twist plus enemy ay equal the player's present
      // ay, so the pair begins without a jump and turn_pair closes the gap.
      set_body_twist(work, (f ? 0x8000 : 0) - std::int64_t{u});
      p.wk2 = u / 5;
      p.mode3 = 1;
      p.wk0 = 0;
      [[fallthrough]];
    }
    case 1:
      turn_pair(work, p, f);
      if (frame(work) == 1) hold(work, e, p, base, f ? 6 : 7, En01_PlyLinkOfs00, row);
      if (frame(work) == 12) player_sound(work, 0x402);
      return;
    case 2:
      p.ply_flags |= 0x4u;
      play(p, base + (f ? 10 : 11));
      // The enemy stops carrying the player here, but link_flag stays set until release() so that
      // the last-frame test below uses the right library.
      e->flag &= ~kEn01FlagPlayerLinked;
      p.mode3 = 3;
      [[fallthrough]];
    case 3: {
      const std::int32_t pf = frame(p.frm_no);
      if (pf == 14) gkEne01_EnemyPushChk(work, 1);
      if (pf == 17) gkEne01_EnemyPushChk(work, 0);
      if (!player_last_frame(work, p)) return;
      release(work, p);
      p.flg = (p.flg & ~0x10004u) | 0x8u;
      set_player_modes(p, 1);
      e->flag &= ~0x24080u;
      return;
    }
    case 4: {
      held_flags(p);
      set_body_twist(work, f ? 0x8000 : 0);
      hold(work, e, p, base, f ? 8 : 9, En01_PlyLinkOfs00B, row);
      player_sound(work, 0x402);
      // The same starting twist as in state 0, but the hold has already been made above instead of
      // waiting for enemy frame 1.
      const std::int32_t u = twist_step(work, p, f);
      set_body_twist(work, std::int64_t{body_twist(work)} - u);
      p.wk2 = u / 5;
      p.mode3 = 5;
      p.wk0 = 0;
      [[fallthrough]];
    }
    case 5: turn_pair(work, p, f); return;
    case 6:
      p.flg &= ~0x10u;
      play(p, base + (f ? 12 : 13));
      player_sound(work, 0x401);
      p.mode3 = 7;
      [[fallthrough]];
    case 7: {
      const std::int32_t pf = frame(p.frm_no);
      if (f ? (pf == 22 || pf == 30) : (pf == 16 || pf == 22)) gkEne01_SePlay(work, 0x2303);
      if (!player_last_frame(work, p)) return;
      // The motion is stopped on its last frame. Unlike state 3, this end keeps the link fields
      // and the mode word, so state 7 stays current.
      p.mtn_add = 0;
      unmask_pad(work, "sys->pad_on &= ~0xF (en01:7643)");
      p.flg = (p.flg & ~0x10004u) | 0x2u;
      p.stflg &= ~0x10000u;
      p.hold_word = 0;
      e->flag &= ~0xA4080u;
      return;
    }
    default:
      p.ply_flags |= 0x4u;
      release(work, p);
      p.flg = (p.flg & ~0x10000u) | 0xCu;
      // The word unpacks from the low byte up: mode0 2, mode1 1, mode2 1, mode3 0.
      set_player_modes(p, 0x10102);
      e->flag &= ~0xA4080u;
      return;
  }
}

// States 0 and 1 wait for enemy frame 11 to take hold, while 4 and 5 hold immediately and set the
// player's facing directly. States 2 and 3 play the closing motion and let go. wk0 is a marker
// here, not the turn counter it is in gkEne01_PlyDG00.
void gkEne01_PlyDG01(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player) {
  std::int32_t base = 0;
  EN01_EXP0* e = held_record(work, player, "gkEne01_PlyDG01: exp0",
                             "En01_PlyMtn_OffsetTbl[ply_id] ausserhalb (en01:7823)", base);
  if (!e) return;
  ORVEK_ENEMY_PLAYER& p = *player;
  if (p.mode3 > 5) {
    report(work, "gkEne01_PlyDG01: mode3 ausserhalb (en01:7801)");
    return;
  }
  const bool f = (e->flag & kEn01FlagFaceToFace) != 0;
  const bool r = p.ply_id == 0 && !f;
  switch (p.mode3) {
    case 0:
      p.wk0 = 0;
      p.flg = (p.flg & ~0x40000u) | 0x1000u;
      p.mode3 = 1;
      [[fallthrough]];
    case 1:
      if (frame(work) == 11) {
        dg01_hold(work, e, p, base, f);
        if (!f) p.wk0 = en01_damage::wrap_add(p.wk0, 1);
      }
      dg01_tail(work, p);
      return;
    case 2:
      play(p, base + (f ? 4 : 5));
      p.wk2 = finishing_turn(work, r);
      p.mode3 = 3;
      // This must return instead of falling through: play() has just set frm_no to 0, and state 3
      // takes frame 0 as the end of the motion.
      return;
    case 3:
      p.wk2 = finishing_turn(work, r);
      if (frame(p.frm_no) != 0) return;
      dg01_end(work, e, p, r);
      return;
    case 4:
      p.wk0 = 0;
      p.flg = (p.flg & ~0x40000u) | 0x1000u;
      dg01_hold(work, e, p, base, f);
      p.ay = f ? en01_damage::wrap_add(work->ay, 0x8000) : work->ay;
      p.mode3 = 5;
      [[fallthrough]];
    default: dg01_tail(work, p); return;
  }
}

// Turns the stored link offset into a world position and passes it on with the pair's angle and an
// optional body offset row. The callback answers with a correction, which moves the enemy, not the
// player.
void gkEne01_PlayerLink(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne_CallocWork(0xb0, 8)");
    return;
  }
  float m[16];
  orvek::matrix_unit(m);
  // Translation comes before rotation so that the offset is turned about the enemy's own position,
  // not the world origin.
  orvek::matrix_translate(m, work->px, work->py, work->pz);
  orvek::matrix_rotate_zxy(m, work->ax, work->ay, 0);
  NJS_VECTOR at{};
  orvek::njCalcPoint(m, NJS_VECTOR{e->link_ofs[0], e->link_ofs[1], e->link_ofs[2]}, at);
  ORVEK_ENEMY_PLAYER p{};
  if (!read_player(work, p)) {
    report(work, "plp (en01:3012)");
    return;
  }
  const std::int32_t angle = en01_damage::wrap_add(body_twist(work), work->ay);
  const float* row = nullptr;
  if (p.flg & 0x1000u) {
    std::int32_t base = 0;
    if (!motion_base(p.ply_id, base)) {
      report(work, "En01_PlyMtn_OffsetTbl[ply_id] ausserhalb (en01:3055)");
      return;
    }
    std::int32_t k = -1;
    // Offsets 1 and 2 come from dg01_hold, 4 and 5 from state 2 of gkEne01_PlyDG01. The 64-bit
    // difference cannot overflow, whatever mtn_no holds.
    const std::int64_t o = std::int64_t{p.mtn_no} - base;
    if (o == 1) k = 0;
    else if (o == 2) k = 1;
    else if (o == 4) k = 2;
    else if (o == 5) k = 3;
    if (k < 0) {
      report(work, "gkEne01_PlayerLink: mtn_no unbestimmt (en01:3053)");
      return;
    }
    const ORVEK_EN01_DATA* data = orvek_en01_get_data();
    // For ply_id 2 in motion base + 4, k is 2 and the table index is 17 + 8 + 2 = 27.
    const auto* table = data ? static_cast<const EN01_PLY_POS_ROW*>(data->table[17 + p.ply_id * 4 + k]) : nullptr;
    if (!table) {
      report(work, "ply_pos[ply_id * 4 + mtn_no] (en01:3014)");
      return;
    }
    // Division rounds toward zero, unlike the shift in frame(): a word of -1 gives row 0 here but
    // frame -1 there. Words of -65536 and below are refused.
    const std::int32_t f = p.frm_no / 65536;
    if (f < 0 || f >= kEn01PlyPosRows[k]) {
      report(work, "ply_pos[...][frm_no / 65536] ausserhalb (en01:3074)");
      return;
    }
    // Points at x with z directly after it; row stays null outside the finishing motions.
    row = &table[f].x;
  }
  const auto place = en01_callback(&ORVEK_EN01_CALLBACKS::player_push_offset);
  if (!place) {
    report(work, "gkEne01_PlayerLink (en01:3012)");
    return;
  }
  NJS_VECTOR correction{};
  if (!place(work, &at, angle, row, &correction)) {
    report(work, "gkEne01_PlayerLink: Spielerposition/-matrix");
    return;
  }
  work->px += correction.x;
  work->py += correction.y;
  work->pz += correction.z;
}
