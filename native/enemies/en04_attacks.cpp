// Family 04 hurting the player: the attack test of the leap and the swipe,
// the grab and bite, the fatal grab, and the routines that drive the held
// player's body. The player is changed only on a fresh copy of its view and
// written back in the same step.
#include <algorithm>

#include "enemies/en04_support.h"

namespace en04 {
namespace {

// Tests whether an attack lands on the player and runs the two grabs from both ends.
// gkEne04_AttackHit compares a point on the enemy's body with the player's capsule and either
// writes a hit or asks its caller for the fatal grab. gkEne04_NG00 and gkEne04_NG01 step the enemy
// through w->mode3, while gkEne04_PlyDG00 and gkEne04_PlyDG01 step the player through p.mode3. The
// two ends meet in the state bits kGrabbing, kHolding and kPlayerSide and in p.mode3, which
// gkEne04_NG00 advances to end the bite.
constexpr float kEn04BiteHold[2][3] = {{-0.9376150f, 0, -9.7763720f}, {-0.1122070f, 0, -10.5256109f}};
constexpr float kEn04BackHold[3] = {-0.7850820f, 0, -4.9012108f};
constexpr float kEn04FrontHold[3] = {0.000104f, 0, -5.0325322f};

// Overwrites e->hold, which en04_brain_chase also uses for the point where a stair move began, so
// its meaning depends on the current action.
void en04_set_hold(ORVEK_EN04* e, const float (&h)[3]) { std::copy(std::begin(h), std::end(h), e->hold); }

// The base of the held player's motions; false after its report.
bool en04_motion_base(ORVEK_ENEMY_WORK* w, const Player& p, std::int32_t& base) {
  // Tested before the table is indexed. Both callers return on false, before they change the
  // player or write it back.
  if (p.ply_id < 0 || p.ply_id > 3) {
    report(w, "En04_PlyMtn_OffsetTbl[sys->ply_id]");
    return false;
  }
  base = kPlayerMotionBase[p.ply_id];
  return true;
}

// Frame 0 restarts the motion. The frame is 16.16 fixed point, so callers divide by 65536: 12 *
// 65536 + 300 reads as frame 12.
void en04_player_motion(Player& p, std::int32_t motion, std::int32_t blend) {
  p.frm_no = 0;
  p.hokan_count = blend;
  p.mtn_no = motion;
}

// Leaves mtn_no alone, so a caller may choose the motion before or after linking. link_flag and
// link_work belong together, and both are cleared when the player is let go.
void en04_link_player(ORVEK_ENEMY_WORK* w, Player& p) {
  p.link_flag = 1;
  p.link_no = w->id;
  p.link_work = w;
  p.flg &= ~0x40000u;
  p.frm_no = 0;
  p.hokan_count = 5;
  p.mtn_add = 0x10000;
  p.mtn_md = 0;
}

void en04_voice(ORVEK_ENEMY_WORK* w, std::int32_t code) {
  if (w->flg & kMuted) return;
  if (const auto voice = work_slot(w, &ORVEK_ENEMY_SERVICES::voice))
    voice(code);
  else
    report(w, "CallPlayerVoice");
}

// Faces the player and takes hold of it: the start of both grabs.
bool en04_take_hold(ORVEK_ENEMY_WORK* w, Player& p, std::int32_t motion) {
  start_motion(w, motion, 5);
  w->ay = gkEne_Atan2(w->px, w->pz, p.px, p.pz);
  // Stays clear during the bite; gkEne04_NG00 sets it again in case 4, and a damaging hit can set
  // it sooner.
  w->flg &= ~0x40u;
  ext(w)->state |= kHolding | kPlayerSide;
  return true;
}

}  // namespace
}  // namespace en04

// Starts from the body's matrix and applies each node of kAttackChain in turn, up to the end mark
// 255. On failure it returns 0 and leaves out untouched.
std::int32_t gkEne04_CalcPartsPos(ORVEK_ENEMY_WORK* w, orvek::NJS_VECTOR* out) {
  using namespace en04;
  const auto node = module(&ORVEK_EN04_SERVICES::node_pose);
  float m[16];
  orvek_enemy_pose_matrix(w, m);
  for (const std::uint8_t* n = kAttackChain; *n != 255; ++n) {
    NJS_VECTOR at{};
    std::int32_t angles[3] = {0, 0, 0};
    if (!node || !node(w, *n, &at, angles)) {
      report(w, "mlwP->objP[n] (CalcPartsPos)");
      return 0;
    }
    // The offset is applied before the node's own rotation, so a node's angles swing its children
    // and not its own position.
    orvek::matrix_translate(m, at.x, at.y, at.z);
    orvek::matrix_rotate_zxy(m, angles[0], angles[1], angles[2]);
  }
  orvek::matrix_translation(m, *out);
  return 1;
}

