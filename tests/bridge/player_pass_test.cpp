// The player pass: the effect hooks it installs, the effect works it runs
// with a flush after every slot, the slots it retires, the buttons the
// events swallow, the effect-node map, and the hooks that go with their world.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "assets/player_asset.h"
#include "bridge/bridge_support.h"
#include "bridge/world_passes.h"
#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/effect_routines.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_records.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/player_record_bytes.h"

namespace {

using namespace orvek;
using bridge_test::Host;

constexpr std::int32_t kParent = 50, kChild = 51;

// Stand-in routines that note which works ran, by type; a parent of type 1
// or 5 asks for a child of type 100 + its own.
class PlayerPass : public bridge_test::StubFamilyTest {
 protected:
  std::vector<std::int32_t> ran;

  void SetUp() override {
    StubFamilyTest::SetUp();
    take_effect_outbox();
    register_effect_routine(kParent, [this](EffectSprite& w) {
      ran.push_back(w.type);
      if (w.type == 1 || w.type == 5) {
        EF child;
        child.id = kChild;
        child.type = 100 + w.type;
        queue_effect_request(child);
      }
    });
    register_effect_routine(kChild, [this](EffectSprite& w) { ran.push_back(w.type); });
  }
  void TearDown() override {
    unregister_effect_routine(kParent);
    unregister_effect_routine(kChild);
    take_effect_outbox();
    StubFamilyTest::TearDown();
  }

