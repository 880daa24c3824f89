// Fire at RM_7070's electric creature on the World built from the sample
// room, through the World's own shot resolution (its walls, its enemy table
// and its damage tables). The creature takes nothing from far-range hits
// (its row of the far table is empty), so what decides its fate is how far
// the muzzle is from the hit: a muzzle just above the ray's start, as the
// weapon code places the ray (the player's height + 11), makes a shot from
// 12 units a near or middle hit; a muzzle 77 above the ray's start, as the
// sample player's hand holds it, is more than 40 from any point the ray can
// reach and leaves the creature whole. Even near, the handgun does not kill
// it: its weapon row's heavy reaction (7) means no reaction, and the fatal
// hit's reaction is the heavy one, so the creature carries on below 0 hit
// points in its move states. The World has no player body, so the creature
// stands where the room puts it and its attacks never start.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "bridge/bind_scope.h"
#include "bridge/weapon_callbacks.h"
#include "enemies/en22.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_enemy22_room.h"
#include "player/combat_records.h"
#include "player/weapon_hits.h"
#include "player/weapon_tables.h"
#include "world/world_room_support.h"

namespace {

constexpr float kRange = 12.0f;  // from the shooter to the creature's centre line

struct Outcome {
  std::int32_t hp = 0;
  std::uint8_t mode0 = 0;
  std::int32_t mtn_no = 0;
  bool collision_off = false;
  int hits = 0;
};

// `shots` shots of `weapon`, one every 15 enemy passes, from 12 units on the
// +z side of the creature with the muzzle `muzzle_height` above the ray's
// start, then passes enough for the death motion to end.
Outcome fire_at_creature(std::int32_t weapon, int shots, float muzzle_height) {
  const std::uint32_t index = fixtures::kSampleEnemy22Room;
  const fixtures::Bytes room = fixtures::textured_room(index, {});
  world_test::Host host;
  host.pose = orvek::decode_room_scene(room).spawns.at(0);
  auto world = world_test::build_world(host, room, {}, orvek::room_file_name(index).substr(0, 7));
  world->sp_flags = 0x7;
  for (int warm = 0; warm < 2; ++warm) world->enemy_pass();
  ORVEK_ENEMY_WORK* w = world->enemy_table.ene[0];
  Outcome out;
  if (!w || w->id != 22) return out;
  const orvek::WpnTabRow& gun = orvek::WpnTab[weapon];
  for (int s = 0; s < shots; ++s) {
    const float floor_y = w->py;
    ORVEK_FLY_SHOT shot{};
    shot.start[0] = w->px;
    shot.start[1] = floor_y + 11.0f;
    shot.start[2] = w->pz + kRange;
    shot.mzl[0] = shot.start[0];
    shot.mzl[1] = shot.start[1] + muzzle_height;
    shot.mzl[2] = shot.start[2];
    shot.dir[2] = -gun.range;  // facing -z, toward the creature
    shot.wpn_no = weapon;
    shot.hit_rad = gun.hit_rad;
    shot.range = gun.range;
    shot.rad_grow = gun.rad_grow;
    shot.rad_max = gun.rad_max;
    shot.hit_ay = 0;
    {
      orvek::BindScope scope(*world);
      out.hits += world->check_gun_atari(shot);
    }
    for (int f = 0; f < 15; ++f) world->enemy_pass();
  }
  for (int f = 0; f < 200; ++f) world->enemy_pass();
  out.hp = w->hp;
  out.mode0 = w->mode0;
  out.mtn_no = w->mtn_no;
  out.collision_off = (w->flg & 0x2u) != 0;
  return out;
}

TEST(En22ArenaFire, OnlyNearHandgunFireCostsHitPointsAndNoneOfItKills) {
  constexpr std::int32_t kHandgun = 3;
  for (const float muzzle_height : {1.0f, 77.0f}) {
    SCOPED_TRACE("muzzle " + std::to_string(muzzle_height) + " above the ray's start");
    const Outcome out = fire_at_creature(kHandgun, 20, muzzle_height);
    EXPECT_EQ(out.hits, 20);
    if (muzzle_height < 10.0f)
      EXPECT_LT(out.hp, 0);  // hurt to death, yet no reaction, not even to the fatal hit
    else
      EXPECT_EQ(out.hp, 250);  // far: untouched
    EXPECT_EQ(out.mode0, 1);
    EXPECT_EQ(out.mtn_no, 0);
    EXPECT_FALSE(out.collision_off);
  }
}

// The burst of a launcher round of weapon 15 (its impact: a sphere of six
// times the weapon's hit radius, 3 above where the round came to rest) at
// `burst_height` above the creature's feet, 20 units from where the round
// left the muzzle (middle range), straight over the creature's centre line.
// One burst every 15 enemy passes while the work is in its move states,
// then passes enough for the death motion to end; the motions the work
// played on the way are kept.
struct BurstOutcome {
  Outcome end;
  std::set<std::int32_t> damage_motions;  // played in mode0 3
  std::set<std::int32_t> death_motions;   // played in mode0 4
  int bursts = 0;
};

BurstOutcome burst_at_creature(float burst_height) {
  constexpr std::int32_t kLauncher = 15;
  const std::uint32_t index = fixtures::kSampleEnemy22Room;
  const fixtures::Bytes room = fixtures::textured_room(index, {});
  world_test::Host host;
  host.pose = orvek::decode_room_scene(room).spawns.at(0);
  auto world = world_test::build_world(host, room, {}, orvek::room_file_name(index).substr(0, 7));
  world->sp_flags = 0x7;
  for (int warm = 0; warm < 2; ++warm) world->enemy_pass();
  ORVEK_ENEMY_WORK* w = world->enemy_table.ene[0];
  BurstOutcome out;
  if (!w || w->id != 22) return out;
  const orvek::WpnTabRow& round = orvek::WpnTab[kLauncher];
  const auto pass = [&] {
    world->enemy_pass();
    if (w->mode0 == 3) out.damage_motions.insert(w->mtn_no);
    if (w->mode0 == 4) out.death_motions.insert(w->mtn_no);
  };
  for (int tries = 0; tries < 40 && w->mode0 != 4; ++tries) {
    if (w->mode0 == 1) {
      const float middle_x = (w->cap_p0[0] + w->cap_p1[0]) * 0.5f;
      const float middle_z = (w->cap_p0[2] + w->cap_p1[2]) * 0.5f;
      ORVEK_FLY_SHOT burst{};
      burst.start[0] = middle_x;
      burst.start[1] = w->py + burst_height;
      burst.start[2] = middle_z;
      burst.mzl[0] = middle_x;
      burst.mzl[1] = burst.start[1];
      burst.mzl[2] = middle_z + 20.0f;
      burst.dir[2] = -2.5f;
      burst.wpn_no = kLauncher;
      burst.hit_rad = round.hit_rad * 6.0f;
      burst.range = round.range;
      const ORVEK_FLY_SERVICES services = orvek::world_fly_services(*world);
      orvek::BindScope scope(*world);
      if (orvek::gkCheckFlyAtari(&world->enemy_table, &burst, -1, &services) >= 0) ++out.bursts;
    }
    for (int f = 0; f < 15; ++f) pass();
  }
  for (int f = 0; f < 200; ++f) pass();
  out.end.hp = w->hp;
  out.end.mode0 = w->mode0;
  out.end.mtn_no = w->mtn_no;
  out.end.collision_off = (w->flg & 0x2u) != 0;
  return out;
}

// A launcher round that bursts on the creature (its hit capsule lies 2
// above its feet with radius 5.5) costs 120 a burst at middle range; the
// light hits stagger it and the third burst kills it: it dies on motion 19
// or 20 and lies on motion 22 with its collision off. The sample player's
// rounds leave a muzzle 88 above the floor and fly 50 units at most, so
// they burst no lower than about 52, 40 above the capsule's reach: they
// leave it whole.
TEST(En22ArenaFire, ALauncherBurstOnTheCreatureStaggersAndKillsItAndOneOverItDoesNot) {
  {
    SCOPED_TRACE("burst 3 above the feet");
    const BurstOutcome out = burst_at_creature(3.0f);
    EXPECT_EQ(out.bursts, 3);
    EXPECT_EQ(out.end.hp, 250 - 3 * 120);
    EXPECT_EQ(out.end.mode0, 4);
    EXPECT_EQ(out.end.mtn_no, 22);
    EXPECT_TRUE(out.end.collision_off);
    EXPECT_FALSE(out.damage_motions.empty());
    EXPECT_TRUE(out.death_motions.count(19) + out.death_motions.count(20) == 1u);
    EXPECT_TRUE(out.death_motions.count(22));
  }
  {
    SCOPED_TRACE("burst 52 above the feet");
    const BurstOutcome out = burst_at_creature(52.0f);
    EXPECT_EQ(out.bursts, 0);
    EXPECT_EQ(out.end.hp, 250);
    EXPECT_EQ(out.end.mode0, 1);
    EXPECT_FALSE(out.end.collision_off);
  }
}

}  // namespace
