// The combat work's life and its two passes: the weapon pass (mode routine,
// turn, arm aim, motion, planted feet, push-back, weapon pose, output) and
// the knife pass that follows once the controller has posed the model.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "player/weapon_hits.h"
#include "player/weapon_modes.h"
#include "player/weapon_pose.h"
#include "player/weapon_support.h"

namespace orvek {

namespace {

constexpr std::uint32_t kFlgControl = 0x10000, kFlgFirearm = 0x20000, kFlgFeet = 0x40000, kFlgFoot2 = 0x80000;
constexpr std::uint32_t kFlgTurning = 0x100000, kWorkFlgMoving = 0x200000, kWorkFlgLastFrame = 0x400000;
constexpr std::uint32_t kFlgTurnStep = 0x4000000, kFlgNoFix = 0x8000000, kFlgSlide = 0x20000000;

// Copies the state into the output block. The raised and aim_end signals and the search counters
// are not touched, as other steps write them directly.
void refresh_output(ORVEK_COMBAT_PLAYER& p) {
  ORVEK_COMBAT_OUTPUT& o = p.output;
  o.active = p.mode1 != 0 ? 1 : 0;
  o.mode1 = p.mode1;
  o.mode2 = p.mode2;
  o.mode3 = p.mode3;
  o.aim_flg = p.aim_flg;
  o.flg = p.flg;
  o.act_flg = p.act_flg;
  o.mtn_no = p.mtn_no;
  o.frm_no = p.frm_no;
  o.tgt_no = p.tgt_no;
  o.aim_ax = p.aim_ax;
  o.tgt_n = p.tgt_n;
}

void finish_pass(ORVEK_COMBAT_PLAYER& p, ORVEK_COMBAT_OUTPUT* out) {
  refresh_output(p);
  if (out) *out = p.output;
  // The work holds the caller's sys only during a pass. Code that reads p.sys must therefore run
  // between the start of a tick and this point.
  p.sys = nullptr;
}

void footstep(ORVEK_COMBAT_WORK* w) {
  if (!w->services.footstep) return report(w, "CallPlayerFootStepSe");
  w->services.footstep(w->services.context, 0, w->plp.px, w->plp.pz);
}

void pad_control(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  ORVEK_COMBAT_SYS& sys = *p.sys;
  p.mtn_md = 0;
  const std::uint32_t gm = gm_flg(w);
  if ((gm & 0x1000000u) && !(gm & 0x40u)) {
    sys.zoom = 0;
    sys.perspective = 11832;
    sys.requests |= 3;
    gm_set(w, 0x2000);
  }
  // Raising needs a firearm and no pending turn step (bit 0x4000000). Bit 0x400 of act_flg is set
  // on raising, so a button that stays held does not restart the aim; it is cleared on the way
  // back to mode 0 below.
  if ((sys.held & 0x10u) && (p.flg & 0x4020000u) == kFlgFirearm && !(p.act_flg & 0x10000u) &&
      !(p.act_flg & 0x400u)) {
    p.flg |= kFlgControl;
    p.pose_flg = (p.pose_flg & ~4u) | 0x1e0u;
    p.act_flg |= 0x400;
    p.aim_flg = 1;
    p.mode1 = 1;
    p.mode2 = 64;
    p.mode3 = 0;
    p.output.raised = 1;
  }
  if (!(p.flg & kFlgControl)) {
    report(w, "gkControlPlayerPad (Laufsteuerung, player:1836-1960)");
    if ((sys.held & 0x1u) || !(p.act_flg & 0x80u)) {
      p.flg &= ~kWorkFlgMoving;
      p.act_flg &= ~0x400u;
      p.mode1 = 0;
      st_clear(w, 0x4);
    } else {
      p.flg |= kWorkFlgMoving;
      if (p.mode3 == 5) p.mode3 = 6;
    }
  }
  if (p.mode1 != 0)
    gkWpnAction(w);
  else
    report(w, "gkCPM1_act_bas (Laufzustand, player:1964)");
}

void turn(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  if (!(p.flg & kFlgTurning)) return;
  if (p.turn_ct >= 2) {
    // Dividing by the ticks left spreads the rounding, and the last tick sets the target exactly.
    // A turn of 1003 over four ticks goes 250, 251, 251 and then the remaining 251.
    p.ay += angle_difference(p.ay, p.tgt_ay) / p.turn_ct;
    --p.turn_ct;
    return;
  }
  --p.turn_ct;
  p.ay = p.tgt_ay;
  if (p.flg & kFlgTurnStep) {
    footstep(w);
    p.act_flg |= 0x200;
  }
  p.flg &= ~(kFlgTurnStep | kFlgTurning);
  p.act_flg &= ~0x800u;
}

// One step of the motion; the clip's frame count (0 without a clip).
std::int64_t play_motion(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  if (!p.mnwP || p.mtn_no >= p.motion_count) {
    report(w, "mnwP[mtn_no] (Motionquelle des Posenbesitzers)");
    return 0;
  }
  const ORVEK_COMBAT_MOTION& clip = p.mnwP[p.mtn_no];
  const std::int64_t frames = clip.frm_num;
  // An invalid or empty clip leaves frm_no and the blend count as they are.
  if (!clip.valid || frames == 0) return frames;
  // The pose is set from the current frame before it advances, so the attribute read below belongs
  // to the frame being shown.
  set_motion(w, p.mtn_no, p.frm_no, p.mtn_md, static_cast<std::uint32_t>(p.hokan_count), p.hokan_rate);
  if (p.hokan_count != 0) --p.hokan_count;
  // frm_no is 16.16 fixed point, with the whole frame in the upper half: 0x18000 is frame 1.5 and
  // gives f = 1.
  const std::int32_t f = p.frm_no >> 16;
  p.mtn_atr = clip.atr && f >= 0 && f < frames ? clip.atr[f] : 0;
  const std::int64_t length = frames * 65536;
  std::int64_t frame = p.frm_no;
  if ((p.mtn_md & 1u) && p.mtn_rev)
    frame -= p.mtn_add;
  else
    frame += p.mtn_add;
  // Bit 0 of mtn_md plays the clip back and forth, with mtn_rev flipping between 0 and -1. A
  // 10-frame clip turns round at frame 9. Without the bit it loops: 9.5 plus 1 becomes 0.5.
  if (p.mtn_md & 1u) {
    if (frame < 1 || frame >= length - 65536) p.mtn_rev = ~p.mtn_rev;
  } else if (frame < 0) {
    frame += length;
  } else if (frame >= length) {
    frame -= length;
  }
  p.frm_no = static_cast<std::int32_t>(std::clamp<std::int64_t>(frame, INT32_MIN, INT32_MAX));
  return frames;
}

// Keeps the standing foot in place while the body moves. It walks the node chain from the root to
// the foot with the new pose, compares the result with the foot's stored matrix and shifts the
// player by the difference. If the foot would land at x 5.2 but stood at 5.0, px drops by 0.2.
// Height is left alone.
void plant_feet(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  if (!(p.flg & kFlgFeet)) return;
  if (p.flg & kFlgNoFix) return report(w, "gkFixPositionXYZ (Motion)");
  // Both routes share nodes 0 and 1 and then go down one leg. The order runs from parent to child,
  // as each step builds on the matrix of the one before.
  static constexpr std::uint32_t kRoute[2][6] = {{0, 1, 14, 15, 16, 17}, {0, 1, 18, 19, 20, 21}};
  const std::uint32_t* route = kRoute[(p.flg & kFlgFoot2) ? 1 : 0];
  float m[16];
  matrix_unit(m);
  matrix_translate(m, p.px, p.py, p.pz);
  matrix_rotate_zyx(m, p.ax, p.ay, p.az);
  for (int i = 0; i < 6; ++i) {
    if (route[i] >= p.obj_num) return report(w, "gkCalcFixOffset Knotenroute");
    const ORVEK_COMBAT_NODE& n = p.node[route[i]];
    matrix_translate(m, n.pos[0], n.pos[1], n.pos[2]);
    matrix_rotate_zyx(m, n.ang[0], n.ang[1], n.ang[2]);
  }
  const float* o = p.matrix[route[5]];
  p.px -= m[12] - o[12];
  p.pz -= m[14] - o[14];
}

void slide(ORVEK_COMBAT_PLAYER& p) {
  if (!(p.flg & kFlgSlide) || !(p.slide_spd > 0.0f)) return;
  p.flg |= kWorkFlgMoving;
  // The half turn makes this a move against the facing. A speed of 1 gives steps of 1, 0.5, 0.25
  // and 0.125, then 0.0625 falls below the limit and the slide ends after 1.875 units.
  const std::int32_t d = p.ay + 0x8000;
  p.px -= angle_sin(d) * p.slide_spd;
  p.pz -= angle_cos(d) * p.slide_spd;
  p.slide_spd *= 0.5f;
  if (p.slide_spd < 0.1f) {
    p.slide_spd = 0.0f;
    p.flg &= ~kFlgSlide;
  }
}

}  // namespace

ORVEK_COMBAT_WORK* weapon_work_create(const WeaponTableBlock* tables, const ORVEK_COMBAT_SERVICES* services) {
  // Zeroed memory is the starting state: tables and services that are not passed in stay null. It
  // comes from calloc, so it has to be released through weapon_work_destroy, which calls free.
  auto* work = static_cast<ORVEK_COMBAT_WORK*>(std::calloc(1, sizeof(ORVEK_COMBAT_WORK)));
  if (!work) return nullptr;
  // The sines are filled once per run: the temporaries of single shots and
  // target searches are made many times per tick, and refilling the table
  // costs far more than the shot itself.
  static const bool sines_filled = (init_sine_table(), true);
  (void)sines_filled;
  if (tables) work->tables = *tables;
  if (services) work->services = *services;
  work->plp.act_flg = 0x40000000u;
  // 0 is a valid enemy index, so "no target" needs its own value.
  work->plp.tgt_no = -1;
  work->plp.mode0 = 1;
  return work;
}

void weapon_work_destroy(ORVEK_COMBAT_WORK* work) { std::free(work); }

ORVEK_COMBAT_PLAYER* weapon_work_player(ORVEK_COMBAT_WORK* work) { return work ? &work->plp : nullptr; }

ORVEK_CB_WEAPON_OBJECT* weapon_work_exp0(ORVEK_COMBAT_WORK* work) { return work ? &work->plp.exp0 : nullptr; }

void gkInitPlayer(ORVEK_COMBAT_WORK* work) {
  if (!work) return;
  ORVEK_COMBAT_PLAYER& p = work->plp;
  // Clears a run of bytes that starts at lock_flg, so the order of the members from there on
  // matters: one moved into or out of that run changes what a reset clears. tgt_no is set after
  // the fill for the same reason.
  std::memset(&p.lock_flg, 0, kWeaponAreaBytes);
  p.exp0 = ORVEK_CB_WEAPON_OBJECT{};
  p.tgt_no = -1;
  report(work, "gkInitPlayer/gkResetPlayer owP[7]/[11].flg (player:850/944)");
}

void gkSetWeapon(ORVEK_COMBAT_WORK* work, std::int32_t weapon) {
  if (!work) return;
  ORVEK_COMBAT_PLAYER& p = work->plp;
  p.exp0 = ORVEK_CB_WEAPON_OBJECT{};
  p.exp0.flags = weapon != 0 ? 0x40081u : 0x81u;
  // exp0 keeps the low byte, while wpn_no keeps the full number.
  p.exp0.weapon = weapon & 0xFF;
  p.exp0.joint = 9;
  p.wpn_no = weapon;
  report(work, "gkSetWeapon exp0[0] (EXP_WORK erstes Feld, Semantik unbelegt)");
  // Weapons 0 and 1 cannot be raised, because pad_control asks for this bit. The knife, weapon 2,
  // does get it.
  if (weapon == 0 || weapon == 1)
    p.flg &= ~kFlgFirearm;
  else
    p.flg |= kFlgFirearm;
  for (int n = 11; n <= 13; ++n) p.node_flags[n] &= ~2u;
  if (weapon != 1)
    for (int n = 7; n <= 9; ++n) p.node_flags[n] &= ~2u;
}

// The order of the steps counts. Input may start a turn or a mode, the motion then sets the pose,
// and the foot correction needs that new pose. The slide comes after it, or the correction would
// work against the push.
void weapon_work_tick(ORVEK_COMBAT_WORK* work, ORVEK_COMBAT_SYS* sys, ORVEK_COMBAT_OUTPUT* out) {
  if (!work || !sys) return;
  ORVEK_COMBAT_PLAYER& p = work->plp;
  p.sys = sys;
  p.output.raised = 0;
  p.output.aim_end = 0;
  // Read before finish_pass overwrites it: this is the state at the end of the previous pass, and
  // aim_end is raised for one tick when the mode has since dropped to 0.
  const bool was_active = p.output.active != 0;

  pad_control(work);
  turn(work);
  gkAimArms(work);
  const std::int64_t frames = play_motion(work);
  // Tested on the advanced frame: a 10-frame clip sets the bit from frame 9 on. Without a clip
  // frames is 0 and the bit is set as long as frm_no is not negative, so a mode waiting for the
  // end can go on.
  if ((static_cast<std::int64_t>(p.frm_no) >> 16) >= frames - 1)
    p.flg |= kWorkFlgLastFrame;
  else
    p.flg &= ~kWorkFlgLastFrame;
  plant_feet(work);
  slide(p);
  gkActionWeapon(work);

  if (was_active && p.mode1 == 0) p.output.aim_end = 1;
  finish_pass(p, out);
}

void weapon_knife_tick(ORVEK_COMBAT_WORK* work, ORVEK_COMBAT_SYS* sys, ORVEK_COMBAT_OUTPUT* out) {
  if (!work || !sys) return;
  ORVEK_COMBAT_PLAYER& p = work->plp;
  p.sys = sys;
  // The knife cuts only in this one mode state; in any other the pass just updates the weapon pose
  // and the output.
  if (p.mode0 == 1 && p.mode1 == 1 && p.mode2 == 69 && p.mode3 == 1) {
    const WpnTabRow& tab = my_tab(work);
    if (tab.flg & kWpnMelee) {
      const std::int32_t s = knf_atr(work, p.ply_id);
      const std::int32_t f = p.frm_no / 65536;
      if (s < f && f < tab.yak_frm) {
        KnifeRecord knife;
        knife.aim_flg = static_cast<std::uint32_t>(p.aim_flg);
        knife.weapon = p.wpn_no;
        knife.radius = tab.hit_rad;
        knife.pitch = p.aim_ax;
        knife.yaw = p.ay;
        // The blade point comes from the matrix of joint 9, so the model must already be posed for
        // this tick.
        knife.blade = through(p.matrix[9], {tab.mzl_pos[0], tab.mzl_pos[1], tab.mzl_pos[2]});
        knife.wrist = joint_position(work, 8);
        knife.direction = sub(knife.blade, knife.wrist);
        // The first frame of the window plays the sound, while the hit test runs in each pass
        // within it.
        if (f == s + 1) weapon_sound(work, knife.blade, 276);
        gkCheckKnifeAtari(work, knife);
      }
    }
  }
  if (p.flg & 0x4u) st_set(work, 0x4);
  p.ctl_flg &= ~0x200u;
  if (p.exp0.joint == 9) {
    // The correction angles apply while no weapon mode runs or mode0 is 7. In the other states the
    // weapon follows its joint with zero angles.
    if (p.mode1 == 0 || p.mode0 == 7) {
      // A failed lookup reports and leaves the pose as it was.
      if (const std::int32_t* angles = wpn_ang(work, p.exp0.weapon & 0xFF))
        for (int i = 0; i < 3; ++i) p.exp0.angle[i] = angles[i];
    } else {
      for (int i = 0; i < 3; ++i) p.exp0.angle[i] = 0;
    }
  }
  finish_pass(p, out);
}

}  // namespace orvek
