/*
 * Building blocks that the weapon mode routines chain together. They share the player block
 * w->plp: aim_flg holds the aim direction, the mtn, frm and hokan fields drive the motion, and
 * mode2 with mode3 name the routine and its step. Helpers that change mode do not call the new
 * routine. They store the numbers with mode3 at 0, and the dispatcher enters that routine at its
 * starting step on its next pass.
 */
#include "player/weapon_mode_steps.h"

#include "player/cartridge_cases.h"
#include "player/gun_fire.h"
#include "player/weapon_support.h"

namespace orvek {

// The up bit is tested first, so it wins if both are set; the straight bit 0x2 needs no test
// because 0 is also the fallback.
std::int32_t aim_direction(std::int32_t aim_flg) {
  if (aim_flg & 0x4) return 1;
  if (aim_flg & 0x8) return 2;
  return 0;
}

std::int32_t held_direction(ORVEK_COMBAT_WORK* w) {
  // For a straight-only weapon the narrow mask turns a held 0x30 into 0x10, so it still counts as
  // straight. Other weapons see 0x70 when up and down are held together, which matches no case and
  // gives -1, and callers then keep the direction they had.
  const std::uint32_t mask = (my_tab(w).flg & kWpnStraightOnly) ? 0x10u : 0x70u;
  switch (held(w) & mask) {
    case 0x10:
      return 0;
    case 0x30:
      return 1;
    case 0x50:
      return 2;
    default:
      return -1;
  }
}

void start_motion(ORVEK_COMBAT_WORK* w, std::uint32_t motion, std::int32_t rate) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  p.mtn_no = motion;
  p.frm_no = 0;
  // Frames are 16.16 fixed point, so 65536 is one whole frame, and frame_of gets the frame number
  // by shifting right 16. hokan_count is left alone; callers that need another value set it
  // themselves.
  p.mtn_add = 65536;
  p.hokan_rate = rate;
  // The new motion starts at its first frame: the last-frame bit of the one
  // before must not end it in the tick it starts.
  p.flg &= ~0x400000u;
}

void plant_feet_bits(ORVEK_COMBAT_WORK* w, std::uint32_t upper_bit) {
  w->plp.flg |= (my_tab(w).flg & upper_bit) ? 0x40000u : 0xc0000u;
}

std::int64_t motion_frames(ORVEK_COMBAT_WORK* w) {
  const ORVEK_COMBAT_PLAYER& p = w->plp;
  // The bounds test keeps a motion number past the table from being read. Callers must cope with
  // the 0, as gkWpnLower does before subtracting 1.
  if (!p.mnwP || p.mtn_no >= p.motion_count) return 0;
  return p.mnwP[p.mtn_no].frm_num;
}

std::uint32_t fire_motion(ORVEK_COMBAT_WORK* w, std::int32_t direction, bool locked) {
  if (direction == 0 && locked) return pl_mtn_wpn(w, 4) + 17;
  // Fire motions lie five apart: straight is the base, up is base + 5 and down is base + 10. The
  // locked variant exists for straight only.
  return pl_mtn_wpn(w, 4) + static_cast<std::uint32_t>(5 * direction);
}

std::uint32_t aim_motion(ORVEK_COMBAT_WORK* w, std::int32_t direction, bool locked) {
  if (direction == 0 && locked) return pl_mtn_wpn(w, 1) + 13;
  return pl_mtn_wpn(w, 1 + direction);
}

std::uint32_t click_motion(ORVEK_COMBAT_WORK*, std::int32_t direction, bool locked) {
  if (direction == 0 && locked) return 119;
  return static_cast<std::uint32_t>(102 + 5 * direction);
}

void ease_pitch(ORVEK_COMBAT_PLAYER& p) {
  // Covers a quarter of the remaining distance per call: from 0 towards 8192 it gives 2048, 3584,
  // 4736. Integer division yields 0 once fewer than 4 units remain, so the pitch can settle up to
  // 3 units short; do not test it for equality with the target.
  p.aim_ax = static_cast<std::int16_t>(p.aim_ax + (p.aim_ax_tgt - p.aim_ax) / 4);
}

void turn_by_pad(ORVEK_COMBAT_WORK* w, bool splash) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  // 182.04445 is 65536 / 360, so a full turn_rate of 1.0 turns 2.4 degrees per call, or 436 angle
  // units after truncation.
  const auto step = static_cast<std::int32_t>(p.turn_rate * 2.4f * 182.04445f);
  const std::uint32_t buttons = held(w);
  if (buttons & 0x8u) {
    p.ay -= step;
    if (splash) gkTurnSplash(w);
  }
  if (buttons & 0x4u) {
    p.ay += step;
    if (splash) gkTurnSplash(w);
  }
}

