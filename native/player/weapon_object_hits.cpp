// The knife's blade, flying objects (arrows and bolts) and the bow's area
// damage against the enemies.
#include "bridge/enemy_services.h"
#include "enemies/enemy_table.h"
#include "player/gun_fire.h"
#include "player/weapon_hits.h"
#include "player/weapon_support.h"
#include "world/collision_primitives.h"

namespace orvek {

namespace {

// Used both for the knife's wall sweep and for the wall test between a flying object and an enemy.
constexpr std::uint32_t kHitsWallMask = 0x400;


void say(const ORVEK_FLY_SERVICES* s, const char* text) {
  if (s && s->report) s->report(s->context, text);
}

const EneDamTable* fly_table(const ORVEK_FLY_SERVICES* s, const void* table) {
  return s ? static_cast<const EneDamTable*>(table) : nullptr;
}

// Adds table[id][column] to dam[joint]; the texts of a missing table or a
// cell outside it.
void add_fly_damage(ORVEK_ENEMY_WORK* e, const EneDamTable* table, std::int32_t joint, std::int32_t column,
                    const ORVEK_FLY_SERVICES* s) {
  // Each check guards an index used in the final line, so a bad row, column or joint is reported
  // and adds nothing. Damage is added rather than stored, so several hits before the enemy reads
  // its record sum up.
  if (!table) return say(s, "EneDamNear/Mid/Far (weapon) ohne Tabelle");
  if (e->id >= kDamageRows || column < 0 || column >= kDamageColumns)
    return say(s, "EneDam*[pp->id][wpn_no] ausserhalb [31][22] (weapon:1236)");
  if (joint < 0 || joint > 63) return say(s, "pp->dam[kno] ausserhalb dam[64]");
  e->dam[joint] += (*table)[e->id][static_cast<std::size_t>(column)];
}

void water_effects(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& water, std::int32_t yaw) {
  ORVEK_CB_EFFECT request;
  request.flg = 1;
  request.id = 11;
  request.type = 1;
  // Turns the effect a quarter circle back from the blade's yaw (0x4000 of 0x10000); the cast
  // wraps the result into 16 bits.
  request.ay = static_cast<std::int16_t>(yaw - 0x4000);
  // Two splashes, one large and one small, each get their own sideways shift, while the height
  // stays at the water surface.
  for (const float s : {2.0f, 1.2f}) {
    request.position[0] = water.x + (rand_unit() - 0.5f);
    request.position[1] = water.y;
    request.position[2] = water.z + (rand_unit() - 0.5f);
    request.scale[0] = request.scale[1] = request.scale[2] = s;
    gkSetWaterEffect(w, request);
  }
}

}  // namespace

// Tests water, then walls, then enemies. Water only adds a splash and does not stop the blade, but
// a wall ends the pass before any enemy is looked at.
void gkCheckKnifeAtari(ORVEK_COMBAT_WORK* w, const KnifeRecord& knife) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  ++p.output.knife_tests;
  const WpnTabRow& tab = wpn_tab(w, knife.weapon);
  if (st_flg(w) & 0x40u) {
    NJS_VECTOR water;
    if (line_water(w, knife.wrist, knife.direction, water)) water_effects(w, water, knife.yaw);
  }
  ORVEK_CB_WALL_HIT wall;
  float travelled = 0.0f;
  if (sweep_walls(w, knife.wrist, knife.direction, kHitsWallMask, &travelled, &wall)) {
    const NJS_VECTOR point = vec3(wall.point);
    // The spark's direction runs from the wall point back towards the wrist.
    if (wall_takes_spark(w, wall)) gun_spark(w, point, unit_vector(sub(knife.wrist, point)), tab.spark - 4);
    weapon_sound(w, point, 277);
    ++p.output.wall_hits;
    // Hands control to gkWpnKnifeRecoil: mode2 72 selects it, and mode3 0 makes it start its
    // motion.
    p.mode0 = 1;
    p.mode1 = 2;
    p.mode2 = 72;
    p.mode3 = 0;
    return;
  }
  ORVEK_ENEMY_TABLE* table = enemy_table(w);
  const Capsule blade{knife.wrist, knife.blade, knife.radius};
  for (std::uint32_t i = 0; i < enemy_count(table); ++i) {
    ORVEK_ENEMY_WORK* e = table->ene[i];
    // 0x4 is set on a hit, so an enemy already marked is skipped. One swing tested over several
    // passes therefore does not damage the same enemy again until its own code clears the bit.
    if (!e || !enemy_hittable(e) || (e->flg & 0x4u)) continue;
    const Capsule body{vec3(e->cap_p0), vec3(e->cap_p1), e->cap_r};
    if (!capsules_overlap(blade, body)) continue;
    if (e->id != 0) weapon_sound(w, knife.wrist, 275, 1);
    e->flg |= 0x4;
    e->dpx = knife.blade.x, e->dpy = knife.blade.y, e->dpz = knife.blade.z;
    e->dvx = knife.direction.x, e->dvy = knife.direction.y, e->dvz = knife.direction.z;
    e->dax = knife.pitch;
    e->day = knife.yaw;
    e->wpnr_no = knife.weapon;
    e->djnt_no = gkSearchNearJoint(e, knife.blade);
    e->dmflg |= 0x10;
    const EneDamTable* near = w->tables.ene_dam_near;
    // Without a table the enemy keeps its hit marks but takes no damage, and the loop goes on to
    // the others.
    if (!near) {
      report(w, "EneDamNear (weapon)");
      continue;
    }
    // These limits match the table's 31 rows and 22 columns and the 64 joint slots. Only damage
    // that is really added counts in output.hits.
    if (e->id <= 30 && knife.weapon >= 0 && knife.weapon <= 21 && e->djnt_no < 64) {
      e->dam[e->djnt_no] += (*near)[e->id][static_cast<std::size_t>(knife.weapon)];
      ++p.output.hits;
    }
  }
}