// Returns 0 for no hit, 1 for a hit already written to the player, and 2 when the caller should
// start the fatal grab.
std::int32_t gkEne04_AttackHit(ORVEK_ENEMY_WORK* w, std::int32_t allow_grab) {
  using namespace en04;
  Player p{};
  if (!read_player(w, p)) return 0;
  // A hit sets bit 4 of flg below, so further tests fail until that bit is cleared.
  if ((p.flg & 6) || p.not_grabbable || (p.stflg & 0x80000000u)) return 0;
  NJS_VECTOR at{};
  if (!gkEne04_CalcPartsPos(w, &at)) return 0;
  const auto capsule = module(&ORVEK_EN04_SERVICES::player_joint_pair);
  if (!capsule) {
    report(w, "player_capsule");
    return 0;
  }
  ORVEK_ENEMY_CAPSULE c{};
  if (!capsule(&c)) return 0;
  const auto touch = work_slot(w, &ORVEK_ENEMY_SERVICES::sphere_hits_capsule);
  if (!touch) {
    report(w, "npCollisionCheckSC");
    return 0;
  }
  if (!touch(&at, 1.2f, &c.p0, &c.p1, c.r)) return 0;
  // Compares the two headings only; positions play no part.
  const std::int32_t behind = gkEne_InFrontArc(p.ay, w->ay);
  // Leaves before any effect or write: with allow_grab 1, hp 11 returns 2, while hp 12 goes on as
  // an ordinary hit.
  if (allow_grab == 1 && p.hp < 12) return 2;
  if (const auto parts = module(&ORVEK_EN04_SERVICES::hit_player_joint))
    parts(&at);
  else
    report(w, "player_hit_check_parts");
  if (const auto blood = module(&ORVEK_EN04_SERVICES::gkEne_SetBlood2Player)) {
    NJS_VECTOR dir{0, 0, behind ? 1.5f : -1.5f};
    blood(6, &dir, behind ? add_angle(p.ay, 0x8000) : p.ay);
  } else {
    report(w, "player_set_blood2");
  }
  vibrate(w, 10);
  // The same player modes that en04_release writes when the player is let go into a hit.
  p.flg |= 4;
  p.mode0 = 2;
  p.mode1 = static_cast<std::uint8_t>(behind);
  p.mode2 = 1;
  p.mode3 = 0;
  write_player(w, p);
  return 1;
}