void aim_change(ORVEK_COMBAT_WORK* w, bool two_handed) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const std::int32_t direction = held_direction(w);
  // Leaving when the direction bit is already set keeps a steadily held button from restarting the
  // fire motion every tick.
  if (direction < 0 || (p.aim_flg & direction_bit(direction))) return;
  p.aim_flg = (p.aim_flg & ~0xe) | direction_bit(direction);
  p.mtn_no = fire_motion(w, direction, two_handed && (p.lock_flg & 0x4u));
  p.hokan_count = p.hokan_keep = 20;
  p.frm_no = 0;
  p.aim_ax_tgt = pitch_target(direction);
  if (!two_handed) p.hokan_rate = static_cast<std::int32_t>(my_tab(w).hokan_rate * 65536.0f);
  // Step 3 is the one empty_gun sets; a new direction moves the routine on to step 4.
  if (p.mode3 == 3) p.mode3 = 4;
}

void empty_gun(ORVEK_COMBAT_WORK* w, bool locked) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  // This bit remembers that the gun ran dry: empty_trigger needs it to start a reload, and
  // pull_trigger clears it.
  gm_set(w, 0x40000);
  p.mode3 = 3;
  if (!(my_tab(w).flg & kWpnBurst)) start_motion(w, click_motion(w, aim_direction(p.aim_flg), locked), kAimRate);
}

void return_to_aim(ORVEK_COMBAT_WORK* w, std::int32_t hokan_count) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const std::int32_t direction = aim_direction(p.aim_flg);
  p.mode1 = 1;
  // aim_flg is kept, so gkWpnAim's first step picks the motion for the same direction, for example
  // 66 for up.
  p.mode2 = static_cast<std::uint8_t>(65 + direction);
  p.mode3 = 0;
  p.hokan_count = hokan_count;
}

void firing_sound(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& at) {
  const WpnTabRow& tab = my_tab(w);
  // A weapon without a sound number also leaves the noise bit unset.
  if (tab.se_no == 0) return;
  weapon_sound(w, at, tab.se_no);
  if (!(tab.flg & kWpnQuiet)) w->plp.act_flg |= 0x100;
}

void enter_scope(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  p.mode2 = 71;
  p.mode3 = 0;
  p.aim_flg = 2;
  p.mtn_add = 0;
  p.hokan_count = 0;
  // Current and target pitch are zeroed together so that no easing is left over from the previous
  // aim.
  p.aim_ax = p.aim_ax_tgt = 0;
  if (ORVEK_COMBAT_SYS* sys = p.sys) {
    sys->zoom = 0;
    sys->perspective = 11832;
    sys->requests |= 3;
  }
  gm_set(w, 0x2000);
}

void enter_reload(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  p.mode2 = 70;
  p.mode3 = 0;
  ++p.output.reloads;
}

void empty_trigger(ORVEK_COMBAT_WORK* w) {
  // The bit alone is not enough: search_bullet must succeed too, otherwise the press only clicks.
  if ((gm_flg(w) & 0x40000u) && search_bullet(w)) {
    gm_clear(w, 0x40000);
    enter_reload(w);
    return;
  }
  weapon_sound(w, muzzle_point(w), 260);
  ++w->plp.output.clicks;
}

NJS_VECTOR muzzle_point(ORVEK_COMBAT_WORK* w) {
  const WpnTabRow& tab = my_tab(w);
  return through(w->plp.matrix[9], {tab.mzl_pos[0], tab.mzl_pos[1], tab.mzl_pos[2]});
}

void eject_case(ORVEK_COMBAT_WORK* w, std::int32_t joint, std::int32_t left) {
  const std::int32_t weapon = w->plp.wpn_no;
  // The weapon number indexes wpn_eff_tab, so the range and the table pointer must be checked
  // before the record is read.
  if (weapon < 0 || weapon >= kWeaponCount || !w->tables.wpn_eff_tab) return;
  if (w->tables.wpn_eff_tab[weapon].record[kEffCase].words[0] == 0) return;
  gkSetYakkyou(w, weapon, joint, left);
}

void start_kick(ORVEK_COMBAT_PLAYER& p) {
  p.exp0.flags |= 0x80000;
  p.exp0.step = 0;
}

}  // namespace orvek