std::int32_t gkCheckFlyAtari(ORVEK_ENEMY_TABLE* table, const ORVEK_FLY_SHOT* object, std::int32_t skip,
                             const ORVEK_FLY_SERVICES* s) {
  if (!table) {
    say(s, "gkCheckFlyAtari: sys->ene ohne Gegnertabelle");
    return -1;
  }
  if (!object) return -1;
  const NJS_VECTOR position = vec3(object->start);
  const Sphere sphere{position, object->hit_rad};
  std::int32_t last = -1;
  for (std::uint32_t i = 0; i < enemy_count(table); ++i) {
    // A skip of -1 matches no index, so every enemy is tested.
    if (static_cast<std::int32_t>(i) == skip) continue;
    ORVEK_ENEMY_WORK* e = table->ene[i];
    if (!e) continue;
    // An enemy with 0x80 but no lkwkp is reported and passed over before anything else is asked of
    // it.
    if ((e->flg & 0x80u) && !e->lkwkp) {
      say(s, "gkCheckFlyAtari: flg 0x80 ohne lkwkp (weapon:1174)");
      continue;
    }
    if (!enemy_hittable(e)) continue;
    const Capsule body{vec3(e->cap_p0), vec3(e->cap_p1), e->cap_r};
    if (!sphere_hits_capsule(sphere, body)) continue;
    // The wall test runs from the nearest point on the body's axis to the object, so an enemy
    // touched through a wall is not hit. Without the wall service the hit still counts, and the
    // lack is reported.
    const NJS_VECTOR from = closest_on_segment(position, body.p0, body.p1);
    if (s && s->check_wall_capsule) {
      const ORVEK_CB_CAPSULE line{from, position, 0.1f};
      if (s->check_wall_capsule(s->context, &line, kHitsWallMask)) continue;
    } else {
      say(s, "gkCheckC2WallN (pwksub:2172) ohne Wandsatz");
    }
    e->flg |= 0x4;
    e->dpx = object->start[0], e->dpy = object->start[1], e->dpz = object->start[2];
    e->dvx = object->dir[0], e->dvy = object->dir[1], e->dvz = object->dir[2];
    e->dax = object->hit_ax;
    e->day = object->hit_ay;
    e->wpnr_no = object->wpn_no;
    e->djnt_no = gkSearchHitJoint(e, position, s);
    const EneDamTable* damage = nullptr;
    // Flag 0x80 forces the far band whatever the distance. Otherwise the distance from the muzzle
    // decides: 14.9 is near, while exactly 15 is already mid.
    if (object->flags & 0x80u) {
      e->dmflg |= 0x40;
      damage = fly_table(s, s ? s->ene_dam_far : nullptr);
    } else if (distance(position, vec3(object->mzl)) < 15.0f) {
      e->dmflg |= 0x10;
      damage = fly_table(s, s ? s->ene_dam_near : nullptr);
    } else {
      e->dmflg |= 0x20;
      damage = fly_table(s, s ? s->ene_dam_mid : nullptr);
    }
    add_fly_damage(e, damage, e->djnt_no, object->wpn_no, s);
    // A later enemy overwrites an earlier one, so the caller learns only the highest index hit,
    // although each one was damaged.
    last = static_cast<std::int32_t>(i);
  }
  return last;
}

void gkSetBowDamage(ORVEK_ENEMY_TABLE* table, const ORVEK_FLY_SERVICES* s) {
  if (!table) return say(s, "gkSetBowDamage: sys->ene ohne Gegnertabelle");
  const EneDamTable* far = fly_table(s, s ? s->ene_dam_far : nullptr);
  for (std::uint32_t i = 0; i < enemy_count(table); ++i) {
    ORVEK_ENEMY_WORK* e = table->ene[i];
    if (!e || !enemy_hittable(e)) continue;
    // Checked inside the loop so that the missing table is reported only when there is an enemy to
    // hit, and then just once.
    if (!far) return say(s, "EneDamNear/Mid/Far (weapon) ohne Tabelle");
    if (e->id >= kDamageRows) {
      say(s, "EneDam*[pp->id][wpn_no] ausserhalb [31][22] (weapon:1236)");
      continue;
    }
    // Column 17 of the far table serves only as a switch here: 0 means the bow does not affect
    // this enemy, and other values do not change the damage.
    if ((*far)[e->id][17] == 0) continue;
    const NJS_VECTOR middle = capsule_middle(e);
    e->flg |= 0x4;
    e->dpx = middle.x, e->dpy = middle.y, e->dpz = middle.z;
    // There is no shot path, so the direction is fixed along +y and both angles are 0.
    e->dvx = 0, e->dvy = 1, e->dvz = 0;
    e->dax = 0;
    e->day = 0;
    e->wpnr_no = 17;
    e->djnt_no = gkSearchHitJoint(e, middle, s);
    if (e->djnt_no < 0 || e->djnt_no > 63) {
      say(s, "pp->dam[kno] ausserhalb dam[64]");
      continue;
    }
    // Half of the current hit points, with the fraction dropped: 75 gives 37. Damage already
    // waiting in dam is not taken into account.
    e->dam[e->djnt_no] += static_cast<std::int32_t>(static_cast<float>(e->hp) * 0.5f);
    e->dmflg |= 0x40;
  }
}

}  // namespace orvek