void gkEne04_NG00(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  ORVEK_EN04* e = ext(w);
  switch (w->mode3) {
    case 0: {
      Player p{};
      if (!read_player(w, p)) return;
      en04_take_hold(w, p, 17);
      p.mode0 = 4;
      // p.mode3 0 is where gkEne04_PlyDG00 begins, so it must be reset along with mode0.
      p.mode1 = p.mode2 = p.mode3 = 0;
      write_player(w, p);
      w->mode3 = 1;
      // Length of the hold. Case 2 takes off 1 + r per step: with r at 0 the count falls below
      // zero on step 61, with r at 3 on step 16.
      w->ct0 = 60;
      [[fallthrough]];
    }
    case 1:
      if (whole_frame(w) == 12) {
        const auto point = work_slot(w, &ORVEK_ENEMY_SERVICES::control_point);
        if (!point) {
          report(w, "njCalcPoint(owP[5].mtx)");
          return;
        }
        const NJS_VECTOR local{0, 0, -1};
        NJS_VECTOR bite{};
        if (!point(w, 5, &local, &bite)) {
          report(w, "mlwP->owP[5].mtx (NG00)");
          return;
        }
        const auto hit = module(&ORVEK_EN04_SERVICES::subevent_set);
        if (!hit) {
          report(w, "plp->djnt_no/dpx");
          return;
        }
        hit(12, nullptr, &bite);
        if (const auto blood = module(&ORVEK_EN04_SERVICES::gkEne_SetBloodPlayer))
          blood(1, nullptr);
        else
          report(w, "gkEne_SetBlood(plp)");
        gkEne04_PlaySE(w, 0x1011306);
      }
      if (w->flg & kMotionEnded) {
        start_motion(w, 18);
        w->mode3 = 2;
      }
      break;
    case 2: {
      if (whole_frame(w) == 1) {
        Player p{};
        if (!read_player(w, p)) return;
        // The bite stops at 0: hp 5 becomes 0, and a value of 0 or less is kept. Only the fatal
        // grab here makes hp negative, which en04_brain_watch reads as dead.
        if (p.hp > 0) p.hp = std::max(p.hp - 8, 0);
        write_player(w, p);
      }
      std::int32_t r = 0;
      if (const auto lever = work_slot(w, &ORVEK_ENEMY_SERVICES::player_status_code))
        r = lever();
      else
        report(w, "gkEne_LeverCheck");
      step(w->ct0, -(1 + r));
      // Both conditions are needed, so the hold ends at the end of a motion and not in the middle
      // of one.
      if (w->ct0 < 0 && (w->flg & kMotionEnded)) {
        start_motion(w, 19);
        w->mode3 = 3;
        Player p{};
        if (!read_player(w, p)) return;
        // Moves gkEne04_PlyDG00 from its waiting state 2 to 3, which starts the player's release
        // motion.
        ++p.mode3;
        write_player(w, p);
        w->flg |= 0x20;
      }
      break;
    }
    case 3:
      if (w->flg & kMotionEnded) {
        const NJS_VECTOR at = pose_point(w, {1.6334760f, 0, -1.8065190f});
        w->px = at.x;
        w->py = at.y;
        w->pz = at.z;
        // Joint 0 then replaces px and pz, so of the pose_point result only the height is kept.
        NJS_VECTOR j{};
        if (!joint(w, 0, j)) return;
        w->px = j.x;
        w->pz = j.z;
        // kGrabbing and kPlayerSide stay set until gkEne04_PlyDG00 finishes the player's side in
        // its case 5.
        e->state &= ~kHolding;
        start_motion(w, 14);
        w->mode3 = 4;
      }
      break;
    case 4:
      if (gkEne04_MotionEnd(w)) {
        w->flg |= 0x40;
        w->mtn_add = 0;
        // The same recovering state that en04_after_fall gives a survivor. With mode1 at 0,
        // gkEne04_MoveType0 does not call the brain.
        set_modes(w, 1, 0, 5, 0);
        e->state |= kRecovering | kJustUp;
      }
      break;
    default:
      report(w, "gkEne04_NG00 mode3");
      break;
  }
}

void gkEne04_NG01(ORVEK_ENEMY_WORK* w) {
  using namespace en04;
  ORVEK_EN04* e = ext(w);
  switch (w->mode3) {
    case 0: {
      Player p{};
      if (!read_player(w, p)) return;
      float g = 0;
      // Comes before any change, so a failed floor read leaves mode3 at 0 and the grab not yet
      // begun.
      if (!ground(w, w->flr_no, g)) return;
      w->py = g;
      en04_take_hold(w, p, 16);
      e->state = (e->state & ~kCollisionMode) | 2;
      p.mode0 = 6;
      p.mode1 = 1;
      p.mode2 = p.mode3 = 0;
      write_player(w, p);
      w->mode3 = 1;
      [[fallthrough]];
    }
    case 1:
      if (w->flg & kMotionEnded) {
        // Joint 0 is read before the next motion starts, so the body continues from where the grab
        // motion carried it.
        NJS_VECTOR j{};
        if (!joint(w, 0, j)) return;
        w->px = j.x;
        w->pz = j.z;
        start_motion(w, 25);
        e->state &= ~(kGrabbing | kHolding | kPlayerSide);
        w->flg |= 0x20;
        w->mode3 = 2;
      }
      break;
    case 2:
      break;
    default:
      report(w, "gkEne04_NG01 mode3");
      break;
  }
}

