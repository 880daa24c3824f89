// Effect 013, the projectile the player fires: three units a frame in a
// straight line, homing on an enemy found ahead of it at launch. The plain
// one (mdlver 0) sticks in a wall or an enemy for up to 120 frames; the
// explosive one bursts at whatever it meets. Effect 268 is that burst on its
// own. The world answers through the projectile hook set.
#include <cmath>
#include <optional>

#include "effects/effect_bolt.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"
#include "enemies/enemy_work.h"
#include "player/combat_records.h"

namespace orvek {

namespace {

// mode0 of the projectile.
constexpr std::int32_t kShotLaunch = 0, kShotFlight = 1, kShotStuck = 2, kShotBlast = 3;
constexpr float kShotSpeed = 3.0f;
constexpr std::int32_t kShotLife = 100;
constexpr std::int32_t kShotStuckFrames = 120;
// Half the cone ahead of the launch point the target is searched in (15 degrees).
constexpr std::int32_t kShotSearchCone = 2730;
constexpr std::uint32_t kShotWallFilter = 0x400;
constexpr std::uint32_t kShotStopBit = 0x4;      // cb_flg of the view
constexpr std::uint32_t kShotRoomWater = 0x40;   // st_flg of the view
constexpr std::uint32_t kShotLinked = 0x80;      // flg: following the enemy's part
constexpr std::uint32_t kShotBurstFlags = 0x4100001;
// A target's flag word must hold both of these and not kShotTargetGone;
// its status word none of kShotTargetHidden.
constexpr std::uint32_t kShotTargetLive = 0x01 | 0x20, kShotTargetGone = 0x02;
constexpr std::uint32_t kShotTargetHidden = 0x41000000;
// The angle units of a radian, in single precision.
constexpr float kShotUnitsPerRadian = 10430.38f;

using ShotVector = NJS_VECTOR;

ShotVector shot_sub(const ShotVector& a, const ShotVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
ShotVector shot_add(const ShotVector& a, const ShotVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
ShotVector shot_times(const ShotVector& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
ShotVector shot_unit(const ShotVector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0 ? shot_times(v, 1.0f / length) : v;
}
ShotVector shot_view_dir(const PlayerView& view) { return {view.view_dir[0], view.view_dir[1], view.view_dir[2]}; }

void shot_sound(const EffectSprite& op, std::int32_t sound) {
  projectile_weapon_se(op, sound, "CallPlayerWeaponSeEx ohne Stimmenbesitzer (gkEff013)");
}

void shot_burst(const ShotVector& at, std::int32_t type, float s) {
  EF& g = global_ef();
  g.flg = kShotBurstFlags;
  g.id = 19;
  g.type = type;
  g.px = at.x, g.py = at.y, g.pz = at.z;
  g.sx = g.sy = g.sz = s;
  queue_global_ef(0);
}

// The blast's two bursts at once, and the third at the viewer's side of it.
void shot_first_bursts(const EffectSprite& op) {
  shot_burst(effect_position(op), 0, 2.5f);
  shot_burst(effect_position(op), 2, 5.0f);
}
void shot_late_burst(const EffectSprite& op, const PlayerView& view) {
  shot_burst(shot_add(effect_position(op), shot_view_dir(view)), 1, 2.8f);
}

ORVEK_ENEMY_WORK* shot_enemy(std::int32_t index) {
  const ProjectileHooks& hooks = projectile_hooks();
  if (!hooks.enemy_work) {
    effect_report("ene[ct1] ohne Gegnerbesitzer (gkEff013)");
    return nullptr;
  }
  return hooks.enemy_work(index);
}

bool shot_target_valid(const ORVEK_ENEMY_WORK* e) {
  return e && (e->flg & kShotTargetLive) == kShotTargetLive && !(e->flg & kShotTargetGone) &&
         !(e->stflg & kShotTargetHidden);
}

void shot_launch(EffectSprite& op) {
  op.bpx = op.px, op.bpy = op.py, op.bpz = op.pz;
  const ShotVector f = shot_unit({op.lox, op.loy, op.loz});
  op.vx = f.x, op.vy = f.y, op.vz = f.z;
  op.tex_id = 8;
  op.ani_ct = 0;
  op.ct3 = kShotLife;
  op.ct1 = -1;
  const ProjectileHooks& hooks = projectile_hooks();
  if (hooks.search_near_enemy) {
    std::int32_t cone = kShotSearchCone, index = -1;
    float height = 0;
    if (hooks.search_near_enemy(effect_position(op), op.ay, cone, height, index)) op.ct1 = index;
  } else {
    effect_report("gkSearchNearEnemy (pwksub:218) ohne Gegnerbesitzer (gkEff013)");
  }
  op.mode0 = kShotFlight;
}

// Turns the flight toward a valid target; drops one that is gone or has
// turned more than 60 degrees away.
void shot_home(EffectSprite& op, const ShotVector& d) {
  if (op.ct1 < 0) return;
  const ORVEK_ENEMY_WORK* e = shot_enemy(op.ct1);
  if (!shot_target_valid(e)) {
    op.ct1 = -1;
    return;
  }
  const ShotVector mid{(e->cap_p0[0] + e->cap_p1[0]) * 0.5f, (e->cap_p0[1] + e->cap_p1[1]) * 0.5f,
                       (e->cap_p0[2] + e->cap_p1[2]) * 0.5f};
  const ShotVector t = shot_unit(shot_sub(mid, effect_position(op)));
  ShotVector f{op.vx, op.vy, op.vz};
  f.x += (t.x - f.x) * 0.2f;
  f.y += (t.y - f.y) * 0.05f;
  f.z += (t.z - f.z) * 0.2f;
  op.vx = f.x, op.vy = f.y, op.vz = f.z;
  if (t.x * d.x + t.z * d.z > 0.5f) {
    op.ay = static_cast<std::int32_t>(std::atan2(-f.x, -f.z) * kShotUnitsPerRadian);
    op.ax = static_cast<std::int32_t>(std::asin(f.y) * kShotUnitsPerRadian);
    op.lox = f.x * kShotSpeed, op.loy = f.y * kShotSpeed, op.loz = f.z * kShotSpeed;
  } else {
    op.ct1 = -1;
  }
}

// The wall in the way: a burst, a stuck projectile or none. True when the
// frame ends here.
bool shot_wall(EffectSprite& op, const ShotVector& s) {
  // The wall touch test reports nothing without a wall set.
  if (!effect_wall_set_bound() || !effect_wall_hit(effect_position(op), kShotWallFilter, 2.0f, 1.0f, "gkEff013"))
    return false;
  const ProjectileHooks& hooks = projectile_hooks();
  ShotVector hit{};
  int wall = -1;
  if (!hooks.sweep_walls_index) {
    effect_report("gkCheckL2Wall (pwksub:718) ohne Wandsatz (gkEff013)");
    return false;
  }
  if (!hooks.sweep_walls_index(effect_position(op), shot_sub(effect_position(op), s), kShotWallFilter, hit, wall))
    return false;
  op.hit_wall = wall;
  if (op.mdlver != 0) {
    set_effect_position(op, shot_sub(hit, s));
    shot_sound(op, 281);
    op.mode0 = kShotBlast;
    return true;
  }
  bool takes = false;
  if (hooks.check_wall_attr_b89) {
    takes = hooks.check_wall_attr_b89(wall) != 0;
  } else {
    effect_report("gkCheckWallAttrB89 (hitchk:5886) ohne Wandsatz (gkEff013)");
  }
  if (!takes) {
    op.flg = 0;  // the projectile vanishes, without a sound
    return true;
  }
  set_effect_position(op, hit);
  shot_sound(op, 270);
  op.mode0 = kShotStuck;
  return true;
}

// The enemies along the step; true when one was hit.
bool shot_enemies(EffectSprite& op, const ShotVector& s) {
  const ProjectileHooks& hooks = projectile_hooks();
  if (!hooks.check_gun_atari) {
    effect_report("gkCheckGunAtari (weapon:607) ohne Gegnerbesitzer (gkEff013)");
    return false;
  }
  const ShotVector before = shot_sub(effect_position(op), s);
  ORVEK_FLY_SHOT shot{};
  shot.start[0] = before.x, shot.start[1] = before.y, shot.start[2] = before.z;
  shot.dir[0] = 2 * s.x, shot.dir[1] = 2 * s.y, shot.dir[2] = 2 * s.z;
  shot.mzl[0] = before.x, shot.mzl[1] = before.y, shot.mzl[2] = before.z;
  shot.wpn_no = op.mdlver != 0 ? 19 : 10;
  shot.hit_rad = 0.1f;
  shot.range = 6.0f;
  shot.hit_ax = op.ax;
  shot.hit_ay = op.ay;
  if (hooks.check_gun_atari(shot) == 0) return false;
  // The hit comes back in the record: the point in the part's space, the
  // part (in flags), the enemy (in wpn_no) and the angles.
  const std::int32_t enemy = shot.wpn_no;
  op.lox = shot.start[0], op.loy = shot.start[1], op.loz = shot.start[2];
  op.lkono = static_cast<std::int32_t>(shot.flags);
  op.lkwkp = hooks.enemy_work ? hooks.enemy_work(enemy) : nullptr;
  op.ax = shot.hit_ax;
  op.ay = shot.hit_ay;
  op.ct2 = enemy;
  if (op.mdlver != 0) {
    shot_sound(op, 281);
    if (hooks.mark_enemy_hit) {
      hooks.mark_enemy_hit(enemy);
    } else {
      effect_report("ene[].flg2 |= 0x4 ohne Gegnerbesitzer (gkEff013)");
    }
    op.mode0 = kShotBlast;
  } else {
    shot_sound(op, 269);
    op.flg |= kShotLinked;
    op.mode0 = kShotStuck;
  }
  return true;
}

// The explosive projectile into water: true when it went in.
bool shot_water(EffectSprite& op, const PlayerView& view, const ShotVector& s) {
  const ProjectileHooks& hooks = projectile_hooks();
  if (!hooks.check_l2_water) {
    effect_report("gkCheckL2Water (hitchk:5561) ohne Wasserbesitzer (gkEff013)");
    return false;
  }
  ShotVector p{};
  if (!hooks.check_l2_water(effect_position(op), shot_add(effect_position(op), s), p)) return false;
  shot_sound(op, 281);
  queue_effect_at(108, p, 12);
  const ShotVector v = shot_view_dir(view);
  const float rx = original_rand_unit(), rz = original_rand_unit();
  const ShotVector spray{p.x + rx - 0.5f - v.x, p.y - 1.0f, p.z + rz - 0.5f - v.z};
  EF& g = global_ef();
  g.flg = 1;
  g.id = 15;
  g.type = 2;
  g.px = spray.x, g.py = spray.y, g.pz = spray.z;
  g.sx = 4.0f, g.sy = 1.2f + 0.25f * original_rand_unit(), g.sz = 4.0f;
  queue_global_ef(0);
  if (hooks.set_water_splash4) {
    hooks.set_water_splash4(spray, op.ay, 1, 1.6f, 1.6f, 1.6f);
  } else {
    effect_report("gkSetWaterSplash4 ohne Wasserbesitzer (gkEff013)");
  }
  op.mode0 = kShotBlast;
  return true;
}

void shot_flight(EffectSprite& op, const PlayerView& view) {
  queue_effect_at(140, effect_position(op), 0);
  op.px += op.lox, op.py += op.loy, op.pz += op.loz;
  ShotVector d = shot_unit({op.lox, op.loy, op.loz});
  shot_home(op, d);
  const ShotVector s = shot_times(d, kShotSpeed);
  if (shot_wall(op, s)) return;
  op.ct3 -= 1;
  if (op.ct3 <= 0 || (view.cb_flg & kShotStopBit)) {
    op.flg = 0;
    return;
  }
  if (shot_enemies(op, s)) return;
  if (op.mdlver != 0 && (view.st_flg & kShotRoomWater)) shot_water(op, view, s);
}

void shot_stuck(EffectSprite& op, const PlayerView& view) {
  const ProjectileHooks& hooks = projectile_hooks();
  if (op.flg & kShotLinked) {
    if (!op.lkwkp) {
      effect_report("gkEff013: op->lkwkp ohne Gegnerwork");
      op.flg = 0;
      return;
    }
    if (static_cast<const ORVEK_ENEMY_WORK*>(op.lkwkp)->id == 0) {
      op.flg = 0;
      return;
    }
  } else {
    bool takes = false;
    if (hooks.check_wall_attr_b89) {
      takes = hooks.check_wall_attr_b89(op.hit_wall) != 0;
    } else {
      effect_report("gkCheckWallAttrB89 (hitchk:5886) ohne Wandsatz (gkEff013)");
    }
    if (!takes) {
      op.flg = 0;
      return;
    }
  }
  op.ct0 += 1;
  if (op.ct0 > kShotStuckFrames || (view.cb_flg & kShotStopBit)) op.flg = 0;
}

void shot_blast(EffectSprite& op, const PlayerView& view) {
  const ProjectileHooks& hooks = projectile_hooks();
  if (hooks.set_player_status) {
    hooks.set_player_status(0x100);
  } else {
    effect_report("plp->stflg |= 0x100 ohne Spielerbesitzer (gkEff013)");
  }
  if (op.mode1 == 0) {
    ORVEK_FLY_SHOT shot{};
    shot.start[0] = op.px, shot.start[1] = op.py, shot.start[2] = op.pz;
    shot.dir[0] = op.lox, shot.dir[1] = op.loy, shot.dir[2] = op.loz;
    shot.mzl[0] = op.bpx, shot.mzl[1] = op.bpy, shot.mzl[2] = op.bpz;
    shot.flags = 0;
    shot.wpn_no = 19;
    shot.hit_rad = 4.0f;
    shot.range = 1.0f;
    shot.hit_ax = op.ax;
    shot.hit_ay = op.ay;
    if (hooks.check_fly_atari) {
      hooks.check_fly_atari(shot, op.ct2);
    } else {
      effect_report("gkCheckFlyAtari (weapon:1148) ohne Gegnerbesitzer (gkEff013)");
    }
    shot_first_bursts(op);
    op.mode1 = 1;
    op.ct0 = 0;
  } else if (op.mode1 == 1) {
    op.ct0 += 1;
    if (op.ct0 > 2) {
      shot_late_burst(op, view);
      op.mode1 = 2;
    }
  } else if (op.mode1 == 2) {
    op.flg = 0;
  }
}

}  // namespace

void gkEff013(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  op.disp = 0;
  if (op.mode0 == kShotLaunch) shot_launch(op);
  switch (op.mode0) {
    case kShotFlight:
      shot_flight(op, view);
      break;
    case kShotStuck:
      shot_stuck(op, view);
      break;
    case kShotBlast:
      shot_blast(op, view);
      return;
    default:
      return;
  }
  if (op.flg != 0 && op.mode0 < kShotBlast) op.disp = 1;
}

void gkEff268(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  if (op.mode0 == 0) {
    shot_first_bursts(op);
    op.mode0 = 1;
    op.ct0 = 0;
  } else if (op.mode0 == 1) {
    op.ct0 += 1;
    if (op.ct0 == 3) {
      shot_late_burst(op, view);
      op.flg = 0;
    }
  }
}

}  // namespace orvek
