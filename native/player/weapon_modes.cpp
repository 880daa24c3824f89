// The routine dispatcher and the routines that raise, aim, lower and reload
// the weapon, and the knife's recoil from a wall.
#include "player/weapon_modes.h"

#include <cstdlib>

#include "enemies/enemy_table.h"
#include "player/cartridge_cases.h"
#include "player/gun_fire.h"
#include "player/weapon_hits.h"
#include "player/weapon_mode_steps.h"
#include "player/weapon_support.h"
#include "player/weapon_targets.h"

namespace orvek {

namespace {

// The answer can change between passes for a burst weapon, since it depends on flag 74; the
// dispatcher asks again on each fire pass.
bool single_shot(ORVEK_COMBAT_WORK* w, const WpnTabRow& tab) {
  return !(tab.flg & kWpnRapid) || ((tab.flg & kWpnBurst) && test_flag(w, 74));
}

// The second gun of a two-handed weapon fires gun2_wait ticks after the first.
void second_gun(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  // gun2_wait counts down to the shot: 2 becomes 1, then 0, and the next call fires. The -1 stored
  // afterwards means idle and keeps the gun from firing again until a new wait is set.
  if (p.gun2_wait == 0) {
    const std::int32_t yaw = p.ay + p.gun_ay;
    gkSetShotFromJoint(w, p.wpn_no, 13, yaw);
    gkSetGunFire(w, p.wpn_no, 13, 1, yaw);
    eject_case(w, 13, 1);
    p.gun2_wait = -1;
  } else if (p.gun2_wait > 0) {
    --p.gun2_wait;
  }
  // Aiming up or down drops the lock bits, because the locked motions exist for straight aim only.
  if (aim_direction(p.aim_flg) != 0) p.lock_flg &= ~0x14u;
}

void clear_targeted(ORVEK_COMBAT_WORK* w) {
  ORVEK_ENEMY_TABLE* table = enemy_table(w);
  for (std::uint32_t i = 0; i < enemy_count(table); ++i)
    if (table->ene[i]) table->ene[i]->stflg &= ~0x800u;
}

// Step 0 sets up the raise and picks targets, then falls through, so the checks below also run on
// the first pass. The two-handed form keeps the old pitch and uses the paired target search
// instead of the single one.
void ready(ORVEK_COMBAT_WORK* w, bool two_handed) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const WpnTabRow& tab = my_tab(w);
  if (p.mode3 == 0) {
    if (!two_handed) clear_targeted(w);
    p.aim_flg &= ~0x10;
    p.flg &= ~0xc0000u;
    if (!two_handed) p.aim_ax = 0;
    start_motion(w, pl_mtn_wpn(w, 0), two_handed ? 32768 : 42598);
    p.hokan_count = 4;
    if (two_handed) {
      if (gkSearchTwoTargets(w, 0x8000, 8, false, false)) {
        p.flg |= 0x100000;
        p.turn_ct = 8;
      }
    } else {
      std::int32_t yaw = 0, index = -1;
      float height = head_height(w);
      if (gkSearchNearTarget(w, yaw, height, index, true)) {
        p.tgt_no = index;
        p.tgt_ay = gkCalcTargetAy(w, index);
        p.flg |= 0x100000;
        // Weapons with the upper-body bit keep 0x80000 clear here, matching the choice
        // plant_feet_bits makes.
        if (tab.flg & kWpnUpperBody)
          p.flg &= ~0x80000u;
        else
          p.flg |= 0x80000;
        p.act_flg |= 0x800;
        p.turn_ct = 8;
      } else {
        p.tgt_no = -1;
      }
      if (p.act_flg & 0x100000u) gkSetSplash108(w, 0.8f);
    }
    // Raising an empty gun sets the dry bit at once, so the first press of fire can lead to a
    // reload through empty_trigger. Melee weapons have no bullets to check.
    if (!(tab.flg & kWpnMelee) && check_bullet(w) == 0) gm_set(w, 0x40000);
    p.mode3 = 1;
  }
  // While the blend count runs, 0x200000 is set in place of the planted-feet bits.
  if (p.hokan_count != 0)
    p.flg |= 0x200000;
  else
    plant_feet_bits(w, kWpnUpperBody);
  // Bit 0x1 blocks an early change to up or down aim. It falls for the last five frames: with 30
  // frames, 30 - 1 - 4 = 25, so from frame 25 on.
  if (frame_of(w) >= motion_frames(w) - 1 - 4) p.aim_flg &= ~0x1;
  if (at_last_frame(w)) {
    if (!two_handed && (tab.flg & kWpnScoped)) {
      // The scope opens only if the aim button is still held at the end of the raise; otherwise
      // the weapon goes straight to lowering.
      if (held(w) & kHeldAim) {
        enter_scope(w);
      } else {
        p.mode2 = 68;
        p.mode3 = 0;
        p.aim_flg = 0;
      }
    } else {
      p.mode2 = 65;
      p.mode3 = 0;
      p.aim_flg = 2;
      p.mtn_add = 0;
      p.hokan_count = two_handed ? 8 : 1;
      p.aim_ax = p.aim_ax_tgt = 0;
    }
  } else if (!(p.aim_flg & 0x1) && !(tab.flg & kWpnStraightOnly)) {
    // Near the end of the raise, a held up or down button enters that aim without waiting for the
    // last frame. Up wins when both are held, and the pitch starts at 0 so that gkWpnAim eases it
    // to the target.
    const std::uint32_t buttons = held(w);
    if (buttons & 0x60u) {
      const bool up = (buttons & 0x20u) != 0;
      p.mode2 = up ? 66 : 67;
      p.mode3 = 0;
      p.aim_flg = up ? 4 : 8;
      p.hokan_count = 8;
      p.aim_ax_tgt = pitch_target(up ? 1 : 2);
      p.aim_ax = 0;
    }
  }
  turn_by_pad(w, false);
}

// Held fire with a loaded weapon: into the fire routine, with the single-shot
// weapons' gun fire and the launchers' projectile at once.
void pull_trigger(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const WpnTabRow& tab = my_tab(w);
  // Tested before anything is changed, so a refused shot leaves the player aiming as before.
  if (p.wpn_no == 18 && p.sys && (p.sys->weapon_object & 0x2)) return;
  gm_clear(w, 0x40000);
  p.aim_flg &= ~0x10;
  p.aim_flg &= ~0x100;
  std::int32_t fire_weapon = p.wpn_no;
  // A one in 30 chance that weapon 3 shows the gun fire of weapon 6. wpn_no does not change, and
  // 0x100 in aim_flg records the swap. The tests before console_rand keep other weapons from
  // drawing a random number here.
  if (p.wpn_no == 3 && (gm_flg(w) & 0x10000000u) && console_rand() % 30 == 15) {
    fire_weapon = 6;
    p.aim_flg |= 0x100;
  }
  // Also used for two-handed weapons; gkWpnAction turns 69 into 169 on its next pass.
  p.mode2 = 69;
  p.mode3 = 0;
  if (single_shot(w, tab)) {
    gkSetGunFire(w, fire_weapon, 9, 0, p.ay);
    firing_sound(w, joint_position(w, 9));
    // Marks this pull as used. gkWpnAim will not fire again while 0x40 is set and clears it only
    // when fire is released, so holding the button gives one shot.
    p.aim_flg |= 0x40;
  }
  if ((tab.flg & kWpnLauncher) && w->tables.wpn_eff_tab && p.wpn_no >= 0 && p.wpn_no < kWeaponCount &&
      w->tables.wpn_eff_tab[p.wpn_no].record[kEffShot].words[0] != 0)
    place_launcher_projectile(w);
}

}  // namespace

