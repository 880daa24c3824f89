// The sample disc's sub-player room on the real World: its enemy list set
// up and run through enemy passes, with the gaps and the state dump's enemy
// records it leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bridge/bridge_support.h"
#include "bridge/enemy_dump.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "fixtures/disc.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_subplayer_room.h"

namespace {

using bridge_test::Host;

std::unique_ptr<orvek::World> subplayer_room(Host& host, std::int32_t sp_flags) {
  const std::vector<fixtures::Bytes> rooms = fixtures::sample_rooms();
  auto world = bridge_test::make_world(host);
  world->room_bytes = rooms.at(fixtures::kSampleSubplayerRoom);
  std::uint32_t header;
  std::memcpy(&header, world->room_bytes.data() + 16, sizeof header);
  world->room_header_offset = header;
  world->sp_flags = sp_flags;
  world->setup_room_enemies();
  return world;
}

TEST(SubplayerRoom, RunsItsSubplayersAndReportsTheMissingFamilies) {
  Host host;
  auto world = subplayer_room(host, 0x2);
  for (int tick = 0; tick < 3; ++tick) world->enemy_pass();
  EXPECT_TRUE(bridge_test::modules_unbound());
  for (const char* text : {"init_subpl:recursive-table-alias-32", "init_subpl:null-table-alias",
                           "EN53 ChangeAmbient(mbp[].child.model.plist)", "enemy-dispatch:out-of-range"})
    EXPECT_TRUE(world->diagnostics.contains(text)) << text;

  const ORVEK_ENEMY_WORK& walker = world->find_entity(orvek::kEntityCharacter, 2)->enemy_work;
  ASSERT_EQ(walker.id, 45);
  EXPECT_EQ(walker.mtn_add, 0x8000);
  EXPECT_EQ(walker.mode0, 1);
  EXPECT_EQ(walker.mode3, 3);

  const std::string enemies = orvek::enemies_json(*world);
  const std::size_t at = enemies.find("{\"index\":2,\"identity\":45,");
  ASSERT_NE(at, std::string::npos) << enemies;
  const std::string record = enemies.substr(at, enemies.find("}}", at) - at);
  EXPECT_NE(record.find("\"type\":2,\"work\":{\"flg\":33025,\"stflg\":0,\"mdflg\":" + std::to_string(walker.mdflg) +
                        ",\"mode\":[1,0,0,3],\"mtn_no\":0,\"frm_no\":0,\"mtn_add\":32768,"),
            std::string::npos)
      << record;
  EXPECT_EQ(enemies.front(), '[');
  EXPECT_EQ(enemies.back(), ']');
  // The id-6 work is a family-06 creature: its children are the family's
  // leader and its fourteen broken parts.
  const std::string children = orvek::enemy_children_json(*world);
  auto occurrences = [&children](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = children.find(what); at != std::string::npos; at = children.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(occurrences("\"id\":6,"), 1u) << children;
  EXPECT_EQ(occurrences("\"id\":31,"), 14u) << children;
  bridge_test::unbind_all();
}

TEST(SubplayerRoom, WithoutTheRunBitNothingIsDispatched) {
  Host host;
  auto world = subplayer_room(host, 0x0);
  world->enemy_pass();
  EXPECT_FALSE(world->diagnostics.contains("gkEne06"));
  EXPECT_EQ(world->find_entity(orvek::kEntityCharacter, 2)->enemy_work.mode0, 0);
  bridge_test::unbind_all();
}

// The room start takes the interpreter's sp_flg word as it stands before the
// room's scripts run and runs one enemy pass with it; the room's own script
// then sets bit 1, which the host hands the world on every free-play tick.
TEST(SubplayerRoom, TheRoomStartRunsOnePassWithTheInterpretersWord) {
  for (const std::uint32_t word : {0x0u, 0x2u}) {
    Host host;
    auto world = subplayer_room(host, -1);
    orvek::ItemWork game;
    orvek::MessageWindow window;
    orvek::EventVm vm(fixtures::textured_room(fixtures::kSampleSubplayerRoom, {}), &game, &window);
    vm.flags.word0(orvek::kSpFlg) = word;
    world->bind_event_vm(&vm);
    vm.run_room_start();
    EXPECT_EQ(world->sp_flags, static_cast<std::int32_t>(word));
    EXPECT_EQ(world->find_entity(orvek::kEntityCharacter, 2)->enemy_work.mode0, word ? 1 : 0) << word;
    EXPECT_EQ(vm.flags.word0(orvek::kSpFlg) & 0x2u, 0x2u) << word;
    bridge_test::unbind_all();
  }
}

}  // namespace
