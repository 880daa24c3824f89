// The fire routines: rapid fire (one-handed and two-handed) shoots every
// refire + 1 ticks while the trigger is held; single shot plays one fire
// motion per trigger pull.
#include "player/cartridge_cases.h"
#include "player/gun_fire.h"
#include "player/weapon_hits.h"
#include "player/weapon_mode_steps.h"
#include "player/weapon_modes.h"
#include "player/weapon_support.h"
#include "player/weapon_targets.h"

namespace orvek {

namespace {

// Converts the rate to 16.16 fixed point, dropping any remainder: 0.25 becomes 16384.
std::int32_t table_rate(const WpnTabRow& tab) { return static_cast<std::int32_t>(tab.hokan_rate * 65536.0f); }

// act_ct of the character; characters above 2 take the first.
std::int32_t action_frame(ORVEK_COMBAT_WORK* w, const WpnTabRow& tab) {
  const std::int32_t id = w->plp.ply_id;
  if (id < 0 || id > 2) {
    report(w, "WpnTab act_ct[ply_id==3] (player:5412)");
    return tab.act_ct[0];
  }
  return tab.act_ct[id];
}


// Leaves the fire mode: mode2 becomes 65 plus the aim direction, so direction 2 gives 67, and
// mode3 returns to 0 for the mode that follows.
void back_to_aim(ORVEK_COMBAT_WORK* w, bool two_handed) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const std::int32_t direction = aim_direction(p.aim_flg);
  p.mode2 = static_cast<std::uint8_t>(65 + direction);
  p.mtn_no = aim_motion(w, direction, two_handed && (p.lock_flg & 0x4u));
  p.aim_ax_tgt = pitch_target(direction);
  p.mode3 = 0;
  p.frm_no = 0;
  p.hokan_count = 0;
}

// Steps through mode3: 0 starts the motion, 1 shoots, 2 waits for the next shot, 3 plays out the
// motion after release, 4 goes straight back to aim. Step 0 runs on into step 1 within the same
// call, so the first shot comes on the first tick.
void rapid(ORVEK_COMBAT_WORK* w, bool two_handed) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const WpnTabRow& tab = my_tab(w);
  const bool locked = two_handed && (p.lock_flg & 0x4u);
  // With refire 3 the shot tick leaves wait_ct at 0, the next three ticks count it to 3, and the
  // fourth finds 3 >= 3 and shoots again in the same call.
  if (p.mode3 == 2 && p.wait_ct >= tab.refire) {
    ++p.shot_ct;
    p.mode3 = 1;
    p.wait_ct = 0;
  } else {
    ++p.wait_ct;
  }
  if (p.mode3 == 0) {
    start_motion(w, fire_motion(w, aim_direction(p.aim_flg), locked), table_rate(tab));
    p.wait_ct = p.shot_ct = 0;
    if (two_handed)
      p.flg |= 0xc0000;
    else
      plant_feet_bits(w, kWpnFeetFixed);
    p.mode3 = 1;
  }
  switch (p.mode3) {
    case 1: {
      const std::int32_t yaw = two_handed ? p.gun_ay2 + p.ay : p.ay;
      gkSetGunFire(w, p.wpn_no, 9, 0, yaw);
      if (two_handed) p.gun2_wait = 2;
      if (tab.flg & kWpnKick) start_kick(p);
      NJS_VECTOR at = joint_position(w, 9);
      bool take = true;
      if (two_handed) {
        const ORVEK_GA_WORK* shot = gkSetShotFromJoint(w, p.wpn_no, 9, yaw);
        at = vec3(shot->start);
      } else if (tab.flg & kWpnHitscan) {
        gkSetShot(w, &p.ga, p.wpn_no);
        gkCheckShotAtari(w, &p.ga);
      } else {
        take = false;
      }
      // On 0 from count_bullet the step ends in empty_gun, without the firing sound or the move to
      // step 2.
      if (take && count_bullet(w) == 0) {
        empty_gun(w, locked);
        if (two_handed) p.aim_flg &= ~0x10;
        break;
      }
      firing_sound(w, at);
      p.mode3 = 2;
      break;
    }
    case 2:
      if (p.wait_ct == tab.yak_frm) eject_case(w, 9, 0);
      // shot_ct counts the repeats after the first shot, so with a refire of at least 1 a burst
      // stops when it reaches 2, after three shots. Bit 0x40 then stays up until fire is released,
      // which holds back the restart below.
      if ((held(w) & kTrigger) != kTrigger || ((tab.flg & kWpnBurst) && p.shot_ct > 1)) {
        p.mode3 = 3;
        p.shot_ct = 0;
        if (tab.flg & kWpnBurst) {
          p.aim_flg |= 0x40;
        } else {
          p.aim_flg &= ~0x40;
          start_motion(w, click_motion(w, aim_direction(p.aim_flg), locked), kAimRate);
        }
      }
      break;
    case 3:
      // Repeated from step 2, since the trigger may be let go before wait_ct, which runs on,
      // reaches yak_frm.
      if (p.wait_ct == tab.yak_frm) eject_case(w, 9, 0);
      if (!(held(w) & kHeldFire)) p.aim_flg &= ~0x40;
      p.aim_flg |= 0x10;
      if (at_last_frame(w)) back_to_aim(w, two_handed);
      break;
    case 4:
      back_to_aim(w, two_handed);
      // Must follow back_to_aim, which sets hokan_count to 0.
      p.hokan_count = 12;
      p.hokan_rate = kAimRate;
      break;
    default:
      report(w, "gkWpnFireRapid: mode3 ausserhalb (weapon)");
      break;
  }
  // In mode2 69 or 169, fire held during step 3 begins again at step 0 on the next call, without
  // passing through aim.
  if ((p.mode2 == 69 || p.mode2 == 169) && p.mode3 > 2 && !(gm_flg(w) & 0x40000u) && (held(w) & kHeldFire) &&
      (p.aim_flg & 0x50) == 0x10) {
    p.mode3 = 0;
    p.hokan_count = 0;
  }
  ease_pitch(p);
  aim_change(w, two_handed);
  turn_by_pad(w, !two_handed);
  if (pressed(w) & kPressedAction) {
    if (!two_handed) {
      gkChangeTarget(w);
    } else if (gkSearchTwoTargets(w, 0x4000, 6, true, false)) {
      p.flg |= 0x100000;
      p.turn_ct = 4;
    }
  }
}