// Resets the per-pass flags, works out the turn rate, then runs the one routine that mode2 names.
// The resets must come first because the routines set several of these bits again.
void gkWpnAction(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  st_set(w, 0x4);
  p.act_flg |= 0x10000;
  p.flg &= ~(0x2000000u | 0x800000u);
  // ctl_flg 0x400 lets 0x200000 survive one pass; the next line consumes the request.
  if (!(p.ctl_flg & 0x400u)) p.flg &= ~0x200000u;
  p.ctl_flg &= ~0x401u;
  p.turn_rate = 1.0f;
  if ((gm_flg(w) & 0x40u) && p.sys) {
    const std::int32_t stick = (held(w) & 0xcu) ? p.sys->analog_x : p.sys->analog_x2;
    // With the analog flag set, the turn rate follows the stick: a deflection of 64 gives 0.5, and
    // 128 gives the full 1.0.
    p.turn_rate = static_cast<float>(std::abs(stick)) / 128.0f;
  }
  const WpnTabRow& tab = my_tab(w);
  if (tab.flg & kWpnTwoHanded) {
    // Only raising and firing have two-handed versions. Remapping here lets the shared code store
    // plain 64 and 69.
    if (p.mode2 == 64) p.mode2 = 164;
    if (p.mode2 == 69) p.mode2 = 169;
  }
  switch (p.mode2) {
    case 64:
      gkWpnReady(w);
      break;
    case 164:
      gkWpnReady2(w);
      break;
    case 65:
    case 66:
    case 67:
      gkWpnAim(w);
      break;
    case 68:
      gkWpnLower(w);
      break;
    case 69:
      if (single_shot(w, tab))
        gkWpnFireSingle(w);
      else
        gkWpnFireRapid(w);
      break;
    case 169:
      if (single_shot(w, tab))
        gkWpnFireSingle2(w);
      else
        gkWpnFireRapid2(w);
      // Runs after the fire routine and only in mode 169, so the second gun's countdown advances
      // only while that mode lasts.
      second_gun(w);
      break;
    case 70:
      gkWpnReload(w);
      break;
    case 71:
      gkWpnScope(w);
      break;
    case 72:
      gkWpnKnifeRecoil(w);
      break;
    default:
      report(w, "gkWpnAction: mode2 ausserhalb (weapon)");
      break;
  }
}

