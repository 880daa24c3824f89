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

}  // namespace