  static void live(World& w, std::size_t slot, std::int32_t id, std::int32_t type) {
    if (w.eff.size() <= slot) w.eff.resize(slot + 1);
    w.eff[slot].sprite.id = id;
    w.eff[slot].sprite.type = type;
    w.eff[slot].sprite.flg = 1;
  }
};

TEST_F(PlayerPass, AnEffectsRequestExistsBeforeTheNextSlotRuns) {
  Host host;
  auto world = bridge_test::make_world(host);
  world->sp_flags = 0x8;
  live(*world, 0, kParent, 1);  // its child lands in the free slot 1, above it: it runs this pass
  live(*world, 2, kParent, 2);
  live(*world, 3, kParent, 5);  // its child lands in slot 4
  gkObjLinkSetObjPly(*world);
  EXPECT_EQ(ran, (std::vector<std::int32_t>{1, 101, 2, 5, 105}));
  ASSERT_EQ(world->eff.size(), 5u);
  EXPECT_EQ(world->eff[1].sprite.id, kChild);
  EXPECT_EQ(world->eff[4].sprite.type, 105);
  for (std::size_t i : {0, 1, 2, 3, 4}) EXPECT_EQ(world->eff[i].slot_bytes[kSlotRanThisTick], 1) << i;
  EXPECT_EQ(world->frame_count, 1u);
}

TEST_F(PlayerPass, WhatRunsAndWhatRetires) {
  struct Case {
    const char* name;
    std::int32_t sp_flags;
    std::uint32_t effect_run;
    std::int32_t id;
    std::uint32_t flags_b;
    std::uint8_t hold_a, hold_b;
    bool runs;
    std::uint32_t flg_after;
    std::uint8_t retired;
  };
  const Case cases[] = {
      {"plain", 0x8, 0, kParent, 0, 0, 0, true, 1, 0},
      {"paused", 0x8, 0, kParent, 0x1000000, 0, 0, false, 1, 0},
      {"forced without sp_flags", 0, 1, kParent, 0, 0, 0, true, 1, 0},
      {"neither", 0, 0, kParent, 0, 1, 1, false, 1, 0},
      {"number 400", 0x8, 0, 400, 0, 0, 0, false, 0, 0},
      {"number 400 with the first hold", 0x8, 0, 400, 0, 1, 0, false, 0, 1},
      {"number 511 with the second hold", 0x8, 0, 511, 0, 0, 1, false, 0, 1},
  };
  for (const Case& c : cases) {
    Host host;
    auto world = bridge_test::make_world(host);
    world->sp_flags = c.sp_flags;
    world->effect_run = c.effect_run;
    live(*world, 0, c.id, 7);
    EffectSlot& slot = world->eff[0];
    slot.sprite.flags_b = c.flags_b;
    slot.slot_bytes[kSlotHoldA] = c.hold_a;
    slot.slot_bytes[kSlotHoldB] = c.hold_b;
    slot.slot_bytes[kSlotRanThisTick] = 1;
    ran.clear();
    gkObjLinkSetObjPly(*world);
    EXPECT_EQ(!ran.empty(), c.runs) << c.name;
    EXPECT_EQ(slot.sprite.flg, c.flg_after) << c.name;
    EXPECT_EQ(slot.slot_flag, c.retired) << c.name;
    // Without a run of the works ran-this-tick stays as the last pass left it.
    const bool visited = (c.sp_flags & 0x8) || (c.effect_run & 1);
    EXPECT_EQ(slot.slot_bytes[kSlotRanThisTick], visited ? (c.runs ? 1 : 0) : 1) << c.name;
  }
}

TEST_F(PlayerPass, TheEventsTakeTheirButtons) {
  Host host;
  auto world = bridge_test::make_world(host);
  bridge_test::EventRoom room(1, 2);
  world->event_vm = room.vm.get();
  struct Case {
    std::uint32_t window_flags;
    std::uint8_t latch;
    std::uint32_t after;
  };
  for (const Case& c : {Case{0x0, 0, 0xF0F}, Case{0x00F, 0, 0xF00}, Case{0x0, 1, 0}}) {
    world->pad_trigger = 0xF0F;
    room.vm->window_flags = c.window_flags;
    room.vm->area_latch = c.latch;
    gkObjLinkSetObjPly(*world);
    EXPECT_EQ(world->pad_trigger, c.after);
    EXPECT_EQ(room.vm->area_latch, 0);
  }
  world->event_vm = nullptr;
}

TEST_F(PlayerPass, TheEffectNodeMapOnlyGrows) {
  Host host;
  auto world = bridge_test::make_world(host);
  world->sp_flags = 0x8;
  world->draw_flags = 0x10;
  live(*world, 0, kParent, 2);
  live(*world, 1, kParent, 3);
  live(*world, 2, kParent, 4);
  for (std::size_t i : {0, 1, 2}) {
    EffectSprite& s = world->eff[i].sprite;
    s.link_kind = 3;
    s.link_index = 4;
    s.lkono = static_cast<std::int32_t>(i);
    s.afterimage_node = 40 + static_cast<std::int32_t>(i);
    s.drawn = 1;  // the draw order keeps drawn works
  }
  world->entity(3, 4).hidden_nodes[1] = true;  // the node of slot 1 is hidden
  world->eff[2].sprite.link_kind = -1;          // no link record: never mapped
  gkObjLinkSetObjPly(*world);
  using Map = std::map<EffectPassKey, std::int32_t>;
  EXPECT_TRUE(world->effect_pass_maps[0].empty());
  EXPECT_EQ(world->effect_pass_maps[1], (Map{{EffectPassKey{0, 0, 4, 3}, 40}}));

  world->eff[0].sprite.flg = 0;  // stops: its entry stays
  world->eff[1].sprite.afterimage_node = 77;
  world->entity(3, 4).hidden_nodes[1] = false;
  gkObjLinkSetObjPly(*world);
  EXPECT_EQ(world->effect_pass_maps[0], (Map{{EffectPassKey{0, 0, 4, 3}, 40}}));
  EXPECT_EQ(world->effect_pass_maps[1], (Map{{EffectPassKey{0, 0, 4, 3}, 40}, {EffectPassKey{1, 0, 4, 3}, 77}}));
}

TEST_F(PlayerPass, AProbeThatThrowsLeavesBeforeAnyHookIsBound) {
  Host host;
  auto world = bridge_test::make_world(host);
  // A player of three nodes: the probe needs nodes 0, 1 and 4.
  fixtures::MeshModel model;
  model.nodes.resize(3);
  model.nodes[0].child = 1;
  model.nodes[1].child = 2;
  fixtures::PlayerRecordLayout layout;
  layout.blocks = {fixtures::mdl_block(model)};
  layout.motions = {fixtures::simple_motion_clip(3, 2)};
  const PlayerAsset short_player(fixtures::player_record(layout), false);
  world->player_asset = &short_player;
  world->sp_flags = 0x9;
  live(*world, 0, kParent, 2);
  const bridge_test::Bindings before;
  EXPECT_THROW(gkObjLinkSetObjPly(*world), std::runtime_error);
  EXPECT_FALSE(effect_hooks_owned_by(world.get()));
  EXPECT_TRUE(before == bridge_test::Bindings{});
  EXPECT_EQ(world->frame_count, 0u);
  EXPECT_TRUE(ran.empty());
}

TEST_F(PlayerPass, NoHookOutlivesItsWorld) {
  Host host_a, host_b;
  auto a = bridge_test::make_world(host_a);
  a->sp_flags = 0x8;
  gkObjLinkSetObjPly(*a);
  ASSERT_TRUE(effect_hooks_owned_by(a.get()));
  ASSERT_TRUE(effect_callbacks().read_player);
  const void* gone = a.get();
  a.reset();
  EXPECT_FALSE(effect_hooks_owned_by(gone));

  take_effect_outbox();
  ORVEK_ENEMY_PLAYER player{};
  ORVEK_ENEMY_CAPSULE capsule{};
  EXPECT_FALSE(effect_read_player(player, "gkEff_E15_Poison"));
  EXPECT_FALSE(effect_player_water(capsule, "gkEff_E14"));
  EXPECT_EQ(effect_hit_check_parts({}, "gkEff_Sub350"), -1);
  EXPECT_TRUE(effect_check_play_enemy_se(3));
  effect_camera_offset({1, 2, 3});
  effect_room_light0({}, {}, 1, 2, false, "gkEff019");
  EXPECT_EQ(effect_wall_set(), nullptr);
  EXPECT_THROW(effect_ground_position({}, "gkEff011"), std::runtime_error);
  EXPECT_EQ(effect_outbox().diagnostics.size(), 6u);

  auto b = bridge_test::make_world(host_b);
  b->sp_flags = 0x8;
  live(*b, 0, kParent, 2);
  gkObjLinkSetObjPly(*b);
  EXPECT_EQ(ran, std::vector<std::int32_t>{2});
  EXPECT_TRUE(effect_hooks_owned_by(b.get()));
  float height = 0;
  EXPECT_EQ(effect_wall_set(&height), &b->effect_walls);
}

}  // namespace
