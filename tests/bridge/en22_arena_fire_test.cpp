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
#include <string>

#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "bridge/bind_scope.h"
#include "enemies/en22.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_enemy22_room.h"
#include "player/combat_records.h"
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

}  // namespace
