// The player's push routine on a world without a room: the turn to the push
// direction, the lean-in, the push loop while the input is held, the let-go
// and the end, with the flag words and the requests each step leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "events/event_flags.h"
#include "events/event_vm.h"
#include "fixtures/bare_world.h"
#include "fixtures/event_script.h"
#include "player/player_action.h"
#include "player/routine_push.h"

namespace {

using namespace orvek;

struct PushWorld {
  fixtures::BareWorld bare;
  World& world = bare.world;
  ItemWork game;
  MessageWindow window;
  std::unique_ptr<EventVm> vm;
  ORVEK_PLAYER_ACTION action;

  PushWorld(std::int32_t heading, std::int32_t target, std::int32_t dmlvl) {
    fixtures::EventRoomDesc desc;
    desc.program.start.yield();
    vm = std::make_unique<EventVm>(fixtures::event_room(desc), &game, &window);
    world.event_vm = vm.get();
    init_motion_state(action, 0, 0, heading, 0, dmlvl, 42);
    world.bind_player_action(&action);
    bare.pose.word = static_cast<std::uint32_t>(heading) & 0xFFFFu;
    bare.motion = 42;
    // As the revolving door asks for the push.
    world.player_turn.target = target;
    world.player_turn.flag = 1;
    world.player_control[2] = kActRoutinePush;
    world.player_control[3] = 0;
  }
  std::uint32_t& word(std::uint32_t bank) { return vm->flags.word0(bank); }
  std::int32_t heading() const { return static_cast<std::int32_t>(bare.pose.word & 0xFFFFu); }
  std::uint8_t step() const { return world.player_control[3]; }
};

TEST(RoutinePush, DoesNothingWithoutInterpreterAndDropsAStaleRequest) {
  fixtures::BareWorld bare;
  ORVEK_PLAYER_ACTION action;
  bare.world.bind_player_action(&action);
  bare.world.player_turn.flag = 1;
  bare.world.player_control[2] = kActRoutinePush;
  EXPECT_FALSE(gkCPM2_act_rpsh(bare.world, true));
  EXPECT_EQ(bare.world.player_turn.flag, 1);

  PushWorld w(0, 0, 0);
  w.world.player_control[2] = 3;  // the player walks on: the request is stale
  EXPECT_FALSE(gkCPM2_act_rpsh(w.world, true));
  EXPECT_EQ(w.world.player_turn.flag, 0);
  EXPECT_EQ(w.word(5) & 0x4u, 0u);
}

TEST(RoutinePush, TurnsToThePushDirectionUnlessWithinTolerance) {
  struct Case {
    std::int32_t heading, target, dmlvl;
    std::uint8_t first_step;   // 1 turns down, 2 up
    int turning_ticks;         // ticks spent in steps 1 and 2
    std::int32_t turn_add;     // mtn_add while turning
  };
  const Case cases[] = {
      {0, 0x4000, 0, 2, 12, 0x10000},       // 1310 a tick
      {0, 0x4000, 2, 2, 15, 0x10000},       // 1048 a tick at danger 2
      {0x4000, 0, 0, 1, 12, -0x10000},
      {100, 1300, 0, 2, 0, 0},              // within 1309: no turn at all
      {1400, 100, 0, 1, 0, 0},              // 1300 apart
      // Half a turn apart: the plain difference of the two signed values
      // passes through the wrap, 25 steps of 1310 down to 18 short.
      {0xC000, 0x4000, 0, 1, 25, -0x10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heading << " -> " << c.target << " danger " << c.dmlvl);
    PushWorld w(c.heading, c.target, c.dmlvl);
    ASSERT_TRUE(gkCPM2_act_rpsh(w.world, true));
    EXPECT_EQ(w.step(), c.first_step);
    EXPECT_EQ(w.word(kPlayerStFlg) & 0x10080u, 0x10080u);
    EXPECT_EQ(w.word(15) & 0x1u, 0x1u);
    EXPECT_EQ(w.word(5) & 0x4u, 0x4u);
    EXPECT_EQ(w.bare.motion, pl_mtn_act_at(0, static_cast<std::uint32_t>(c.dmlvl), kRowTurn));
    int ticks = 0;
    std::int32_t add = 0;
    while (w.step() == 1 || w.step() == 2) {
      ASSERT_TRUE(gkCPM2_act_rpsh(w.world, true));
      if (w.step() != 3) {
        ++ticks;
        add = w.action.mtn_add;
      }
      ASSERT_LT(ticks, 100);
    }
    EXPECT_EQ(ticks, c.turning_ticks);
    if (ticks > 0) {
      EXPECT_EQ(add, c.turn_add);
    }
    ASSERT_TRUE(gkCPM2_act_rpsh(w.world, true));
    EXPECT_EQ(w.step(), 4);
    EXPECT_EQ(w.heading(), c.target & 0xFFFF);
    EXPECT_EQ(w.world.push_library_selected, 1);
  }
}

TEST(RoutinePush, PushesWhileHeldLetsGoAndEnds) {
  PushWorld w(0x2000, 0x2000, 0);
  w.word(kPlayerFlg) = 0x80000;  // cleared by the lean-in
  const std::pair<std::int32_t, std::int32_t> vibration{0, 8};
  for (int t = 0; t < 3; ++t) ASSERT_TRUE(gkCPM2_act_rpsh(w.world, true));  // steps 0, 1, 3
  EXPECT_EQ(w.step(), 4);
  EXPECT_EQ(w.word(kPlayerFlg) & 0x80000u, 0u);
  EXPECT_EQ(w.bare.motion, 0u);  // push clip 0, the lean-in
  EXPECT_TRUE(w.world.host_requests.empty());

  // The push library has no clips yet: a clip without frames stands at its
  // end, so the lean-in ends at once and the loop signals every tick.
  ASSERT_TRUE(gkCPM2_act_rpsh(w.world, true));
  EXPECT_EQ(w.step(), 5);
  EXPECT_EQ(w.bare.motion, 1u);
  EXPECT_EQ(w.word(kPlayerFlg) & 0x200000u, 0x200000u);
  EXPECT_EQ(w.world.host_requests, (std::vector{vibration}));
  ASSERT_TRUE(gkCPM2_act_rpsh(w.world, true));
  EXPECT_EQ(w.step(), 5);
  EXPECT_EQ(w.word(kPlayerFlg) & 0x10000000u, 0x10000000u);
  EXPECT_EQ(w.world.host_requests.size(), 2u);
  EXPECT_TRUE(w.world.diagnostics.contains("World::push_library_motion: not built yet"));

  // Released: the loop ends, clip 0 plays backward to its first frame.
  ASSERT_TRUE(gkCPM2_act_rpsh(w.world, false));
  EXPECT_EQ(w.step(), 6);
  ASSERT_TRUE(gkCPM2_act_rpsh(w.world, false));
  EXPECT_EQ(w.step(), 7);
  EXPECT_EQ(w.word(kPlayerFlg) & 0x10000000u, 0u);
  EXPECT_EQ(w.bare.motion, 0u);
  EXPECT_EQ(w.action.mtn_add, -0x10000);
  ASSERT_TRUE(gkCPM2_act_rpsh(w.world, false));
  const std::uint8_t standing[4] = {1, 0, 0, 0};
  EXPECT_TRUE(std::equal(standing, standing + 4, w.world.player_control));
  EXPECT_EQ(w.world.player_turn.flag, 0);
  EXPECT_EQ(w.world.push_library_selected, 0);
  EXPECT_EQ(w.action.mtn_add, 0);
  EXPECT_EQ(w.word(kPlayerStFlg) & 0x10080u, 0u);
  EXPECT_FALSE(gkCPM2_act_rpsh(w.world, false));
}

TEST(RoutinePush, ReportsATurnRowOutsideTheTable) {
  PushWorld w(0, 0x4000, 0);
  w.action.wpntp = 5;
  ASSERT_TRUE(gkCPM2_act_rpsh(w.world, true));
  EXPECT_TRUE(w.world.diagnostics.contains("gkCPM2_act_rpsh: PlMtnAct-Zeile ausserhalb der Tabelle"));
  EXPECT_EQ(w.bare.motion, 42u);
  EXPECT_EQ(w.step(), 2);
}

TEST(RoutinePush, AHeldPushKeepsOnlyTheNewestHostRequestsWhileNobodyDrainsThem) {
  PushWorld w(0x2000, 0x2000, 0);
  for (int t = 0; t < 200; ++t) ASSERT_TRUE(gkCPM2_act_rpsh(w.world, true));
  EXPECT_EQ(w.world.host_requests.size(), 64u);
  w.world.queue_host_request(1, 2);
  EXPECT_EQ(w.world.host_requests.size(), 64u);
  EXPECT_EQ(w.world.host_requests.back(), (std::pair<std::int32_t, std::int32_t>{1, 2}));
}

}  // namespace
