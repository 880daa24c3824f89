// The World's services around the player that the interpreter and the player
// pass call: the wall pass behind the interpreter's floor-trigger search, the
// held light of weapon 1 and the blast of a bomb against the player.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/effect_defaults.h"
#include "effects/effect_work_update.h"
#include "player/weapon_tables.h"
#include "room_world.h"
#include "world/world_flags.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kAway = 0x1000000;   // bank 14: the player is not in the room
constexpr std::uint32_t kInTrigger = 0x200;  // cb_flg
constexpr std::uint32_t kLightSetUp = 0x1000000;  // flg: the muzzle flash and light 1 are set up

// An active floor trigger of shape 0 over x 0..10, y 0..20, z 0..10 on level 0.
EventArea trigger() {
  EventArea a;
  a.flags = 1;
  a.x0 = 0;
  a.z0 = 0;
  a.size_x = 10;
  a.size_y = 20;
  a.size_z = 10;
  return a;
}

TEST(PlayerWallPass, TheInterpretersSearchRunsThroughTheWorld) {
  struct Case {
    const char* name;
    std::int32_t sp_flags;
    std::uint8_t hidden;
    std::uint32_t sp_flg;
    std::uint32_t bank14;
    NJS_VECTOR at;
    bool found;
  };
  const Case cases[] = {
      {"inside", 1, 0, 1, 0, {5, 5, 5}, true},
      {"outside", 1, 0, 1, 0, {15, 5, 5}, false},
      {"room holds the player", 0, 0, 1, 0, {5, 5, 5}, false},
      {"player hidden", 1, 1, 1, 0, {5, 5, 5}, false},
      {"scripts hold the player", 1, 0, 0, 0, {5, 5, 5}, false},
      {"player away", 1, 0, 1, kAway, {5, 5, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world_test::RoomWorld w;
    EventVm& vm = w.attach_vm();
    w->bind_event_vm(&vm);
    vm.floor_areas = {EventArea{}, trigger()};
    w->sp_flags = c.sp_flags;
    w->player_hidden = c.hidden;
    w.bank(kSpFlg) = c.sp_flg;
    w.bank(kPlayerStFlg) = c.bank14;
    w.bank(kCbFlg) = kInTrigger;  // left over from the last tick
    vm.values[16] = 7;
    vm.check_floor_triggers(c.at, 0, 0);
    if (c.found) {
      EXPECT_EQ(w.bank(kCbFlg) & kInTrigger, kInTrigger);
      EXPECT_EQ(vm.values[16], 1u);
      EXPECT_EQ(vm.bank13_copy, w.bank(kPlayerFlg));
    } else if (c.sp_flags == 1 && !c.hidden && c.sp_flg == 1 && c.bank14 == 0) {
      EXPECT_EQ(w.bank(kCbFlg) & kInTrigger, 0u);  // the pass ran and found nothing
    } else {
      EXPECT_EQ(w.bank(kCbFlg), kInTrigger);       // the pass did not run
      EXPECT_EQ(vm.values[16], 7u);
    }
  }
}

TEST(PlayerWallPass, TheTriggerAFacingRefusesIsPassedOver) {
  world_test::RoomWorld w;
  EventVm& vm = w.attach_vm();
  w->bind_event_vm(&vm);
  EventArea refusing = trigger();
  refusing.attr = 0x1000;  // refuses headings around 0
  vm.floor_areas = {refusing};
  w->sp_flags = 1;
  w.bank(kSpFlg) = 1;
  vm.check_floor_triggers({5, 5, 5}, 0, 0);
  EXPECT_EQ(w.bank(kCbFlg) & kInTrigger, 0u);
  vm.check_floor_triggers({5, 5, 5}, 0x8000, 0);
  EXPECT_EQ(w.bank(kCbFlg) & kInTrigger, kInTrigger);
  EXPECT_EQ(w->player_state.position_valid, 1);
}

class WeaponLight : public testing::Test {
 protected:
  void SetUp() override {
    w->player_asset = &world_test::sample_player_asset();
    w->sp_flags = 1;
    w->current_weapon = 1;
  }
  std::uint32_t flg() { return static_cast<std::uint32_t>(w->flag_substitutes.bank13); }

  world_test::RoomWorld w;
};

TEST_F(WeaponLight, DrawingWeaponOneHangsTheFlashAndLightsLightOne) {
  w->flag_substitutes.bank13 = 0;
  w->player_weapon_effects();
  EXPECT_EQ(flg() & kLightSetUp, kLightSetUp);
  ASSERT_EQ(w->room_lights.size(), 2u);
  const RoomLight& light = w->room_lights[1];
  EXPECT_EQ(light.flags, 3u);
  EXPECT_EQ(light.words[0], 4u);
  EXPECT_EQ(light.words[4], 9u);
  EXPECT_EQ(light.values_b[4], 400.0f);
  std::int32_t slot = -1;
  for (std::size_t i = 0; i < w->eff.size(); ++i)
    if (w->eff[i].sprite.flg & 1) slot = static_cast<std::int32_t>(i);
  ASSERT_GE(slot, 0);
  const EffectSlot& flash = w->eff[static_cast<std::size_t>(slot)];
  EXPECT_EQ(flash.sprite.id, 9);
  EXPECT_EQ(flash.sprite.type, 2);
  EXPECT_EQ(flash.slot_scale[0], 0.5f);
  EXPECT_EQ(flash.lkflg, 1u);  // hung from the player
  EXPECT_EQ(flash.lkono_link, 9u);
  EXPECT_EQ(flash.slot_bytes[0], 1);
  const NJS_VECTOR muzzle = wpn_tab_muzzle_point(1);
  EXPECT_EQ(flash.link_offset[0], muzzle.x);
  EXPECT_EQ(flash.link_offset[2], muzzle.z);

  // A second tick places nothing new; a light that went out comes back on.
  w->room_lights[1].flags = 1;
  w->room_lights[1].words[2] = 7;
  w->player_weapon_effects();
  EXPECT_EQ(w->room_lights[1].flags, 3u);
  EXPECT_EQ(w->room_lights[1].words[2], 1u);
  std::size_t running = 0;
  for (const EffectSlot& s : w->eff) running += (s.sprite.flg & 1) != 0;
  EXPECT_EQ(running, 1u);

  // Putting the weapon away puts the light out and clears the mark.
  w->current_weapon = 2;
  w->player_weapon_effects();
  EXPECT_EQ(flg() & kLightSetUp, 0u);
  EXPECT_EQ(w->room_lights[1].flags, 1u);
}

TEST_F(WeaponLight, AwayOrHeldPlayers) {
  struct Case {
    const char* name;
    std::int32_t sp_flags;
    std::uint32_t bank14;
    std::uint32_t st_flg;
    std::uint32_t light_after;
  };
  const Case cases[] = {
      {"room holds the player: nothing", 0, 0, 0, 3},
      {"player away: light 1 goes out", 1, kAway, 0, 1},
      {"player away, a scripted light keeps it", 1, kAway, 0x20000000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w->room_lights.assign(2, RoomLight{});
    w->room_lights[1].flags = 3;
    w->flag_substitutes.bank13 = 0;
    w->sp_flags = c.sp_flags;
    w->flag_substitutes.bank14 = c.bank14;
    w->flag_substitutes.bank5 = c.st_flg;
    w->player_weapon_effects();
    EXPECT_EQ(w->room_lights[1].flags, c.light_after);
    EXPECT_EQ(flg(), 0u);
    EXPECT_EQ(w->room_lights.size(), 2u);
  }
}

TEST(EffectDefaults, TheLightRecordAsTheRoomFileHoldsIt) {
  // The 24 words of the effect light, laid into a light record byte by byte
  // and read back by the room's light decoder.
  const std::uint32_t ints[7] = {1, 4, 30, 1, 0, 9, 4};
  const float floats[17] = {0, 0, 0, 0.3f, 0, -1.5f, 0, 0, -1.0f, 0, 0, 0, 3.16f, 2.06f, 0.7f, 8.0f, 400.0f};
  Bytes record(kRoomLightRecordBytes, 0);
  std::memcpy(record.data(), ints, sizeof ints);
  std::memcpy(record.data() + sizeof ints, floats, sizeof floats);
  const RoomLight expected = decode_room_light(AssetView(record), 0, false);
  const RoomLight light = effect_light_defaults();
  EXPECT_EQ(light.flags, expected.flags);
  EXPECT_EQ(std::memcmp(light.words, expected.words, sizeof light.words), 0);
  EXPECT_EQ(std::memcmp(light.values_a, expected.values_a, sizeof light.values_a), 0);
  EXPECT_EQ(std::memcmp(light.values_d, expected.values_d, sizeof light.values_d), 0);
  EXPECT_EQ(std::memcmp(light.values_b, expected.values_b, sizeof light.values_b), 0);

  EffectSlot slot;
  slot.sprite.id = 40;
  init_effect_009_sprite(slot);
  EXPECT_EQ(slot.sprite.id, 9);
  EXPECT_EQ(slot.sprite.type, 2);
  EXPECT_EQ(slot.sprite.flg, 1u);
  EXPECT_EQ(slot.sprite.sy, 0.5f);
  EXPECT_EQ(slot.slot_scale[2], 0.5f);
  EXPECT_EQ(slot.sprite.link_kind, -1);

  EXPECT_THROW(wpn_tab_muzzle_point(23), std::runtime_error);
  EXPECT_THROW(wpn_tab_muzzle_point(-1), std::runtime_error);
  EXPECT_NO_THROW(wpn_tab_muzzle_point(22));
}

// A player standing at the origin: node 4 at (0, 15, 0), node 0 at (0, 5, 0).
class BombHit : public testing::Test {
 protected:
  void SetUp() override {
    w->player_asset = &world_test::sample_player_asset();
    w->player_life.hp_copy = 200;
    w->flag_substitutes.bank13 = 1;  // alive
    w->flag_substitutes.bank5 = 0;
    w->enemy_attacks = 1;
    w->player_matrices.assign(5, BoneMatrix{});
    for (BoneMatrix& m : w->player_matrices) {
      std::memset(m.m, 0, sizeof m.m);
      m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    }
    w->player_matrices[4].m[13] = 15.0f;
    w->player_matrices[0].m[13] = 5.0f;
  }
  std::int32_t hp() { return w->player_life.hit_points(); }

  world_test::RoomWorld w;
};

TEST_F(BombHit, DamageByDistanceAndTheWallBetween) {
  struct Case {
    const char* name;
    EffectBlast bomb;
    bool wall_between;
    std::int32_t hp_after;
  };
  const Case cases[] = {
      // The blast sphere is 0.7 of the radius (28), the near damage within
      // 0.35 of it (14) of the player's position at the origin.
      {"near", {0, 8, 4, 40, 50, 10}, false, 150},
      {"far", {0, 8, 16, 40, 50, 10}, false, 190},
      {"out of reach", {0, 8, 40, 40, 50, 10}, false, 200},
      {"wall between", {0, 8, 16, 40, 50, 10}, true, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    w->room_walls.clear();
    if (c.wall_between) w->room_walls = {world_test::wall(kWallBox, -20, 0, 6, 40, 30, 1)};
    w->check_bomb_hit(c.bomb);
    EXPECT_EQ(hp(), c.hp_after);
    const bool hit = c.hp_after != 200;
    EXPECT_EQ((static_cast<std::uint32_t>(w->flag_substitutes.bank13) & 0x10004u) != 0, hit);
    EXPECT_EQ((w->flag_substitutes.bank5 & 0x4u) != 0, hit);
    if (hit) {
      EXPECT_EQ(w->player_blast.point.y, 8.0f);  // the axis point nearest the centre
      EXPECT_EQ(w->player_blast.vector.z, -c.bomb.z);
      EXPECT_EQ(w->player_blast.heading, 0);     // the centre lies straight along +z
      EXPECT_EQ(w->player_exchange.word26, 0x00020002);
      EXPECT_EQ(w->player_exchange.hit_direction, 1);  // facing +z, towards the blast
    }
    EXPECT_FALSE(w->diagnostics.contains("gkCheckBombAtari: not built yet"));  // the enemies are checked too
  }
}

TEST_F(BombHit, ABlastBehindThePlayerAndMissingRecords) {
  w->check_bomb_hit({0, 8, -16, 40, 50, 10});
  EXPECT_EQ(hp(), 190);
  EXPECT_EQ(w->player_exchange.hit_direction, 0);

  // Enemy attacks off: the player is spared, the enemies are still tested.
  SetUp();
  w->enemy_attacks = 0;
  w->check_bomb_hit({0, 8, 4, 40, 50, 10});
  EXPECT_EQ(hp(), 200);

  SetUp();
  w->player_matrices.resize(4);
  w->check_bomb_hit({0, 8, 4, 40, 50, 10});
  EXPECT_EQ(hp(), 200);
  EXPECT_TRUE(w->diagnostics.contains("gkCheckBombAtari: plp->watr (owP[4]/owP[0]) nicht gebunden"));

  w->player_asset = nullptr;
  w->check_bomb_hit({0, 8, 4, 40, 50, 10});
  EXPECT_TRUE(w->diagnostics.contains("gkCheckBombAtari: Spielerwork nicht gebunden"));
}

}  // namespace
