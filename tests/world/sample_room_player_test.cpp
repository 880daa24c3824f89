// The player in every sample room, in the World built from the room: the
// spawned player snaps to the height of its floor level, every cut can be
// selected with its fog, and the cut tracking starts on every cut.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "fixtures/export_sample.h"
#include "fixtures/expect.h"
#include "fixtures/room_file.h"
#include "fixtures/sample_room_player.h"
#include "menus/item_work.h"
#include "menus/message_window.h"
#include "events/event_vm.h"
#include "world/camera_cuts.h"
#include "world/world.h"

namespace {

using namespace orvek;

// The room's floor height table as the file stores it: 32 floats at header
// offset 288.
std::array<float, 32> stored_floor_heights(const Bytes& room) {
  const std::size_t at = fixtures::RoomFileBuilder().room_header_offset() + 288;
  std::array<float, 32> table{};
  std::memcpy(table.data(), room.data() + at, sizeof table);
  return table;
}

// The level of height y by the rule, written out on its own: the last entry
// of 0 to 30 whose height y reached, where 0.0 counts only for level 0.
std::int32_t level_of(const std::array<float, 32>& table, float y) {
  std::int32_t level = 0;
  for (std::int32_t k = 0; k <= 30; ++k)
    if ((table[k] != 0.0f || k == 2) && y >= table[k]) level = k - 2;
  return level;
}

TEST(SampleRoomPlayer, SnapsToItsLevelAndEveryCutApplies) {
  constexpr std::uint32_t kRooms = 205;
  std::uint32_t cuts = 0;
  for (std::uint32_t index = 0; index < kRooms; ++index) {
    const std::string file = room_file_name(index);
    SCOPED_TRACE(file);
    const Bytes room = fixtures::textured_room(index, {});
    const Scene scene = decode_room_scene(room);
    ASSERT_FALSE(scene.spawns.empty());
    SceneSpawn pose = scene.spawns.front();
    pose.y += 0.25f;  // a spawn a little above its floor
    std::uint64_t motion = 0;
    std::int64_t clock = 0;
    std::unique_ptr<World> built;
    ASSERT_EQ(fixtures::error_of([&] {
                built = std::make_unique<World>(room, scene, &pose, &motion, &clock, nullptr, std::filesystem::path{},
                                                std::filesystem::path{}, file.substr(0, file.size() - 4), 0);
              }),
              "(no error)");
    World& world = *built;

    const std::array<float, 32> table = stored_floor_heights(room);
    const float before = pose.y;
    world.init_player_floor_height();
    EXPECT_EQ(pose.y, table[level_of(table, before) + 2]);

    for (std::uint32_t cut = 0; cut < scene.cameras.size(); ++cut) {
      SCOPED_TRACE("cut " + std::to_string(cut));
      ASSERT_EQ(fixtures::error_of([&] { world.set_camera_cut(cut, true); }), "(no error)");
      EXPECT_EQ(world.current_cut, cut);
      EXPECT_EQ(world.cut_set, 1);
      gkInitActiveCamera(world, scene, cut);
      EXPECT_EQ(world.camera_reference.initialised, 1);
      ++cuts;
    }
    EXPECT_THROW(world.set_camera_cut(std::uint32_t(scene.cameras.size()), true), std::out_of_range);
  }
  EXPECT_GE(cuts, kRooms);
}

TEST(SampleRoomPlayer, OneRoomsFloorAreaKeepsThePlayerOutOfTheMirror) {
  for (const std::uint32_t index : {fixtures::kSampleMirrorFloorRoom, fixtures::kSampleMirrorFloorRoom + 1}) {
    const std::string file = room_file_name(index);
    SCOPED_TRACE(file);
    const Bytes room = fixtures::textured_room(index, {});
    const Scene scene = decode_room_scene(room);
    ASSERT_FALSE(scene.spawns.empty());
    SceneSpawn pose = scene.spawns.front();
    std::uint64_t motion = 0;
    std::int64_t clock = 0;
    ItemWork game;
    MessageWindow window;
    EventVm vm(room, &game, &window);
    World world(room, scene, &pose, &motion, &clock, nullptr, {}, {}, file.substr(0, file.size() - 4), 0);
    world.bind_event_vm(&vm);
    world.sp_flags = 1;
    vm.flags.word0(kSpFlg) = 1;
    vm.flags.word0(kStFlg) |= 0x100;  // the room keeps the floor flag
    const bool mirror_room = index == fixtures::kSampleMirrorFloorRoom;
    struct Case {
      float dx;
      std::int32_t level;
      bool flag;
    };
    const Case cases[] = {{fixtures::kSampleMirrorFloorOffset, 0, mirror_room},
                          {fixtures::kSampleMirrorFloorOffset + 39.0f, 0, mirror_room},
                          {fixtures::kSampleMirrorFloorOffset, 1, false},
                          {fixtures::kSampleMirrorFloorOffset + 45.0f, 0, false},
                          {0.0f, 0, false}};
    for (const Case& c : cases) {
      pose.x = scene.spawns.front().x + c.dx;
      world.player_floor_flag = 1;
      world.update_player_floor(c.level);
      EXPECT_EQ(world.player_floor_flag, c.flag ? 1 : 0) << c.dx << " level " << c.level;
    }
  }
}

}  // namespace