// Shoots in step 0, then stays in step 1 until the motion ends or the next shot is ready. The
// frame tests below run on the first tick too, so start_motion must come before them.
void single(ORVEK_COMBAT_WORK* w, bool two_handed) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const WpnTabRow& tab = my_tab(w);
  if (p.mode3 == 0) {
    plant_feet_bits(w, kWpnFeetFixed);
    start_motion(w, fire_motion(w, aim_direction(p.aim_flg), false), table_rate(tab));
    if (two_handed) {
      p.gun2_wait = 2;
      if (tab.flg & kWpnKick) start_kick(p);
      const ORVEK_GA_WORK* shot = gkSetShotFromJoint(w, p.wpn_no, 9, p.gun_ay2 + p.ay);
      count_bullet(w);
      firing_sound(w, vec3(shot->start));
    } else {
      if (tab.flg & kWpnPushBack) {
        p.flg |= 0x20000000;
        const bool first = p.ply_id == 0;
        p.slide_spd = p.wpn_no == 20 ? (first ? 0.8f : 0.4f) : (first ? 0.5f : 0.1f);
      }
      if (tab.flg & kWpnKick) start_kick(p);
      if (tab.flg & kWpnHitscan) {
        gkSetShot(w, &p.ga, p.wpn_no);
        gkCheckShotAtari(w, &p.ga);
        count_bullet(w);
      }
      if ((p.act_flg & 0x100000u) && (tab.flg & kWpnWaterSplash))
        gkSetSplash108(w, (tab.flg & kWpnBigSplash) ? 1.6f : 0.8f);
    }
    p.mode3 = 1;
  }
  const std::int32_t f = frame_of(w);
  const NJS_VECTOR hand = joint_position(w, 9);
  const bool pump = (tab.flg & kWpnPump) != 0;
  // Stays true for guns without a pump, so the early exit at frame 10 concerns pump guns alone. An
  // empty one leaves there, before the pump steps at frames 12 and 35.
  bool loaded = true;
  if (two_handed) {
    if (p.wpn_no == 11 && f == tab.yak_frm - 2) weapon_sound(w, hand, tab.se_no2);
    if (f == tab.yak_frm) eject_case(w, 9, 0);
  } else {
    if (f == tab.yak_frm) eject_case(w, 9, 0);
    if ((tab.flg & kWpnSlide) && f == action_frame(w, tab)) {
      p.exp0.flags |= 0x400000;
      p.exp0.step = 0;
    }
    if (p.wpn_no == 11 && f == action_frame(w, tab) + 4) weapon_sound(w, hand, tab.se_no2);
    if (pump) {
      loaded = check_bullet(w) != 0;
      if (loaded && f == 12) {
        p.exp0.flags |= 0x800000;
        p.exp0.step = 0;
        weapon_sound(w, hand, 263);
      }
      if (loaded && f == 35) {
        p.exp0.step = 1;
        weapon_sound(w, hand, 264);
      }
    }
  }
  // Bit 0x10 is raised further down, so it counts here from the next tick. Bit 0x40 must be clear,
  // and releasing fire clears it below.
  const bool ready = (p.aim_flg & 0x50) == 0x10 && (held(w) & kTrigger) == kTrigger;
  if (at_last_frame(w) || ready || (!two_handed && pump && !loaded && f == 10)) {
    // A held direction other than the current aim direction blends with 12, otherwise with 1; a
    // negative value counts as no change.
    const std::int32_t direction = held_direction(w);
    const std::int32_t blend = direction >= 0 && direction != aim_direction(p.aim_flg) ? 12 : 1;
    if (two_handed) {
      if (pump)
        enter_reload(w);
      else
        return_to_aim(w, blend);
    } else if (ready && check_bullet(w) == 0 && search_bullet(w)) {
      gm_clear(w, 0x40000);
      enter_reload(w);
    } else {
      return_to_aim(w, pump && !loaded ? 5 : blend);
    }
    return;
  }
  // With 30 frames and next_frm 5 the bit rises from frame 24 on, so a held trigger can cut off
  // the last frames.
  if (f >= motion_frames(w) - 1 - tab.next_frm) p.aim_flg |= 0x10;
  if (!(held(w) & kHeldFire)) p.aim_flg &= ~0x40;
  ease_pitch(p);
  turn_by_pad(w, !two_handed);
}

}  // namespace

// Each pair of entries shares one routine, so a change meant for one grip needs a test of
// two_handed inside it.
void gkWpnFireRapid(ORVEK_COMBAT_WORK* w) { rapid(w, false); }
void gkWpnFireRapid2(ORVEK_COMBAT_WORK* w) { rapid(w, true); }
void gkWpnFireSingle(ORVEK_COMBAT_WORK* w) { single(w, false); }
void gkWpnFireSingle2(ORVEK_COMBAT_WORK* w) { single(w, true); }

}  // namespace orvek