void gkWpnReady(ORVEK_COMBAT_WORK* w) { ready(w, false); }

void gkWpnReady2(ORVEK_COMBAT_WORK* w) { ready(w, true); }

// The order decides priority: letting go of aim lowers the weapon before any shot is considered, a
// direction change comes before the trigger, and retargeting comes last.
void gkWpnAim(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const WpnTabRow& tab = my_tab(w);
  if (p.mode3 == 0) {
    const std::int32_t direction = aim_direction(p.aim_flg);
    start_motion(w, aim_motion(w, direction, (p.lock_flg & 0x4u) != 0), kAimRate);
    if (direction != 0) p.lock_flg &= ~0x4u;
    p.hokan_keep = p.hokan_count;
    plant_feet_bits(w, kWpnUpperBody);
    p.mode3 = 1;
  }
  const std::uint32_t buttons = held(w);
  if (!(buttons & kHeldFire)) p.aim_flg &= ~0x40;
  // 0x20 marks a direction change whose blend is still running; it ends with the blend count.
  if (p.hokan_count == 0) p.aim_flg &= ~0x20;
  ease_pitch(p);
  if (!(buttons & kHeldAim)) {
    p.mode2 = 68;
    p.mode3 = 0;
    p.aim_flg = 0;
    turn_by_pad(w, true);
    return;
  }
  p.aim_flg |= 0x10;
  const std::int32_t direction = held_direction(w);
  if (direction >= 0) {
    p.aim_flg = (p.aim_flg & ~0xe) | direction_bit(direction);
    p.aim_ax_tgt = pitch_target(direction);
    // Resetting mode3 makes the next pass start the motion of the new direction. Without the
    // comparison, a held button would restart it on every pass.
    if (p.mode2 != 65 + direction) {
      p.mode2 = static_cast<std::uint8_t>(65 + direction);
      p.aim_flg |= 0x20;
      p.mode3 = 0;
      p.hokan_count = 12;
    }
  }
  p.hokan_keep = p.hokan_count;
  const bool melee = (tab.flg & kWpnMelee) != 0;
  const std::uint32_t fresh = pressed(w);
  // Masking with 0x50 and expecting 0x10 means aim is held and this pull is not used up. Held fire
  // is enough for a loaded gun, while the empty branch needs a fresh press, so it clicks once per
  // press.
  if ((buttons & kHeldFire) && (p.aim_flg & 0x50) == 0x10 && (melee || check_bullet(w) != 0)) {
    pull_trigger(w);
  } else if ((fresh & kHeldFire) && !melee && check_bullet(w) == 0) {
    empty_trigger(w);
  }
  turn_by_pad(w, true);
  if (fresh & kPressedAction) {
    if (tab.flg & kWpnTwoHanded) {
      const bool straight = aim_direction(p.aim_flg) == 0;
      const bool lock = p.ply_id == 2 && p.wpn_no == 8 && straight;
      if (gkSearchTwoTargets(w, 0x4000, 8, false, lock)) {
        p.flg |= 0x100000;
        p.turn_ct = 8;
        p.spread = (p.lock_flg & 0x8u) ? 0 : 65536;
        if ((p.lock_flg & 0x4u) && straight) {
          start_motion(w, 117, 39321);
          p.hokan_count = 8;
        }
      }
    } else {
      gkChangeTarget(w);
    }
  }
}

