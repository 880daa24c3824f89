// The player pass: the effect hooks it installs, the effect works it runs
// with a flush after every slot, the slots it retires, the buttons the
// events swallow, the effect-node map, the objects' models and the faces, and
// the hooks that go with their world.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <map>
#include <vector>

#include "assets/console_rand.h"
#include "assets/motion_clip.h"
#include "assets/player_asset.h"
#include "bridge/bridge_support.h"
#include "bridge/world_passes.h"
#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/effect_work_update.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_records.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/player_record_bytes.h"

namespace {

using namespace orvek;
using bridge_test::Host;

// Effect 4 runs every frame and stays alive undrawn; effect 50 (a reserved
// room effect) ends in its first frame.
constexpr std::int32_t kStays = 4, kEnds = 50;

class PlayerPass : public bridge_test::StubFamilyTest {
 protected:
  void SetUp() override {
    StubFamilyTest::SetUp();
    take_effect_outbox();
  }
  void TearDown() override {
    take_effect_outbox();
    StubFamilyTest::TearDown();
  }

  static void live(World& w, std::size_t slot, std::int32_t id, std::int32_t type) {
    if (w.eff.size() <= slot) w.eff.resize(slot + 1);
    w.eff[slot].sprite.id = id;
    w.eff[slot].sprite.type = type;
    w.eff[slot].sprite.flg = 1;
  }
  // The types of the works that have run, in slot order.
  static std::vector<std::int32_t> ran(const World& w) {
    std::vector<std::int32_t> types;
    for (const EffectSlot& slot : w.eff)
      if (slot.started) types.push_back(slot.sprite.type);
    return types;
  }
};

// An armed wall switch (effect 29) counts as started on its first frame,
// once, though its timer ends every frame before the routine would run.
TEST_F(PlayerPass, AnArmedWallSwitchCountsAsStartedOnce) {
  Host host;
  auto world = bridge_test::make_world(host);
  world->sp_flags = 0x8;
  live(*world, 0, 29, 0);
  world->eff[0].wall_armed = 1;
  for (int tick = 0; tick < 3; ++tick) gkObjLinkSetObjPly(*world);
  EXPECT_EQ(world->eff[0].sprite.ct0, 3);
  EXPECT_EQ(world->effect_starts.by_id(), (std::map<std::int32_t, std::uint64_t>{{29, 1}}));
}

TEST_F(PlayerPass, AnEffectsRequestExistsBeforeTheNextSlotRuns) {
  Host host;
  auto world = bridge_test::make_world(host);
  world->sp_flags = 0x8;
  live(*world, 0, kStays, 1);
  live(*world, 2, kStays, 2);
  // Placed after index 0 into the free slot 1, above it: it runs this pass.
  EF child;
  child.id = kStays;
  child.type = 101;
  queue_effect_request(child);
  gkObjLinkSetObjPly(*world);
  EXPECT_EQ(ran(*world), (std::vector<std::int32_t>{1, 101, 2}));
  ASSERT_EQ(world->eff.size(), 3u);
  EXPECT_EQ(world->eff[1].sprite.id, kStays);
  EXPECT_EQ(world->effect_starts.by_id(), (std::map<std::int32_t, std::uint64_t>{{kStays, 3}}));
  EXPECT_EQ(world->frame_count, 1u);

  // A slot that ends frees itself before the drain after it: the request
  // lands there, below the walk, and runs in the next pass.
  auto second = bridge_test::make_world(host);
  second->sp_flags = 0x8;
  live(*second, 0, kEnds, 1);
  live(*second, 2, kStays, 2);
  child.type = 102;
  queue_effect_request(child);
  gkObjLinkSetObjPly(*second);
  ASSERT_EQ(second->eff.size(), 3u);
  EXPECT_EQ(second->eff[0].sprite.type, 102);
  EXPECT_EQ(second->eff[0].started, 0);
  gkObjLinkSetObjPly(*second);
  EXPECT_EQ(second->eff[0].started, 1);
}

// The pass looks only at the slots in use, yet runs them as the walk of
// every index does: a child placed above the walk's place runs in the same
// pass, one placed below it in the next. Two spark columns (effect 202, a
// child 203 every frame) in a full table: the first's child lands above it
// in slot 3, the second's below it in slot 4. The same table with every free
// slot marked shown, which makes the pass look at all 512, ends each tick
// the same.
TEST_F(PlayerPass, AChildStartedAboveTheWalkRunsInTheSamePassOneBelowInTheNext) {
  constexpr std::int32_t kColumn = 202, kSpark = 203;
  struct Row {
    std::int32_t id, type, mode0, ct0, parent_slot;
    std::uint32_t flg;
    std::uint8_t started, shown;
    float px, py, pz;
    bool operator==(const Row&) const = default;
  };
  Host host;
  const auto run = [&](bool every_slot) {
    auto world = bridge_test::make_world(host);
    world->sp_flags = 0x8;
    world->eff.resize(kEffectSlots);
    for (EffectSlot& slot : world->eff) slot.slot_bytes[kSlotRanThisTick] = 0;  // as a pass leaves them
    for (const std::size_t n : {0, 1, 5, 7}) live(*world, n, kStays, std::int32_t(n));
    for (const std::size_t n : {2, 6}) {
      live(*world, n, kColumn, 3);
      world->eff[n].sprite.lkono = 1;
      world->eff[n].sprite.own_slot = std::int32_t(n);
    }
    console_srand(7);
    std::vector<std::vector<Row>> ticks;
    for (int tick = 0; tick < 3; ++tick) {
      if (every_slot)
        for (EffectSlot& slot : world->eff)
          if (!(slot.sprite.flg & kEffectInUse)) slot.slot_bytes[kSlotRanThisTick] = 1;
      gkObjLinkSetObjPly(*world);
      std::vector<Row>& rows = ticks.emplace_back();
      for (const EffectSlot& slot : world->eff) {
        const EffectSprite& s = slot.sprite;
        rows.push_back({s.id, s.type, s.mode0, s.ct0, s.parent_slot, s.flg, slot.started,
                        slot.slot_bytes[kSlotRanThisTick], s.px, s.py, s.pz});
      }
    }
    EXPECT_EQ(world->effect_starts.by_id(), (std::map<std::int32_t, std::uint64_t>{
                                                 {kStays, 4}, {kColumn, 2}, {kSpark, 6}}));
    return ticks;
  };
  const std::vector<std::vector<Row>> walked = run(false);
  ASSERT_EQ(walked.size(), 3u);
  const std::vector<Row>& first = walked[0];
  EXPECT_EQ(first[3].id, kSpark);
  EXPECT_EQ(first[3].parent_slot, 2);
  EXPECT_EQ(first[3].started, 1) << "placed above its spawner: runs in the same pass";
  EXPECT_EQ(first[4].id, kSpark);
  EXPECT_EQ(first[4].parent_slot, 6);
  EXPECT_EQ(first[4].started, 0) << "placed below its spawner: waits for the next pass";
  EXPECT_EQ(walked[1][4].started, 1);
  EXPECT_TRUE(walked == run(true));
}

TEST_F(PlayerPass, WhatRunsAndWhatRetires) {
  struct Case {
    const char* name;
    std::int32_t sp_flags;
    std::uint32_t effect_run;
    std::int32_t id;
    std::uint32_t flg2;
    std::uint8_t hold_a, hold_b;
    bool runs;
    std::uint32_t flg_after;
    std::uint8_t retired;
  };
  const Case cases[] = {
      {"plain", 0x8, 0, kStays, 0, 0, 0, true, 1, 0},
      {"ends in its first frame", 0x8, 0, kEnds, 0, 1, 0, true, 0, 1},
      {"paused", 0x8, 0, kStays, 0x1000000, 0, 0, false, 1, 0},
      {"forced without sp_flags", 0, 1, kStays, 0, 0, 0, true, 1, 0},
      {"neither", 0, 0, kStays, 0, 1, 1, false, 1, 0},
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
    slot.sprite.flg2 = c.flg2;
    slot.slot_bytes[kSlotHoldA] = c.hold_a;
    slot.slot_bytes[kSlotHoldB] = c.hold_b;
    slot.slot_bytes[kSlotRanThisTick] = 1;
    gkObjLinkSetObjPly(*world);
    EXPECT_EQ(slot.started != 0, c.runs) << c.name;
    EXPECT_EQ(slot.sprite.flg, c.flg_after) << c.name;
    EXPECT_EQ(slot.slot_flag, c.retired) << c.name;
    // The pass clears the shown byte of every slot it visits; neither
    // effect is drawn. Without a visit it stays as the last pass left it.
    const bool visited = (c.sp_flags & 0x8) || (c.effect_run & 1);
    EXPECT_EQ(slot.slot_bytes[kSlotRanThisTick], visited ? 0 : 1) << c.name;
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

// One pass releases the node overrides that the running motions of the
// non-character entities drive, and steps the face of every character with
// a face asset (a lip stream moves its mouth); the sub-player work whose
// model its enemy code computes is left to the enemy control. Nothing of
// the pass is reported as not built.
TEST_F(PlayerPass, ObjectMotionsTakeTheirNodesBackAndFacesStep) {
  Host host;
  auto world = bridge_test::make_world(host);
  world->room_motions.push_back(decode_player_motion(fixtures::simple_motion_clip(fixtures::kSampleNodes, 2)));
  ModelNodeOverride held;
  held.use_angle = true;
  for (const std::uint32_t kind : {kEntityCharacter, kEntityObject}) {
    RoomActor actor;
    actor.kind = kind;
    actor.index = 0;
    actor.asset = std::make_unique<PlayerAsset>(fixtures::sample_player_record(0), false);
    ASSERT_TRUE(actor.asset->face);
    world->room_actors.push_back(std::move(actor));
    WorldEntity& e = world->entity(kind, 0);
    e.motion_on = 1;
    e.node_overrides[3] = held;
  }
  RoomActor sub;
  sub.kind = kEntityCharacter;
  sub.index = 1;
  sub.asset = std::make_unique<PlayerAsset>(fixtures::sample_player_record(0), false);
  world->room_actors.push_back(std::move(sub));
  WorldEntity& sub_player = world->entity(kEntityCharacter, 1);
  sub_player.has_enemy_work = sub_player.native_enemy = 1;
  sub_player.enemy_work.id = 91;

  WorldEntity& speaker = world->entity(kEntityCharacter, 0);
  speaker.face_flags = 0x4;
  speaker.lip_stream = {1, 20, 255};
  gkObjLinkSetObjPly(*world);
  EXPECT_TRUE(world->entity(kEntityObject, 0).node_overrides.empty());
  EXPECT_EQ(speaker.node_overrides.size(), 1u) << "the characters' overrides are the position pass's";
  EXPECT_TRUE(speaker.face_pose_valid);
  EXPECT_EQ(speaker.lip_shape, 1);
  EXPECT_TRUE(world->entity(kEntityObject, 0).face_pose_valid);
  EXPECT_FALSE(sub_player.face_pose_valid);
  for (const std::string& gap : world->diagnostics) EXPECT_EQ(gap.find("not built yet"), std::string::npos) << gap;
}

TEST_F(PlayerPass, TheEffectNodeMapOnlyGrows) {
  Host host;
  auto world = bridge_test::make_world(host);
  world->sp_flags = 0x8;
  world->draw_flags = 0x10;
  // Weapon flash slots are shown every frame their flash runs.
  for (std::size_t i : {0, 1, 2}) {
    live(*world, i, kStays, 2 + static_cast<std::int32_t>(i));
    EffectSlot& slot = world->eff[i];
    slot.weapon_flash_slot = 1;
    slot.weapon_flash.flags = 1;
    slot.weapon_flash.type = 1;
    slot.weapon_flash.frames = 100;
    EffectSprite& s = slot.sprite;
    s.link_kind = 3;
    s.link_index = 4;
    s.lkono = static_cast<std::int32_t>(i);
    s.afterimage_alpha = 40 + static_cast<std::uint32_t>(i);
    s.special_draw = 1;  // the draw order keeps works with their own geometry
  }
  world->entity(3, 4).hidden_nodes[1] = true;  // the node of slot 1 is hidden
  world->eff[2].sprite.link_kind = -1;          // no link record: never mapped
  gkObjLinkSetObjPly(*world);
  using Map = std::map<EffectPassKey, std::int32_t>;
  EXPECT_TRUE(world->effect_pass_maps[0].empty());
  EXPECT_EQ(world->effect_pass_maps[1], (Map{{EffectPassKey{0, 0, 4, 3}, 40}}));

  world->eff[0].sprite.flg = 0;  // stops: its entry stays
  world->eff[1].sprite.afterimage_alpha = 77;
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
  live(*world, 0, kStays, 2);
  const bridge_test::Bindings before;
  EXPECT_THROW(gkObjLinkSetObjPly(*world), std::runtime_error);
  EXPECT_FALSE(effect_hooks_owned_by(world.get()));
  EXPECT_TRUE(before == bridge_test::Bindings{});
  EXPECT_EQ(world->frame_count, 0u);
  EXPECT_TRUE(ran(*world).empty());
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
  live(*b, 0, kStays, 2);
  gkObjLinkSetObjPly(*b);
  EXPECT_EQ(ran(*b), std::vector<std::int32_t>{2});
  EXPECT_TRUE(effect_hooks_owned_by(b.get()));
  float height = 0;
  EXPECT_EQ(effect_wall_set(&height), &b->effect_walls);
}

}  // namespace
