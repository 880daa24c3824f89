// Shots: the ray against the walls, every enemy's body or capsule list,
// line of sight, the nearest hit's damage by range band, and the water
// splash or wall spark where the shot ends.
#include "player/weapon_hits.h"

#include <cstdlib>
#include <cstring>

#include "bridge/enemy_services.h"
#include "enemies/enemy_table.h"
#include "player/weapon_support.h"
#include "world/collision_primitives.h"
#include "world/segment_tests.h"

namespace orvek {

namespace {

constexpr std::uint32_t kWallMask = 0x400;

// Picks the damage table and marks the band in dmflg. Limits belong to the farther band: 14.9 is
// near, 15.0 is mid, 40.0 is far. The bit is set even if the table turns out to be null.
const EneDamTable* band_table(ORVEK_COMBAT_WORK* w, float distance, ORVEK_ENEMY_WORK* e) {
  if (distance < 15.0f) {
    e->dmflg |= 0x10;
    return w->tables.ene_dam_near;
  }
  if (distance < 40.0f) {
    e->dmflg |= 0x20;
    return w->tables.ene_dam_mid;
  }
  e->dmflg |= 0x40;
  return w->tables.ene_dam_far;
}

// The hit record of a shot that reached the enemy, then its damage.
void damage_enemy(ORVEK_COMBAT_WORK* w, ORVEK_ENEMY_WORK* e, const ORVEK_GA_WORK& shot, const NJS_VECTOR& point,
                  std::int32_t capsule_joint, bool capsule_list, std::int32_t column, float distance) {
  // This bit makes gkCheckShotAtari pass the enemy over, so it takes no further shot until the bit
  // is cleared.
  e->flg |= 0x4;
  e->dpx = point.x, e->dpy = point.y, e->dpz = point.z;
  e->dvx = shot.dir[0], e->dvy = shot.dir[1], e->dvz = shot.dir[2];
  e->dax = shot.hit_ax;
  e->day = shot.hit_ay;
  e->wpnr_no = shot.wpn_no;
  // A capsule list already names the joint that was struck; a single body capsule does not, so the
  // joint nearest the hit point is searched for.
  const std::int32_t joint = capsule_list ? capsule_joint : gkSearchNearJoint(e, point);
  gkAddShotDamage(w, e, joint, column, distance);
}

// The launcher's projectile comes to rest in the joint it struck: the record
// is rewritten in that joint's space.
void rest_in_joint(ORVEK_COMBAT_WORK* w, ORVEK_ENEMY_WORK* e, std::int32_t index, ORVEK_GA_WORK& shot,
                   const NJS_VECTOR& point) {
  // Needs damage_enemy to have run first, as djnt_no is set on its way through gkAddShotDamage. If
  // the joint has no usable matrix the record stays in world space, while the damage stands.
  float m[16];
  if (!enemy_joint(e, e->djnt_no, m) || !matrix_invert(m))
    return report(w, "mlwP->owP[kno].mtx des Gegners (joint_matrix)");
  const NJS_VECTOR local = through(m, point);
  const NJS_VECTOR d = rotated(m, vec3(shot.dir));
  put3(shot.start, local);
  // From here on flags holds the joint and wpn_no the enemy's index in the table, no longer aim
  // bits and weapon number.
  shot.flags = static_cast<std::uint32_t>(e->djnt_no);
  shot.wpn_no = index;
  // Yaw 0 points along -z, hence the half turn: a direction of (0, 0, -1) has angle 0x8000, and
  // adding 0x8000 gives a full turn, the same as 0.
  shot.hit_ay = 0x8000 + atan_angle(d.x, d.z);
  shot.hit_ax = atan_angle(d.y, safe_sqrt(d.x * d.x + d.z * d.z));
}

void water_splashes(ORVEK_COMBAT_WORK* w, const ORVEK_GA_WORK& shot, const WpnTabRow& tab, const NJS_VECTOR& water,
                    const NJS_VECTOR& mzl) {
  ORVEK_CB_EFFECT request;
  request.flg = 1;
  request.id = 15;
  request.type = 2;
  if (shot.wpn_no == 11) {
    // The splashes scatter over the shot's radius at that distance, without the rad_max cap used
    // against enemies.
    const float radius = shot.hit_rad + distance(water, mzl) * shot.rad_grow;
    for (int i = 0; i < 32; ++i) {
      NJS_VECTOR p = water;
      p.x += (rand_unit() * 2.0f - 1.0f) * radius;
      p.z += (rand_unit() * 2.0f - 1.0f) * radius;
      p.y -= 0.1f;
      // Scattered points that miss the water are dropped, so near an edge fewer than 32 splashes
      // appear.
      if (!point_water(w, p)) continue;
      // Runs through 6, 4, 2, 0 by the loop index, counting dropped points as well.
      request.flr_no = static_cast<std::int16_t>(6 - 2 * (i % 4));
      put3(request.position, p);
      request.scale[0] = request.scale[2] = 0.4f;
      request.scale[1] = 0.6f + rand_unit() * 0.2f;
      set_effect(w, request);
    }
    return;
  }
  NJS_VECTOR p = water;
  p.x += rand_unit() - 0.5f;
  p.z += rand_unit() - 0.5f;
  // Rows with eff_scl below 1.5 get width 0.8 and height from 0.8 up to 1.0; the rest get 1.2 and
  // 1.0 up to 1.25.
  const bool small = tab.eff_scl < 1.5f;
  const float s = small ? 0.8f : 1.2f;
  const float v = small ? 0.8f + rand_unit() * 0.2f : 1.0f + rand_unit() * 0.25f;
  request.flr_no = 0;
  put3(request.position, p);
  request.scale[0] = request.scale[2] = s;
  request.scale[1] = v;
  // Requested before the service is looked for, so a missing water_splash loses only the second
  // part of the splash.
  set_effect(w, request);
  if (!w->services.water_splash) return report(w, "gkSetWaterSplash4 (pwksub:2643)");
  w->services.water_splash(w->services.context, &p, shot.hit_ay, small ? 0 : 1, s, v, s);
}

}  // namespace

// Walls without 0x100 always spark, and so do all walls while bit 0 of st_flg is set. Otherwise
// 0x200 is required and the current room must not be among tags 1 to 3: with tags 2, 0, 5 a shot
// in room 2 leaves no spark, one in room 3 does. Without a sys block the room counts as 0.
bool wall_takes_spark(ORVEK_COMBAT_WORK* w, const ORVEK_CB_WALL_HIT& wall) {
  if (!(wall.attribute & 0x100u)) return true;
  if (st_flg(w) & 0x1u) return true;
  if (!(wall.attribute & 0x200u)) return false;
  const std::uint8_t room = w->plp.sys ? static_cast<std::uint8_t>(w->plp.sys->room_value) : 0;
  return wall.tags[1] != room && wall.tags[2] != room && wall.tags[3] != room;
}

// Resolves one shot and answers 1 if an enemy was hit. The wall sweep comes first because its
// distance limits the enemy ray; enemies are then tested one by one, and water and spark follow
// only if no enemy stopped the shot. The record may be rewritten by a launcher hit.
std::int32_t gkCheckShotAtari(ORVEK_COMBAT_WORK* w, ORVEK_GA_WORK* shot) {
  if (!w || !shot) return 0;
  ORVEK_COMBAT_PLAYER& p = w->plp;
  ORVEK_ENEMY_TABLE* table = enemy_table(w);
  ++p.output.shots;
  // With 0x100 set, row 6 supplies both the behaviour flags and the damage column, while wpn_no
  // keeps the real weapon.
  const std::int32_t column = (shot->flags & 0x100u) ? 6 : shot->wpn_no;
  const WpnTabRow& tab = wpn_tab(w, column);
  const std::uint32_t flg = tab.flg;
  const bool launcher = (flg & kWpnLauncher) != 0;

  NJS_VECTOR mzl = vec3(shot->mzl);
  // Only the muzzle is lowered, so wall sweep, sight line and distances shift by 1.0 while the
  // enemy ray still begins at start.
  if ((shot->flags & 0x4u) && (flg & (kWpnSlide | kWpnLowUpShot))) mzl.y -= 1.0f;
  const NJS_VECTOR start = vec3(shot->start);
  const NJS_VECTOR dir = vec3(shot->dir);

  NJS_VECTOR end;
  float length = shot->range;
  ORVEK_CB_WALL_HIT wall;
  bool wall_hit = false;
  // A launcher shot skips the sweep: it keeps its full range as length and, with wall_hit false,
  // can leave no spark.
  if (launcher) {
    end = add(start, dir);
  } else {
    float travelled = 0.0f;
    wall_hit = sweep_walls(w, mzl, dir, kWallMask, &travelled, &wall);
    if (wall_hit) {
      end = vec3(wall.point);
      // The 10 units of slack keep enemies close to the wall in the test; the sight check in the
      // loop then decides whether the wall really covers them.
      length = travelled + 10.0f;
      if (wall.attribute & 0x1000000u) {
        const NJS_VECTOR blast{end.x, end.y + 10.0f, end.z};
        if (w->services.explosion)
          w->services.explosion(w->services.context, &blast, 10.0f);
        else
          report(w, "gkSetExplosion");
        if (w->services.object_mode_flag)
          w->services.object_mode_flag(w->services.context, wall.floor, 1);
        else
          report(w, "sys->obwp[prm3].mdflg");
        if (w->services.clear_wall_flag)
          w->services.clear_wall_flag(w->services.context, wall.index);
        else
          report(w, "ahtp->flg &= ~1");
      }
    } else {
      end = add(mzl, dir);
    }
  }

  NJS_VECTOR n = dir;
  vector_normalize(n);
  Capsule ray{start, add(start, scaled(n, length)), 0.0f};
  // The shot's radius is its own record's: an alternate flash takes only
  // its behaviour and damage column from weapon 6's row.
  const bool off_line = (shot->flags & 0xcu) != 0;
  // With either bit of 0xc the radius grows twice as fast to a cap 1.2 times as high. For rad_grow
  // 0.05 and rad_max 3, a distance of 50 adds 2.5 normally, but 5 capped to 3.6 here.
  const float grow = off_line ? shot->rad_grow * 2.0f : shot->rad_grow;
  const float most = off_line ? shot->rad_max * 1.2f : shot->rad_max;
  NJS_VECTOR flat_dir{n.x, 0.0f, n.z};
  flat_dir = unit_vector(flat_dir);
  // The front test measures from hit_rad behind the start, so an enemy standing right at the
  // muzzle is not taken for one behind the player.
  const NJS_VECTOR behind = sub(start, scaled(n, shot->hit_rad));

  bool found = false;
  NJS_VECTOR best_point{};
  std::int32_t best_index = -1, best_joint = -1;
  float best_distance = 0.0f;
  const bool capsule_list = (flg & kWpnCapsuleList) != 0;
  const bool piercing = (flg & kWpnPiercing) != 0;

  for (std::uint32_t i = 0; i < enemy_count(table); ++i) {
    ORVEK_ENEMY_WORK* e = table->ene[i];
    if (!e) continue;
    ++p.output.aim[6];
    // Enemies already carrying the hit bit 0x4 are skipped here and counted in aim[7] with the
    // unhittable ones.
    if (!enemy_hittable(e) || (e->flg & 0x4u)) {
      ++p.output.aim[7];
      continue;
    }
    const NJS_VECTOR middle = capsule_middle(e);
    NJS_VECTOR c;
    // The line has no ends, so this point can lie behind the start; the front test below drops
    // such enemies, except for launchers.
    nearest_point_on_unit_line(middle, start, n, c);
    const float d = distance(mzl, c);
    const float grown = d * grow;
    const float radius = shot->hit_rad + (grown < most ? grown : most);
    if (!launcher) {
      const NJS_VECTOR to_c = unit_vector({c.x - behind.x, 0.0f, c.z - behind.z});
      if (to_c.x * flat_dir.x + to_c.z * flat_dir.z < 0.0f) continue;
    }
    ray.radius = radius;
    NJS_VECTOR hit;
    std::int32_t joint = -1;
    if (capsule_list) {
      const ORVEK_CB_CAPSULE capsule{ray.p0, ray.p1, radius};
      joint = gkCheckCapCol2Capsule(w, e, capsule, hit);
      if (joint < 0) continue;
    } else {
      const Capsule body{vec3(e->cap_p0), vec3(e->cap_p1), e->cap_r};
      NJS_VECTOR contact;
      if (!capsules_overlap_at(ray, body, contact)) continue;
      // Moves the contact onto the axis of the body capsule, so distance and joint search work
      // from inside the body rather than its surface.
      hit = closest_on_segment(contact, body.p0, body.p1);
      if ((e->flg & 0x100u) && hit.y < e->py) hit.y = e->py + 1.0f;
    }
    if (wall_blocks(w, hit, mzl, 0.1f, kWallMask)) continue;
    const float k = distance(mzl, hit);
    // With a wall at 20 the length is 30; a radius of 2 then accepts a hit at 31.9 and refuses one
    // at 32.
    if (k >= radius + length) continue;
    // The strict comparison keeps the earlier table entry when two enemies are equally far.
    if (!found || k < best_distance) {
      found = true;
      best_point = hit;
      best_index = static_cast<std::int32_t>(i);
      best_joint = joint;
      best_distance = k;
    }
    if (piercing) damage_enemy(w, e, *shot, best_point, best_joint, capsule_list, column, best_distance);
  }

  if (found && !piercing) {
    ORVEK_ENEMY_WORK* e = table->ene[best_index];
    damage_enemy(w, e, *shot, best_point, best_joint, capsule_list, column, best_distance);
    // Must follow damage_enemy, which reads the record while it still holds world values. The
    // water and spark steps below are skipped in this case, so they never see the rewritten
    // record.
    if (launcher) rest_in_joint(w, e, best_index, *shot, best_point);
  }

  bool water_hit = false;
  if ((!found || piercing) && (st_flg(w) & 0x40u)) {
    NJS_VECTOR water;
    water_hit = line_water(w, mzl, sub(end, mzl), water);
    // A shot that meets water on its way also loses the wall spark below.
    if (water_hit) water_splashes(w, *shot, tab, water, mzl);
  }

  if ((!found || piercing) && wall_hit && tab.spark != 0 && !water_hit) {
    WeaponRunState& run = weapon_run_state();
    // Counted before the spark is decided, and for other weapons too. Weapon 8 leaves out its
    // spark whenever the count reaches a multiple of 3.
    ++run.spark_count;
    const bool skipped = shot->wpn_no == 8 && run.spark_count % 3 == 0;
    if (wall.index < 0) {
      report(w, "sys->ahtp (ATR-Satz von gkCheckL2Wall)");
    } else if (!skipped && wall_takes_spark(w, wall)) {
      const NJS_VECTOR point = vec3(wall.point);
      // The direction is reversed so that the spark flies back towards the shooter.
      gun_spark(w, point, scaled(n, -1.0f), tab.spark - 4);
      if (!w->services.gun_splash) {
        report(w, "gkSetGunSplash (weapon:1632)");
      } else {
        w->services.gun_splash(w->services.context, &dir, &point, wall.tags[0], shot->wpn_no, shot->hit_ay);
      }
    }
  }
  return found ? 1 : 0;
}

// Runs a single shot without a standing combat work: a temporary one is built, the record copied
// in and back out, and the work destroyed. On a null shot or failed creation the answer is 0 and
// the record is untouched.
std::int32_t resolve_shot_record(const WeaponTableBlock* tables, const ORVEK_COMBAT_SERVICES* services,
                                 ORVEK_COMBAT_SYS* sys, ORVEK_GA_WORK* shot) {
  if (!shot) return 0;
  ORVEK_COMBAT_WORK* w = weapon_work_create(tables, services);
  if (!w) return 0;
  w->plp.sys = sys;
  w->plp.ga = *shot;
  const std::int32_t hit = gkCheckShotAtari(w, &w->plp.ga);
  *shot = w->plp.ga;
  weapon_work_destroy(w);
  return hit;
}

// Fills the record from the player's aim. dir is not a unit vector: it has the length of the
// weapon's range, which is why gkCheckShotAtari can add it to a point to get the shot's end.
void gkSetShot(ORVEK_COMBAT_WORK* w, ORVEK_GA_WORK* shot, std::int32_t weapon) {
  if (!w || !shot) return;
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const WpnTabRow& tab = wpn_tab(w, weapon);
  const float* m = p.matrix[9];
  shot->flags = static_cast<std::uint32_t>(p.aim_flg);
  shot->wpn_no = weapon;
  shot->hit_rad = tab.hit_rad;
  shot->range = tab.range;
  shot->rad_grow = tab.rad_grow;
  shot->rad_max = tab.rad_max;
  shot->hit_ax = p.aim_ax;
  shot->hit_ay = p.ay;
  const NJS_VECTOR muzzle = through(m, {0.0f, 0.0f, tab.mzl_pos[2]});
  put3(shot->mzl, muzzle);
  shot->start[0] = muzzle.x;
  // The enemy ray starts under or over the muzzle at a fixed 11 units above the player's base,
  // whatever the height of the gun.
  shot->start[1] = p.py + 11.0f;
  shot->start[2] = muzzle.z;
  float r[16];
  matrix_unit(r);
  matrix_rotate_zyx(r, p.aim_ax, p.ay, 0);
  put3(shot->dir, rotated(r, {0.0f, 0.0f, -tab.range}));
}

ORVEK_GA_WORK* gkSetShotFromJoint(ORVEK_COMBAT_WORK* w, std::int32_t weapon, std::int32_t joint, std::int32_t yaw) {
  if (!w) return nullptr;
  ORVEK_COMBAT_PLAYER& p = w->plp;
  ORVEK_GA_WORK& shot = p.ga;
  const std::int32_t ay = p.ay;
  // gkSetShot takes its yaw from p.ay, so the wanted yaw is put there for the call and the
  // player's own is restored right after.
  p.ay = yaw;
  gkSetShot(w, &shot, weapon);
  p.ay = ay;
  // Moves the muzzle to the given joint but keeps the start height and direction from gkSetShot.
  // Without a joint matrix the gun's own muzzle stays in use.
  if (const float* m = joint_matrix(w, joint)) {
    const WpnTabRow& tab = wpn_tab(w, weapon);
    const NJS_VECTOR muzzle = through(m, {0.0f, 0.0f, tab.mzl_pos[2]});
    put3(shot.mzl, muzzle);
    shot.start[0] = muzzle.x;
    shot.start[2] = muzzle.z;
  }
  // Narrowed to 16 bits, where a yaw of 0xC000 becomes -0x4000, the same direction.
  p.shot_ay = static_cast<std::int16_t>(yaw);
  p.shot_az = 0;
  gkCheckShotAtari(w, &shot);
  // Points into the work itself, so the next shot overwrites it and it must not outlive the work.
  return &shot;
}

void gkAddShotDamage(ORVEK_COMBAT_WORK* w, ORVEK_ENEMY_WORK* e, std::int32_t joint, std::int32_t column,
                     float distance) {
  // Covers the -1 of a shot without a joint and keeps the index within 0 to 63; such damage is
  // booked on joint 0.
  if (joint < 0 || joint > 63) joint = 0;
  e->djnt_no = joint;
  const EneDamTable* table = band_table(w, distance, e);
  if (!table) return report(w, "EneDamNear/Mid/Far (weapon) ohne Tabelle");
  if (e->id >= kDamageRows || column < 0 || column >= kDamageColumns)
    return report(w, "EneDam*[pp->id][wpn_no] ausserhalb [31][22] (weapon:1236)");
  // Added rather than assigned, so several shots add up on a joint until the sum is cleared. The
  // hit counter moves only when damage was really booked.
  e->dam[joint] += (*table)[e->id][static_cast<std::size_t>(column)];
  ++w->plp.output.hits;
}

namespace {

// Compares the point with each joint's origin, the translation in m[12] to m[14]. Answers 0 when
// the enemy has no joint services or no joint could be read; a null reports keeps it silent.
std::int32_t nearest_joint(ORVEK_ENEMY_WORK* e, const NJS_VECTOR& point, const ORVEK_FLY_SERVICES* reports) {
  const auto say = [reports](const char* text) {
    if (reports && reports->report) reports->report(reports->context, text);
  };
  if (!e || !e->svc || !e->svc->object_count || !e->svc->control_matrix) {
    if (reports) say("pp->mlwP->owP[j] (weapon:1218) ohne Gelenkbesitzer");
    return 0;
  }
  const std::int32_t count = e->svc->object_count(e);
  std::int32_t best_joint = 0;
  float best = 0.0f;
  // Starts at 1, which leaves 0 free to mean that nothing has been found yet in the comparison
  // below.
  for (std::int32_t j = 1; j < count && j < 256; ++j) {
    float m[16];
    if (!enemy_joint(e, j, m)) {
      if (reports) say("pp->mlwP->owP[j] (weapon:1218) ausserhalb des Modells");
      continue;
    }
    const float d = distance(point, {m[12], m[13], m[14]});
    if (best_joint == 0 || d < best) {
      best_joint = j;
      best = d;
    }
  }
  return best_joint;
}

}  // namespace

std::int32_t gkSearchNearJoint(ORVEK_ENEMY_WORK* e, const NJS_VECTOR& point) { return nearest_joint(e, point, nullptr); }

// Same search as gkSearchNearJoint, but problems go to the given services; with none, the empty
// set has no report function and nothing is said.
std::int32_t gkSearchHitJoint(ORVEK_ENEMY_WORK* e, const NJS_VECTOR& point, const ORVEK_FLY_SERVICES* services) {
  static const ORVEK_FLY_SERVICES kSilent{};
  return nearest_joint(e, point, services ? services : &kSilent);
}

// Both records hold the same bytes in a different order: the fly record has its three vectors in
// front, the shot record at the end. 36 is 3 vectors of 3 floats of 4 bytes, and the equal sizes
// asserted here keep both copies in bounds.
ORVEK_GA_WORK shot_from_fly(const ORVEK_FLY_SHOT& fly) {
  static_assert(sizeof(ORVEK_GA_WORK) == sizeof(ORVEK_FLY_SHOT));
  constexpr std::size_t kVectors = 36;  // the three vectors of the world's order
  ORVEK_GA_WORK shot;
  auto* out = reinterpret_cast<std::uint8_t*>(&shot);
  const auto* in = reinterpret_cast<const std::uint8_t*>(&fly);
  std::memcpy(out, in + kVectors, sizeof shot - kVectors);
  std::memcpy(out + (sizeof shot - kVectors), in, kVectors);
  return shot;
}

// The exact reverse of shot_from_fly, so a record taken there and back is unchanged. A field added
// to one struct must be added to the other in the matching part.
ORVEK_FLY_SHOT fly_from_shot(const ORVEK_GA_WORK& shot) {
  constexpr std::size_t kVectors = 36;
  ORVEK_FLY_SHOT fly;
  auto* out = reinterpret_cast<std::uint8_t*>(&fly);
  const auto* in = reinterpret_cast<const std::uint8_t*>(&shot);
  std::memcpy(out + kVectors, in, sizeof shot - kVectors);
  std::memcpy(out, in + (sizeof shot - kVectors), kVectors);
  return fly;
}

}  // namespace orvek
