// First-person aim of the scoped weapons: the sticks steer pitch and yaw, a
// shot fires from the head and the recoil swings the pitch back over 30
// ticks.
#include "player/cartridge_cases.h"
#include "player/gun_fire.h"
#include "player/weapon_hits.h"
#include "player/weapon_mode_steps.h"
#include "player/weapon_modes.h"
#include "player/weapon_support.h"

namespace orvek {

namespace {

// A stick's second value with its dead zone: nothing between -47 and 47.
std::int32_t outside_dead_zone(std::int32_t value) {
  // Subtracting the edge lets movement start from zero instead of jumping: 48 gives 0, 49 gives 1,
  // -60 gives -12.
  if (value > 47) return value - 48;
  if (value < -47) return value + 48;
  return 0;
}

void steer(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  ORVEK_COMBAT_SYS* sys = p.sys;
  if (!sys) return;
  sys->scope_perspective = (sys->held & 0x80u) ? 3640 : 11832;
  sys->requests |= 0x4;
  std::int32_t pitch = p.aim_ax;
  // The held bits choose which stick steers, and only the second one goes through the dead zone. A
  // value of 100 turns 400 units from the first stick and 4 * 52 = 208 from the second.
  pitch -= 4 * ((sys->held & 0x60u) ? sys->analog_y : outside_dead_zone(sys->analog_y2));
  p.ay -= 4 * ((sys->held & 0xcu) ? sys->analog_x : outside_dead_zone(sys->analog_x2));
  // Clamped before narrowing to 16 bits, so pitch stays within an eighth of a turn either way; yaw
  // has no limit.
  p.aim_ax = static_cast<std::int16_t>(pitch < -8192 ? -8192 : (pitch > 8192 ? 8192 : pitch));
}

void hold_aim_motion(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  p.mtn_no = pl_mtn_wpn(w, 1);
  p.frm_no = 0;
  p.mtn_add = 0;
  p.hokan_rate = 65536;
  p.hokan_count = 0;
  // Restarts the six-tick wait that gkWpnScope requires before releasing aim can leave the scope.
  p.wait_ct = 0;
}

void end_scope(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  if (gm_flg(w) & 0x1000000u) {
    gm_clear(w, 0x80000);
    if (p.sys) {
      p.sys->zoom = 0;
      p.sys->requests |= 0x9;
    }
  } else {
    gm_clear(w, 0x800c0);
  }
  gm_set(w, 0x800);
  p.aim_flg = 0;
  p.mode2 = 68;
  // Back to 0 so that the next entry into the scope runs its setup again.
  p.mode3 = 0;
}

void fire(ORVEK_COMBAT_WORK* w, const WpnTabRow& tab) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  // recoil swings around this pitch and restores it at the end, so it must be saved before aim_ax
  // is changed.
  p.aim_base = p.aim_ax;
  if (p.wpn_no == 18) place_scope_projectile(w);
  if (tab.flg & kWpnHitscan) {
    ORVEK_GA_WORK& shot = p.ga;
    shot.flags = static_cast<std::uint32_t>(p.aim_flg);
    shot.wpn_no = p.wpn_no;
    shot.hit_rad = tab.hit_rad;
    shot.range = tab.range;
    shot.rad_grow = tab.rad_grow;
    shot.rad_max = tab.rad_max;
    shot.hit_ax = p.aim_ax;
    shot.hit_ay = p.ay;
    p.shot_ay = static_cast<std::int16_t>(p.ay);
    p.shot_az = 0;
    const NJS_VECTOR eye = through(p.matrix[5], {0.0f, 1.5f, -1.0f});
    shot.start[0] = shot.mzl[0] = eye.x;
    shot.start[1] = shot.mzl[1] = eye.y;
    shot.start[2] = shot.mzl[2] = eye.z;
    float aim[16];
    matrix_unit(aim);
    matrix_rotate_zyx(aim, p.aim_ax, p.ay, 0);
    // Forward is -Z, and the vector is scaled by range, so dir carries the reach as well as the
    // direction.
    const NJS_VECTOR dir = rotated(aim, {0.0f, 0.0f, -tab.range});
    shot.dir[0] = dir.x, shot.dir[1] = dir.y, shot.dir[2] = dir.z;
    gkCheckShotAtari(w, &shot);
    count_bullet(w);
  }
  if (tab.vib_no >= 0) vibration(w, tab.vib_no);
  if (tab.se_no != 0) weapon_sound(w, joint_position(w, 9), tab.se_no);
  p.act_flg |= 0x100;
  p.mode3 = 3;
}

void recoil(ORVEK_COMBAT_WORK* w, const WpnTabRow& tab) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  if (p.recoil_ct == tab.yak_frm) eject_case(w, 9, 0);
  if (!(held(w) & kHeldFire)) p.aim_flg &= ~0x40;
  // A fading sine around aim_base: tick 0 adds about 0.707 * 2048 = 1448 units, while at tick 29
  // the factor is down to 192 and the phase is near a full turn. Setting aim_base afterwards
  // therefore causes only a small step.
  const float swing = angle_sin(p.recoil_ct * 1911 + 8192) * static_cast<float>(2048 - 64 * p.recoil_ct);
  p.aim_ax = static_cast<std::int16_t>(static_cast<std::int32_t>(static_cast<float>(p.aim_base) + swing));
  ++p.recoil_ct;
  if (p.recoil_ct < 30) return;
  p.aim_ax = p.aim_base;
  p.aim_flg |= 0x10;
  hold_aim_motion(w);
  p.mode3 = 1;
}

}  // namespace

void gkWpnScope(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const WpnTabRow& tab = my_tab(w);
  // State 3 skips steering because recoil computes the pitch from aim_base. State 2 still steers,
  // so the shot uses this tick's aim.
  if (p.mode3 != 3) steer(w);
  if (p.mode3 == 0) {
    p.flg |= 0xc0000;
    hold_aim_motion(w);
    p.mode3 = 1;
  }
  switch (p.mode3) {
    case 1: {
      status_clear(w, 0x1);
      gm_set(w, 0x80000);
      st_set(w, 0x800000);
      const std::uint32_t buttons = held(w);
      if (!(buttons & kHeldFire)) p.aim_flg &= ~0x40;
      // Tested before wait_ct is raised, so an early release of aim takes effect only on the
      // seventh tick in this state.
      if (!(buttons & kHeldAim) && p.wait_ct > 5) {
        end_scope(w);
        break;
      }
      if (p.wait_ct < 6) ++p.wait_ct;
      if (p.wait_ct >= 6) p.aim_flg |= 0x10;
      // Firing needs 0x10 (wait finished) without 0x40 (fire still held since the last shot),
      // which gives one shot per pull.
      if (!(buttons & kHeldAim) || (p.aim_flg & 0x50) != 0x10) break;
      if (check_bullet(w) != 0) {
        if (buttons & kHeldFire) {
          gm_clear(w, 0x40000);
          p.aim_flg = (p.aim_flg & ~0x10) | 0x40;
          p.recoil_ct = 0;
          p.mode3 = 2;
        }
      } else if (pressed(w) & kHeldFire) {
        empty_trigger(w);
      }
      break;
    }
    case 2:
      // The shot and the first recoil tick share one call; fire sets mode3 to 3 for the following
      // ticks.
      fire(w, tab);
      recoil(w, tab);
      break;
    case 3:
      recoil(w, tab);
      break;
    default:
      report(w, "gkWpnScope: mode3 ausserhalb (weapon)");
      break;
  }
  p.aim_ax_tgt = p.aim_ax;
}

}  // namespace orvek