void gkEne04_PlyDG00(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER* player) {
  using namespace en04;
  Player& p = *player;
  std::int32_t base = 0;
  if (!en04_motion_base(w, p, base)) return;
  ORVEK_EN04* e = ext(w);
  switch (p.mode3) {
    case 0:
      en04_link_player(w, p);
      p.mtn_no = base;
      // The lowest bit picks the row: ids 0 and 2 use the first offset, ids 1 and 3 the second.
      en04_set_hold(e, kEn04BiteHold[p.ply_id & 1]);
      hold_ang(w) = static_cast<std::int16_t>(0x8000);
      p.mode3 = 1;
      break;
    case 1:
      if (p.frm_no / 65536 == 12) en04_voice(w, 0x402);
      // Frame 0 is taken as the motion having wrapped round after its last frame.
      if (p.frm_no / 65536 == 0) {
        en04_player_motion(p, base + 1, 0);
        p.mode3 = 2;
      }
      break;
    case 2:
      break;
    case 3:
      en04_player_motion(p, base + 2, 0);
      p.mode3 = 4;
      break;
    case 4:
      if (p.frm_no / 65536 == 0) {
        NJS_VECTOR root{};
        if (gkEne04_GetPlayerJointPos(w, 0, &root)) {
          p.px = root.x;
          p.pz = root.z;
        }
        if (const auto extension = module(&ORVEK_EN04_SERVICES::player_extension_float)) {
          extension(0x48, p.px);
          extension(0x50, p.pz);
        } else {
          report(w, "PEXP0_F(0x48/0x50)");
        }
        // The root's x and z have just gone into px and pz; clearing them on the node keeps the
        // shift from counting twice.
        if (const auto node = module(&ORVEK_EN04_SERVICES::player_control_node_set)) {
          node(0, 0, 0.0f);
          node(0, 2, 0.0f);
        } else {
          report(w, "plp->mlwP->objP[0].pos");
        }
        p.link_flag = 0;
        p.link_work = nullptr;
        p.mtn_add = 0;
        p.hokan_rate = 0xE666;
        en04_player_motion(p, 42, 1);
        p.mode3 = 5;
      }
      break;
    case 5:
      if (p.hokan_count <= 0) {
        if (const auto pad = module(&ORVEK_EN04_SERVICES::game_hook))
          pad(15, 0, 0);
        else
          report(w, "sys->pad_on");
        p.stflg &= ~0x10000u;
        // Clears the bits en04_brain_chase set when it began the grab, so the player can be
        // attacked again.
        p.flg &= ~0x10004u;
        p.hold_word = 0;
        p.mode0 = 1;
        p.mode1 = p.mode2 = p.mode3 = 0;
        e->state &= ~(kGrabbing | kPlayerSide);
      }
      break;
    default:
      break;
  }
  write_player(w, p);
}

void gkEne04_PlyDG01(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER* player) {
  using namespace en04;
  Player& p = *player;
  std::int32_t base = 0;
  if (!en04_motion_base(w, p, base)) return;
  ORVEK_EN04* e = ext(w);
  const bool face_to_face = e->state & kFacedAway;
  if (p.mode3 == 0) {
    p.mtn_no = base + (face_to_face ? 3 : 4);
    en04_set_hold(e, face_to_face ? kEn04FrontHold : kEn04BackHold);
    hold_ang(w) = static_cast<std::int16_t>(face_to_face ? 0x8000 : 0);
    p.stflg |= 0x40000;
    p.ply_flags = (p.ply_flags & ~4u) | 0x1E0;
    // Negative and not 0, because the watching brain tests for hp < 0.
    p.hp = -1;
    en04_link_player(w, p);
    p.mode3 = 1;
  } else if (p.mode3 == 1) {
    const std::int32_t f = p.frm_no / 65536;
    if (f == 3) en04_voice(w, 0x401);
    const bool kill_frame = face_to_face ? (f == 20 || f == 29) : (f == 9 || f == 15 || f == 22);
    if (kill_frame) gkEne04_PlaySE(w, 0x11308);
    const auto frames = work_slot(w, &ORVEK_ENEMY_SERVICES::motion_frames);
    if (!frames) {
      report(w, "mnwP[mtn].frm_num");
      return;
    }
    const std::int32_t n = frames(w, p.mtn_no);
    if (n == 0) {
      report(w, "pl->mnwP[mtn] (EN04 PlyDG01)");
      return;
    }
    // Stops on the last frame: with n = 30 that is f = 29. Bit 2 of flg then makes
    // gkEne04_AttackHit pass the player over.
    if (f == std::int64_t{n} - 1) {
      p.flg = (p.flg & ~8u) | 2;
      p.mtn_add = 0;
    }
  }
  write_player(w, p);
}
