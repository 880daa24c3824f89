// The per-tick motion clocks: the 16.16 remainder by the clip's length, event
// motions that lag one advance, holds and gates, objects latched once.
#include <gtest/gtest.h>

#include "posing_world.h"
#include "world/entity_motion.h"

namespace {

using posing_test::clip;
using posing_test::make_world;

// Clocks are 16.16 fixed point, so a 10-frame clip is 0xA0000 long. Every case runs on one entity
// and expects the latch to hold the clock as it stands after the advance, unlike the event motions
// further down.
TEST(MotionClocks, TheClockWrapsByTheClipsLength) {
  auto host = make_world();
  orvek::World& world = host->world;
  world.room_motions.push_back(clip(2, 10));
  world.room_motions.push_back(orvek::DecodedMotion{});  // no frames
  const struct {
    std::uint32_t motion;
    std::int64_t clock, rate, expected;
  } cases[] = {
      {0, 0x90000, 0x18000, 0x8000},        // 0xA8000 mod 0xA0000
      {0, 0, 0x10000, 0x10000},
      {0, 0x10000, -0x20000, -0x10000},     // a signed remainder
      {0, -0x9FFFF, -0x10000, -0x0FFFF},
      {0, INT64_MAX, 1, std::int64_t((__int128(INT64_MAX) + 1) % 0xA0000)},
      {1, 0x30000, 0x10000, 0},             // a clip without frames leaves 0
  };
  for (const auto& c : cases) {
    orvek::WorldEntity& e = world.entity(1, 0);
    e.motion = static_cast<std::int32_t>(c.motion);
    e.motion_on = 1;
    e.motion_clock = c.clock;
    e.motion_rate = c.rate;
    world.advance_entity_motions(true);
    EXPECT_EQ(e.motion_clock, c.expected) << c.clock << " + " << c.rate;
    EXPECT_EQ(e.latched_clock, c.expected);
    EXPECT_TRUE(e.motion_latched);
  }
}

// Each case starts at clock 0 and takes one advance at the entity's default rate, so a clock that
// moves ends at 0x10000, one frame, and a held one stays at 0.
TEST(MotionClocks, WhoAdvances) {
  auto host = make_world();
  orvek::World& world = host->world;
  world.room_motions.push_back(clip(2, 10));
  const struct {
    const char* name;
    std::uint32_t kind;
    void (*set)(orvek::WorldEntity&);
    // Bit 1 (value 2) opens the gate for kind 1 event motions and poses. The two hold cases set it
    // as well, so that only the hold can be what stops the clock.
    std::int32_t sp_flags;
    bool advances;
  } cases[] = {
      {"a playing character", 1, [](orvek::WorldEntity&) {}, 0, true},
      {"motion off", 1, [](orvek::WorldEntity& e) { e.motion_on = 0; }, 0, false},
      {"an event pose without motion_on", 4, [](orvek::WorldEntity& e) { e.motion_on = 0, e.event_pose = 1; }, 0, true},
      {"frozen", 1, [](orvek::WorldEntity& e) { e.motion_frozen = 1; }, 0, false},
      {"with a work of its own", 1, [](orvek::WorldEntity& e) { e.work = std::make_shared<int>(); }, 0, false},
      {"a native enemy", 0, [](orvek::WorldEntity& e) { e.native_enemy = 1; }, 0, false},
      {"a native enemy in an event motion", 0, [](orvek::WorldEntity& e) { e.native_enemy = e.event_motion = 1; }, 0, true},
      {"an NPC's event motion without sp bit 1", 1, [](orvek::WorldEntity& e) { e.event_motion = 1; }, 0, false},
      {"an NPC's event motion with sp bit 1", 1, [](orvek::WorldEntity& e) { e.event_motion = 1; }, 2, true},
      {"an NPC's event pose without sp bit 1", 1, [](orvek::WorldEntity& e) { e.event_pose = 1; }, 0, false},
      {"a held event pose", 1, [](orvek::WorldEntity& e) { e.event_pose = e.event_pose_hold = 1; }, 2, false},
      {"event motion mode 4 holds", 1, [](orvek::WorldEntity& e) { e.event_motion = 1, e.event_motion_mode = 4; }, 2, false},
  };
  for (const auto& c : cases) {
    // Clearing the entities keeps flags set by one case from leaking into the next; the room's
    // clip stays.
    world.entities.clear();
    orvek::WorldEntity& e = world.entity(c.kind, 3);
    e.motion_on = 1;
    // This must follow the motion_on assignment, because some cases turn motion_on off again.
    c.set(e);
    world.sp_flags = c.sp_flags;
    // Kinds 0 and 1 move in the pass called with true, the kind 4 case in the one called with
    // false.
    world.advance_entity_motions(c.kind <= 1);
    EXPECT_EQ(e.motion_clock, c.advances ? 0x10000 : 0) << c.name;
  }
}

TEST(MotionClocks, AnEventMotionsLatchLagsOneAdvance) {
  auto host = make_world();
  orvek::World& world = host->world;
  world.room_motions.push_back(clip(2, 10));
  orvek::WorldEntity& e = world.entity(1, 2);
  e.motion_on = e.event_motion = 1;
  // A start other than zero tells a latch of the old clock from one that was never written.
  e.motion_clock = 0x30000;
  world.sp_flags = 2;
  world.advance_entity_motions(true);
  EXPECT_EQ(e.motion_clock, 0x40000);
  EXPECT_EQ(e.latched_clock, 0x30000);
  // Readers get the latched value, so they also see the clock from before this advance.
  EXPECT_EQ(orvek::current_motion_clock(e), 0x30000);
  world.advance_entity_motions(true);
  EXPECT_EQ(e.latched_clock, 0x40000);
}

TEST(MotionClocks, ObjectsAreLatchedOnceAndEffectsEveryTick) {
  auto host = make_world();
  orvek::World& world = host->world;
  world.room_motions.push_back(clip(2, 10));
  orvek::WorldEntity& object = world.entity(2, 0);
  orvek::WorldEntity& effect = world.entity(4, 0);
  for (orvek::WorldEntity* e : {&object, &effect}) {
    e->motion_on = 1;
    e->motion = 0;
  }
  world.advance_entity_motions(false);
  EXPECT_EQ(object.motion_clock, 0);  // objects never advance here
  EXPECT_TRUE(object.motion_latched);
  // The object's latch records 0 although motion_on is 1; the effect's records 1.
  EXPECT_EQ(object.latched_on, 0);
  EXPECT_EQ(effect.motion_clock, 0x10000);
  EXPECT_EQ(effect.latched_on, 1);
  // The changed motion number would show up in the latch if a second pass wrote it again.
  object.motion = 5;
  world.advance_entity_motions(false);
  EXPECT_EQ(object.latched_motion, 0);  // its latch is left alone
  EXPECT_EQ(effect.latched_clock, 0x20000);
  world.advance_entity_motions(true);  // characters only: nothing here moves
  EXPECT_EQ(effect.motion_clock, 0x20000);
}

TEST(MotionClocks, TheIdleTimerStopsAt30) {
  auto host = make_world();
  orvek::World& world = host->world;
  orvek::WorldEntity& e = world.entity(2, 1);
  e.idle_timer_on = 1;
  e.idle_timer = 27;
  // Counting on by one per tick, five ticks from 27 would reach 32.
  for (int tick = 0; tick < 5; ++tick) world.advance_entity_motions(false);
  EXPECT_EQ(e.idle_timer, 30);
}

TEST(MotionClocks, PlayerMotionFrames) {
  auto host = make_world();
  orvek::World& world = host->world;
  EXPECT_EQ(world.player_motion_frames(0), 0u);
  world.bind_player_asset(&posing_test::sample_body());
  EXPECT_EQ(world.player_motion_frames(2), 8u);
  EXPECT_EQ(world.player_motion_frames(1), 0u);   // absent
  EXPECT_EQ(world.player_motion_frames(40), 0u);
  // The body stays bound, but with this flag set the lookup goes to the room's clips: index 0
  // finds the 7-frame clip, and index 1, past the end of the list, gives 0.
  world.native_player_motions = 1;
  world.room_motions.push_back(clip(2, 7));
  EXPECT_EQ(world.player_motion_frames(0), 7u);
  EXPECT_EQ(world.player_motion_frames(1), 0u);
}

}  // namespace
