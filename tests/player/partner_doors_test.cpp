// The partner between rooms and floors: door orders and the door it walks
// through, its placement, and the stairs and ladders it starts.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "fixtures/export_sample.h"
#include "assets/room_source.h"
#include "fixtures/scoped_env.h"
#include "partner_test_support.h"

namespace {

using namespace orvek;
using partner_test::spawn_at;

// The partner's world with an interpreter whose etc entries are the given ones.
struct DoorWorld : partner_test::PartnerWorld {
  ItemWork items;
  MessageWindow window;
  std::unique_ptr<EventVm> vm;
  std::optional<SceneSpawn> destination = spawn_at(300, 0, 300, 0x8000);

  DoorWorld() {
    vm = std::make_unique<EventVm>(fixtures::textured_room(0, {}), &items, &window);
    vm->areas.clear();
    world.event_vm = vm.get();
    world.partner_spawn_hook = [this](const DoorRequest&) { return destination; };
  }
  // A box entry of `kind` on `floor` from (x, z), 10 on a side.
  void add_entry(std::uint32_t kind, float x, float z, std::int32_t floor = 0, std::uint32_t attr = 0) {
    EventArea e;
    e.flags = 1;
    e.kind = kind;
    e.attr = attr;
    e.match = floor;
    e.x0 = x;
    e.y0 = -1;
    e.z0 = z;
    e.size_x = e.size_z = 10;
    e.size_y = 20;
    e.param = {0, 4, 0, 1};  // door: stage 0, room 4, spawn 0, door 1
    vm->areas.push_back(e);
  }
};

TEST(PartnerDoor, OrdersOnlyForDoorsOnItsFloor) {
  DoorWorld w;
  w.add_entry(0, -5, -20);      // 0: a door
  w.add_entry(1, 20, -20);      // 1: stairs
  w.add_entry(0, 40, -20, 1);   // 2: a door upstairs
  w.make(2, spawn_at(0, 0, 0));
  EXPECT_FALSE(w.world.order_partner_door(1));
  EXPECT_FALSE(w.world.order_partner_door(2));
  EXPECT_FALSE(w.world.order_partner_door(7));
  EXPECT_TRUE(w.world.order_partner_door(0));
  EXPECT_EQ(w.world.partner->door_order, 1);
  EXPECT_TRUE(w.world.order_partner_door(-1));
  EXPECT_EQ(w.world.partner->door_order, 0);
  // A local partner takes no orders.
  w.world.set_player2_mode(1);
  EXPECT_FALSE(w.world.order_partner_door(0));
}

TEST(PartnerDoor, WalksThroughAndWaitsInTheNeighbour) {
  DoorWorld w;
  w.add_entry(0, -5, -10);  // the partner at the origin faces -z: 4.5 ahead lies inside
  PartnerActor& a = w.make(2, spawn_at(0, 0, 0));
  ASSERT_TRUE(w.world.order_partner_door(0));
  w.world.partner_action_step({}, true);
  EXPECT_FALSE(w.world.partner_in_player_room());
  const Player2Progress& p = *a.progress;
  EXPECT_EQ(p.travel, "independent-door");
  EXPECT_EQ(p.decision, "waiting-in-neighbor");
  EXPECT_EQ(p.room[1], 4u);
  EXPECT_EQ(p.previous_room_name, "RM_0040.RDX");
  EXPECT_EQ(p.room_relation(), 1);
  EXPECT_EQ(a.entity.position.x, 300.0f);
  EXPECT_EQ(a.door_order, 0);
  // The player then comes through: the partner is rejoined where it waits.
  Player2Progress q = p;
  q.current_room_name = "RM_0000.RDX";
  q.enter_room(2, RoomIdentity{0u, 4u, 0u}, spawn_at(1, 1, 1), kEntryDoor);
  EXPECT_EQ(q.travel, "rejoined");
  EXPECT_EQ(q.position.x, 300.0f);
}

TEST(PartnerDoor, FacingAndDestination) {
  {
    // Facing quarter 0x4000 (west) at a door whose attribute refuses it.
    DoorWorld w;
    w.add_entry(0, -10, -5, 0, 0x800);
    w.make(2, spawn_at(0, 0, 0, 0x4000));
    ASSERT_TRUE(w.world.order_partner_door(0));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(w.world.partner_door_step());
    EXPECT_TRUE(w.world.partner_in_player_room());
  }
  {
    // A door the resolver cannot place the partner behind.
    DoorWorld w;
    w.destination.reset();
    w.add_entry(0, -5, -10);
    PartnerActor& a = w.make(2, spawn_at(0, 0, 0));
    ASSERT_TRUE(w.world.order_partner_door(0));
    EXPECT_FALSE(w.world.partner_door_step());
    EXPECT_EQ(a.progress->decision, "door-unavailable");
    EXPECT_EQ(a.door_order, 0);
  }
}

TEST(PartnerPlace, PutsItAtThePointOnItsFloor) {
  DoorWorld w;
  PartnerActor& a = w.make(2, spawn_at(0, 0, 0));
  EXPECT_TRUE(w.world.place_partner(spawn_at(12, 16, -3, 0x2000)));
  EXPECT_EQ(a.entity.position.x, 12.0f);
  EXPECT_EQ(a.floor, 1);
  EXPECT_EQ(a.probe.y, 28.5f);
  EXPECT_EQ(a.progress->position.x, 12.0f);
  a.progress->life = kPartnerDowned;
  EXPECT_FALSE(w.world.place_partner(spawn_at(0, 0, 0)));
}

TEST(PartnerStairs, StartsAtTheFootAndClimbs) {
  DoorWorld w;
  w.add_entry(1, -5, -8);  // the stair foot 0.75 ahead
  PartnerActor& a = w.make(2, spawn_at(0, 0, 0));
  fixtures::ScopedEnv trace("ORVEK_AI_TRACE", "1");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(w.world.begin_partner_env_action());
  EXPECT_EQ(a.env.active, 1);
  EXPECT_EQ(a.env.mode, 14);
  w.world.partner_env_action_step();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("P2BEGIN etc=0 type=1 afloor=0 floor=0 inside=1 probe=0.0,-0.8 yaw=0 status=40000000"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("P2STAIRS running=1 mode2=14"), std::string::npos) << err;
  // It runs to its end, nothing else stepping the partner meanwhile.
  for (int i = 0; i < 400 && a.env.active; ++i) w.world.partner_action_step({}, true);
  EXPECT_EQ(a.env.active, 0);
  EXPECT_EQ(a.mode0, 1);
}

TEST(PartnerStairs, ALadderNeedsThePointAheadWellInside) {
  // 4.5 ahead lies inside either box; 6 ahead lies 1 inside only the first.
  for (const float x0 : {-5.0f, -0.5f}) {
    DoorWorld w;
    w.add_entry(2, x0, -12);
    w.make(2, spawn_at(0, 0, 0));
    EXPECT_EQ(w.world.begin_partner_env_action(), x0 == -5.0f) << x0;
  }
}

// The stair search's sweeps, the decision and an enemy's choice of target
// as the AI trace prints them.
TEST(PartnerTrace, StairSearchDecisionAndEnemyTarget) {
  DoorWorld w;
  w.add_entry(1, 20, -20);  // stairs from (20, -20) to (30, -10)
  w.bare.pose = spawn_at(0, 16, 40);  // player 1 upstairs
  w.make(2, spawn_at(0, 0, 0));
  WorldEntity& e = w.add_enemy(3, 0, 0, 60);
  w.world.enemy_table.cur = 3;
  fixtures::ScopedEnv trace("ORVEK_AI_TRACE", "1");
  testing::internal::CaptureStderr();
  w.world.partner_ai();
  w.world.choose_enemy_target(&e.enemy_work);
  const std::string err = testing::internal::GetCapturedStderr();
  // The inner points 1 inside the middle of each edge: (21, -15), (29, -15), (25, -19), (25, -11).
  for (const char* line : {"P2STAIR etc=0 edge=0 d=25.8 clear=1/1", "P2STAIR etc=0 edge=1 d=32.6 clear=1/1",
                           "P2STAIR etc=0 edge=2 d=31.4 clear=1/1", "P2STAIR etc=0 edge=3 d=27.3 clear=1/1",
                           "P2AI mode=# fire=# yaw=# action=approach-stairs turn=# aim=0 attack=0 next=0",
                           "ENEMYTARGET id=1 mode=#/#/#/# type=# target=0 d1=20.0 d2=60.0 p2=0.0,0.0,0.0 floor=0 "
                           "flg=~ stflg=~ hp=#"})
    EXPECT_TRUE(partner_test::has_line(err, line)) << line << "\n" << err;
}

}  // namespace
