// The projectile hooks: wall and water sweeps of a bolt, its enemy hit test
// and damage, the enemy and player flag writes, the water splash and the
// weapon sound, the wall attribute test and the gun and near-enemy calls.
#include "bridge/projectile_hooks.h"

#include "bridge/single_effect_hooks.h"
#include "bridge/weapon_callbacks.h"
#include "player/weapon_hits.h"
#include "effects/effect_request.h"
#include "effects/effect_water_splash.h"
#include "enemies/enemy_table.h"
#include "enemies/enemy_work.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "world/wall_segment_cast.h"
#include "world/world.h"

namespace orvek {
namespace {

// Entries of the enemy table a projectile may name.
constexpr std::int32_t kHooksEnemySlots = 128;
// flg2 bit of an enemy a bolt has hit.
constexpr std::uint32_t kBoltHit = 0x4;

// Turns an end point into the offset the sweeps take: minus(to, from) with from.x 1 and to.x 4
// gives 3.
NJS_VECTOR minus(const NJS_VECTOR& a, const NJS_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// A number has to lie below both the table's size and its current count: with ene_n at 10, slot 9
// is returned and slot 10 gives null.
ORVEK_ENEMY_WORK* enemy_entry(World& world, std::int32_t n) {
  if (n < 0 || n >= kHooksEnemySlots || static_cast<std::uint32_t>(n) >= world.enemy_table.ene_n) return nullptr;
  return world.enemy_table.ene[n];
}

bool check_l2_wall(World& world, const NJS_VECTOR& start, const NJS_VECTOR& offset, unsigned flags, NJS_VECTOR& hit,
                   int& shape) {
  // Every bolt asks every frame: the world's query list keeps its storage,
  // so a frame of bolts allocates nothing.
  const std::vector<CollisionWall>& walls = world.query_walls();
  std::int32_t index = -1;
  // The index counts within `walls`, so the shape has to be read from this same list before it is
  // built anew. `shape` keeps its old value on a miss.
  const bool found = walls_sweep_sphere(walls, world.room_height, {start, offset}, flags, nullptr, &hit, &index);
  if (!found || index < 0) return false;
  shape = static_cast<int>(walls[static_cast<std::size_t>(index)].shape);
  return true;
}

// A number outside the table is reported and otherwise ignored, so a bad slot does not end the
// effect's pass.
void mark_enemy_hit(World& world, int n) {
  ORVEK_ENEMY_WORK* work = enemy_entry(world, n);
  if (!work) {
    world.report("gkEff130: ene[ct2] ausserhalb sys->ewk_n");
    return;
  }
  work->flg2 |= kBoltHit;
}

bool check_l2_water(World& world, const NJS_VECTOR& from, const NJS_VECTOR& to, NJS_VECTOR& hit) {
  // The sweep fills a local point, so the caller's `hit` changes only when water was found.
  NJS_VECTOR point{};
  if (!world.line_hits_round_walls(from, minus(to, from), &point)) return false;
  hit = point;
  return true;
}

// Only adds bits. It writes the same word that player_flag_words picks as stflg, so
// read_player_state sees them on its next call.
void set_player_status(World& world, unsigned mask) {
  if (world.event_vm) world.event_vm->flags.word0(kPlayerStFlg) |= mask;
  else world.flag_substitutes.bank14 |= mask;
}

bool sweep_walls_index(World& world, const NJS_VECTOR& from, const NJS_VECTOR& to, unsigned flags, NJS_VECTOR& hit,
                       int& wall) {
  std::int32_t index = -1;
  // Success needs both a hit and a wall number; without them `wall` keeps its value, and `hit`
  // should be used only after true.
  if (!world.sweep_walls(from, minus(to, from), flags, nullptr, &hit, nullptr, &index) || index < 0) return false;
  wall = index;
  return true;
}

}  // namespace


// Every hook but the splash holds a plain pointer to the World, so the World must outlive the set
// and stay at its address.
ProjectileHooks make_world_hook_set(World& world) {
  World* w = &world;
  ProjectileHooks set;
  set.check_l2_wall = [w](NJS_VECTOR start, NJS_VECTOR offset, unsigned flags, NJS_VECTOR& hit, int& shape) {
    return check_l2_wall(*w, start, offset, flags, hit, shape);
  };
  set.check_fly_atari = [w](const ORVEK_FLY_SHOT& work, int n) {
    // Built for each call and passed by address, so the record lives only as long as the call.
    const ORVEK_FLY_SERVICES services = world_fly_services(*w);
    return gkCheckFlyAtari(&w->enemy_table, &work, n, &services);
  };
  set.set_bow_damage = [w] {
    const ORVEK_FLY_SERVICES services = world_fly_services(*w);
    gkSetBowDamage(&w->enemy_table, &services);
  };
  set.mark_enemy_hit = [w](int n) { mark_enemy_hit(*w, n); };
  set.check_l2_water = [w](NJS_VECTOR from, NJS_VECTOR to, NJS_VECTOR& hit) {
    return check_l2_water(*w, from, to, hit);
  };
  // Needs no World: the effect pair is given queue_effect_half as its last argument.
  set.set_water_splash4 = [](NJS_VECTOR position, int angle, int type, float sx, float sy, float sz) {
    set_effect_011_pair(position, angle, type, sx, sy, sz, queue_effect_half);
  };
  set.player_weapon_se = [w](NJS_VECTOR position, int a, int b) { w->player_weapon_se(position, a, b); };
  set.set_player_status = [w](unsigned mask) { set_player_status(*w, mask); };
  // Clears the named bits and keeps the others: flags 0x7 with mask 0x2 become 0x5.
  set.clear_effect_flags = [w](unsigned mask) { w->effect_flags &= ~mask; };
  set.sweep_walls_index = [w](NJS_VECTOR from, NJS_VECTOR to, unsigned flags, NJS_VECTOR& hit, int& wall) {
    return sweep_walls_index(*w, from, to, flags, hit, wall);
  };
  set.check_wall_attr_b89 = [w](int wall) { return gkCheckWallAttrB89(*w, wall) ? 1 : 0; };
  set.check_gun_atari = [w](ORVEK_FLY_SHOT& work) { return w->check_gun_atari(work); };
  set.search_near_enemy = [w](NJS_VECTOR point, int n, int& a, float& b, int& c) {
    return w->search_near_enemy(point, n, a, b, c);
  };
  // Gives null for a number outside the table, so the caller has to check before using the work.
  set.enemy_work = [w](int n) { return enemy_entry(*w, n); };
  return set;
}

}  // namespace orvek
