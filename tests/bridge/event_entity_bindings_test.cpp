// The bindings through which events reach entities and the player.
#include <gtest/gtest.h>

#include <stdexcept>

#include "events/event_flags.h"
#include "events/event_vm.h"
#include "fixtures/bare_world.h"
#include "fixtures/event_script.h"

namespace {

using orvek::ModelNodeOverride;

TEST(EventEntityBindings, EnemyHitPoints) {
  fixtures::BareWorld bare;
  orvek::World& world = bare.world;
  try {
    world.set_enemy_hp(3, 10);
    ADD_FAILURE() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "script HP assignment enemy unavailable");
  }
  EXPECT_EQ(world.find_entity(orvek::kEntityCharacter, 3), nullptr);  // not created by the attempt

  orvek::WorldEntity& npc = world.entity(orvek::kEntityCharacter, 3);
  world.set_enemy_hp(3, 40);
  EXPECT_EQ(npc.hp, 40);
  EXPECT_EQ(npc.enemy_work.hp, 0);  // no work to write

  orvek::WorldEntity& enemy = world.entity(orvek::kEntityCharacter, 4);
  enemy.has_enemy_work = 1;
  enemy.enemy_work.hp = 200;
  world.set_enemy_hp(4, -5);
  EXPECT_EQ(enemy.hp, -5);
  EXPECT_EQ(enemy.enemy_work.hp, -5);
  EXPECT_EQ(enemy.enemy_synced.hp, -5);  // the world and the work agree
}

TEST(EventEntityBindings, ModelControlsWaitForTheModelAndKeepTheLastValue) {
  fixtures::BareWorld bare;
  orvek::World& world = bare.world;
  std::int32_t value = -1;
  // Waiting values are keyed by control number, so the second write to control 1 replaces the
  // first: four calls leave three entries, with 20 under 1.
  world.set_npc_model_control(3, 1, 10);
  world.set_npc_model_control(3, 1, 20);
  world.set_npc_model_control(3, 2, 5);
  world.set_npc_model_control(3, 9, 7);  // past the model's controls: never applied
  EXPECT_FALSE(world.model_control_of(3, 1, value));
  // A reference into the world: later checks through npc see what the calls below change in the
  // same entity.
  const orvek::WorldEntity& npc = *world.find_entity(orvek::kEntityCharacter, 3);
  ASSERT_EQ(npc.pending_controls.size(), 3u);
  EXPECT_EQ(npc.pending_controls.at(1).value, 20);
  EXPECT_EQ(npc.pending_controls.at(1).node, 1u);  // no model to name the node yet

  // The room's model for the character: a plain model of four nodes, held
  // by an event pose at first.
  orvek::RoomActor actor;
  actor.kind = orvek::kEntityCharacter;
  actor.index = 3;
  actor.node_poses.resize(4);
  world.room_actors.push_back(std::move(actor));
  // With the model there the read succeeds, but the hold keeps the waiting 20 from being applied,
  // so the node's own 0 is answered.
  world.entity(orvek::kEntityCharacter, 3).event_pose_hold = 1;
  ASSERT_TRUE(world.model_control_of(3, 1, value));
  EXPECT_EQ(value, 0);
  // Replaces the waiting 5; the case for control 2 below therefore expects 6.
  world.set_npc_model_control(3, 2, 6);  // held: waits too
  EXPECT_EQ(npc.pending_controls.at(2).node, 2u);

  world.entity(orvek::kEntityCharacter, 3).event_pose_hold = 0;
  struct Case {
    std::uint32_t control;
    bool found;
    std::int32_t value;
  };
  // The first read after the hold ends applies what waited, as no other call comes between.
  // Controls 0 and 3 were never set and read 0; control 9 is past the four nodes, and its waiting
  // value is dropped rather than kept, which the empty map afterwards shows.
  for (const Case& c : {Case{0, true, 0}, Case{1, true, 20}, Case{2, true, 6}, Case{3, true, 0}, Case{9, false, 0}}) {
    value = -1;
    EXPECT_EQ(world.model_control_of(3, c.control, value), c.found) << c.control;
    if (c.found) {
      EXPECT_EQ(value, c.value) << c.control;
    }
  }
  EXPECT_TRUE(npc.pending_controls.empty());

  world.set_npc_model_control(3, 3, -300);  // realised and free: written at once
  EXPECT_EQ(npc.model_controls.at(3), -300);
  EXPECT_TRUE(npc.pending_controls.empty());
  EXPECT_FALSE(world.model_control_of(8, 0, value));
  EXPECT_EQ(world.find_entity(orvek::kEntityCharacter, 8), nullptr);  // a read makes no character
}

