// The sample disc's room with the item-box area: examining there swings the
// room object behind the area open, through the World built from the room.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "assets/room_decode.h"
#include "events/event_vm.h"
#include "events/swinging_objects.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_terminal_room.h"
#include "menus/item_work.h"
#include "menus/message_window.h"
#include "world_room_support.h"

namespace {

using namespace orvek;

TEST(SampleSwingingObject, ExaminingTheItemBoxAreaSwingsTheObjectBehindIt) {
  const fixtures::Bytes room = fixtures::export_sample().rooms.at(fixtures::kSampleTerminalRoom);
  const SceneSpawn spawn = decode_room_scene(room).spawns.at(0);
  world_test::Host host;
  std::unique_ptr<World> world = world_test::build_world(host, room, {}, "RM_0021");

  // The lid: an active room object with a model, behind the area (which
  // spans 170 to 230 units before the spawn, at -z) in line with the spawn.
  const WorldEntity* lid = world->find_entity(kEntityObject, fixtures::kSampleSwingingObject);
  ASSERT_NE(lid, nullptr);
  EXPECT_EQ(lid->object_flags & 1u, 1u);
  EXPECT_EQ(lid->no_model, 0u);
  EXPECT_EQ(lid->position.x, spawn.x);
  EXPECT_LT(lid->position.z, spawn.z - 230.0f);
  bool has_actor = false;
  for (const RoomActor& actor : world->room_actors)
    has_actor |= actor.kind == kEntityObject && actor.index == fixtures::kSampleSwingingObject;
  EXPECT_TRUE(has_actor);

  // The room's interpreter examines the area with the World's object half.
  ItemWork game;
  MessageWindow window;
  EventVm vm(room, &game, &window);
  vm.examine_object = [&](std::uint32_t n) { return gkCheckExmAtariObj(*world, n); };
  std::vector<std::uint32_t> actions;
  vm.player_action = [&](std::uint32_t code) { actions.push_back(code); };
  ASSERT_TRUE(vm.gkCheckExmAtari_point({spawn.x, 0.0f, spawn.z - 200.0f}, 0, 0));
  EXPECT_EQ(actions, std::vector<std::uint32_t>{1});
  EXPECT_EQ(room_object_type(*lid), kSwingingObjectType);

  // The World swings it open and signals the end.
  world->sp_flags |= 4;
  std::uint32_t& cb = vm.flags.word0(10);
  std::uint32_t& b14 = vm.flags.word0(14);
  int ticks = 0;
  bool signalled = false;
  while (!world->type100_programs.empty() && ticks < 100) {
    world->run_type100_objects(cb, b14, nullptr);
    ++ticks;
    if (ticks == 41) {
      EXPECT_EQ(lid->state_word, -14536);
    }
    signalled |= (cb & 0x40000u) != 0;
  }
  EXPECT_EQ(ticks, 43);
  EXPECT_TRUE(signalled);
  EXPECT_EQ(lid->state_word, 0);
  EXPECT_EQ(room_object_type(*lid), 0);
}

}  // namespace