void gkWpnLower(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const WpnTabRow& tab = my_tab(w);
  if (p.mode3 == 0) {
    if (tab.flg & kWpnScoped) status_set(w, 0x1);
    plant_feet_bits(w, kWpnUpperBody);
    p.mtn_no = pl_mtn_wpn(w, 0);
    const std::int64_t frames = motion_frames(w);
    // Lowering plays the raise motion backwards from its last frame, two frames per tick: 20
    // frames start at 19 and go 17, 15 and so on. With no motion the start is 0 and the routine
    // finishes in the same pass.
    p.frm_no = static_cast<std::int32_t>((frames > 0 ? frames - 1 : 0) * 65536);
    p.mtn_add = -131072;
    p.mtn_start = 0;
    p.hokan_count = 12;
    p.hokan_rate = kAimRate;
    p.aim_ax = 0;
    if (p.act_flg & 0x100000u) gkSetSplash108(w, 0.8f);
    p.mode3 = 1;
  }
  // 0x1ffff is the end of frame 1. Stopping below frame 2 matters because another step of two
  // would take the frame number below 0.
  if (p.frm_no <= 0x1ffff) {
    // Takes back the 0x10000 that gkWpnAction set earlier in this same pass.
    p.act_flg &= ~0x10400u;
    p.flg &= ~0x10000u;
    p.mtn_add = 0;
    if (p.sys) p.sys->held &= ~0x0fu;
    return;
  }
  turn_by_pad(w, false);
}

void gkWpnReload(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const WpnTabRow& tab = my_tab(w);
  if (p.mode3 == 0) {
    if ((gm_flg(w) & 0x40u) && (st_flg(w) & 0x800000u)) {
      const bool keep_80 = (gm_flg(w) & 0x1000000u) != 0;
      // 0x40 always goes, and 0x80 stays if 0x1000000 is set. Since 0x40 also makes gkWpnAction
      // read the stick, later passes turn at the full rate again.
      gm_clear(w, keep_80 ? 0x40u : 0xc0u);
      gm_set(w, 0x800);
      st_clear(w, 0x800000);
      gm_clear(w, 0x80000);
      status_set(w, 0x1);
    }
    start_motion(w, 116, kAimRate);
    p.hokan_count = 4;
    if (tab.flg & kWpnPump) weapon_sound(w, joint_position(w, 9), 263);
    p.mode3 = 1;
  }
  const std::int32_t f = frame_of(w);
  const NJS_VECTOR hand = joint_position(w, 9);
  // Reload events fire on an exact frame match. This works because start_motion advances one whole
  // frame per tick; a faster step could jump over an event, and a slower one would repeat it.
  if (f == tab.act_ct[0]) {
    if (tab.flg & kWpnMagazine)
      drop_magazine(w);
    else if (tab.flg & kWpnRevolver)
      drop_revolver_cases(w);
    if (tab.flg & kWpnReloadSound) weapon_sound(w, hand, 272);
  }
  if (f == tab.act_ct[1]) {
    if (tab.flg & kWpnPump) weapon_sound(w, hand, 264);
    if (tab.flg & kWpnMagazine) {
      weapon_sound(w, hand, 258);
      if (p.wpn_no == 12) p.exp0.cycle = 1;
    }
  }
  if (tab.flg & kWpnSlide) {
    const bool first = p.ply_id == 0;
    if ((first && (f == 25 || f == 38)) || (!first && f == 20)) weapon_sound(w, hand, 265);
  }
  if ((tab.flg & kWpnRevolver) && (f == tab.act_ct[1] || f == tab.act_ct[2])) weapon_sound(w, hand, 285);
  if (!at_last_frame(w)) return;
  if (tab.flg & kWpnScoped) return enter_scope(w);
  // Straight aim needs only a short blend of 2, while up and down get 12.
  return_to_aim(w, aim_direction(p.aim_flg) == 0 ? 2 : 12);
}

// Entered from gkCheckKnifeAtari when the blade meets a wall. The motion is 103, 108 or 113 by aim
// direction, and the end goes back to aiming through return_to_aim, which also returns mode1 to 1.
void gkWpnKnifeRecoil(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  if (p.mode3 == 0) {
    start_motion(w, static_cast<std::uint32_t>(103 + 5 * aim_direction(p.aim_flg)), kAimRate);
    p.hokan_count = 4;
    p.mode3 = 1;
    return;
  }
  if (at_last_frame(w)) return_to_aim(w, 1);
}

}  // namespace orvek