TEST(EventEntityBindings, RestartingAMotionHandsAnimatedNodesBackToTheClip) {
  fixtures::BareWorld bare;
  orvek::World& world = bare.world;
  // Three channels: 0 position keys only, 1 angle keys only, 2 both.
  orvek::DecodedMotion clip;
  clip.frames = 2;
  clip.positions = {{{0, 0, 0}, {1, 0, 0}}, {}, {{0, 1, 0}, {0, 2, 0}}};
  clip.angles = {{}, {{0, 0, 0}, {0, 10, 0}}, {{0, 0, 0}, {0, 20, 0}}};
  world.room_motions = {clip};

  // Both values are filled whatever the switches say, so a 0 found afterwards was written by the
  // restart and a 7 or 99 was left alone.
  auto override = [](bool position, bool angle) {
    ModelNodeOverride o;
    o.position[0] = 7.0f;
    o.use_position = position;
    o.angle[1] = 99;
    o.use_angle = angle;
    return o;
  };
  // Position keys end a position override and angle keys an angle override; an entry with neither
  // switch left is erased, with or without a channel for its node. The two sides differ in the
  // values: on node 0 the position keys also zero the angle value while use_angle stays set,
  // whereas on node 1 the angle keys drop use_angle and leave 7 and 99 in place.
  struct Case {
    const char* name;
    std::uint32_t node;
    ModelNodeOverride before;
    bool kept;
    bool use_position, use_angle;
    float position_x;
    std::int32_t angle_y;
  } cases[] = {
      {"position keys end a position override", 0, override(true, false), false, false, false, 0, 0},
      {"an angle override without angle keys is cleared but kept", 0, override(true, true), true, false, true, 0, 0},
      {"a position override without position keys stays", 1, override(true, false), true, true, false, 7, 99},
      {"angle keys end an angle override", 1, override(true, true), true, true, false, 7, 99},
      {"both keyed: both end", 2, override(true, true), false, false, false, 0, 0},
      {"an entry with neither goes", 1, override(false, false), false, false, false, 0, 0},
      {"a node beyond the clip stays as it is", 5, override(true, true), true, true, true, 7, 99},
      {"an empty entry beyond the clip goes", 5, override(false, false), false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvek::WorldEntity& e = world.entity(orvek::kEntityCharacter, 1);
    e.motion = 0;
    e.motion_source = 1;  // the room's motions
    e.motion_on = 1;
    // Lowered before each call, so that the 1 below comes from this restart and not from the case
    // before.
    e.motion_latched = 0;
    e.node_overrides = {{c.node, c.before}};
    world.restart_entity_motion(e);
    EXPECT_EQ(e.motion_latched, 1);
    ASSERT_EQ(e.node_overrides.count(c.node), c.kept ? 1u : 0u);
    // For an erased entry the remaining expected values mean nothing, and at() would throw.
    if (!c.kept) continue;
    const ModelNodeOverride& after = e.node_overrides.at(c.node);
    EXPECT_EQ(after.use_position, c.use_position);
    EXPECT_EQ(after.use_angle, c.use_angle);
    EXPECT_EQ(after.position[0], c.position_x);
    EXPECT_EQ(after.angle[1], c.angle_y);
  }

  // Without a playing motion only the latch happens.
  orvek::WorldEntity& still = world.entity(orvek::kEntityCharacter, 2);
  still.motion_on = 0;
  // The same override that node 0's position keys end in the first case; here it survives.
  still.node_overrides = {{0, override(true, false)}};
  world.restart_entity_motion(still);
  EXPECT_EQ(still.motion_latched, 1);
  EXPECT_EQ(still.node_overrides.size(), 1u);
}

TEST(EventEntityBindings, AStepWhileAnEventHoldsThePlayerOnlyStoresTheSpeed) {
  fixtures::BareWorld bare;
  orvek::World& world = bare.world;
  orvek::ItemWork game;
  orvek::MessageWindow window;
  orvek::EventVm vm(fixtures::event_room({}), &game, &window);
  world.event_vm = &vm;
  // The world's own copy has bit 0 set while the interpreter's word has it clear, so the test also
  // shows that the bound interpreter's word decides.
  world.sp_flags = 1;
  vm.flags.word0(orvek::kSpFlg) = 0;  // bit 0 clear: the event holds the player
  orvek::NJS_VECTOR placement{5, 0, 5};
  world.set_player_step_speed(placement, 2.5f);
  EXPECT_EQ(world.player_step_speed, 2.5f);
  EXPECT_EQ(world.player_state.step_done, 0);
  EXPECT_EQ(placement.x, 5.0f);
  EXPECT_EQ(placement.z, 5.0f);
}

}  // namespace
