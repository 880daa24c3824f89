// The sample disc's environment room through the World built from its
// bytes: the room's push blocks become the push module with their walls and
// climb areas, and its water surface builds the wave grid from its chunk
// model, scrolls its strip chunk and is drawn with the grid's heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "events/event_flags.h"
#include "events/event_vm.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_stairs_room.h"
#include "menus/item_work.h"
#include "menus/message_window.h"
#include "player/player_push.h"
#include "player/water_wave.h"
#include "room_world.h"
#include "world_room_support.h"

namespace {

using namespace orvek;

class SampleEnvRoom : public testing::Test {
 protected:
  void SetUp() override {
    room_ = fixtures::export_sample().rooms.at(fixtures::kSampleStairsRoom);
    world_ = world_test::build_world(host_, room_, {}, "RM_0110");
    vm_ = std::make_unique<EventVm>(room_, &game_, &window_);
    world_->event_vm = vm_.get();
    world_->player_asset = &world_test::sample_player_asset();
    world_->sp_flags = 0xFFFFFFFFu;
  }

  fixtures::Bytes room_;
  world_test::Host host_;
  ItemWork game_;
  MessageWindow window_;
  std::unique_ptr<World> world_;
  std::unique_ptr<EventVm> vm_;
};

TEST_F(SampleEnvRoom, BlocksBuildTheirWallsAndAreas) {
  World& w = *world_;
  w.sync_push_blocks();
  ASSERT_NE(w.push_blocks, nullptr);
  ASSERT_EQ(w.push_blocks->block_count(), 2u);
  EXPECT_EQ(w.push_blocks->block_object(0), fixtures::kSampleClimbBlockObject);
  EXPECT_EQ(w.push_blocks->block_object(1), fixtures::kSamplePushBlockObject);
  w.sync_push_block_walls();
  w.push_blocks->update_blocks(0, -1, 0);
  // The climbable block: its box and its top wall, two climb areas, one push
  // area; the plain block its box only.
  const std::vector<CollisionWall> walls = w.push_blocks->block_walls();
  ASSERT_EQ(walls.size(), 3u);
  EXPECT_EQ(walls[0].shape, 0u);
  EXPECT_EQ(walls[1].shape, 7u);
  EXPECT_EQ(walls[2].width, 5.0f);
  EXPECT_EQ(walls[2].depth, 12.0f);
  EXPECT_EQ(w.push_blocks->stair_areas().size(), 2u);
  EXPECT_EQ(w.push_blocks->push_areas().size(), 1u);
  // They come after the room's six walls.
  EXPECT_EQ(w.room_walls.size(), 6u);
}

TEST_F(SampleEnvRoom, WaterBuildsScrollsAndDrawsItsGrid) {
  World& w = *world_;
  w.control_water_waves();
  const WorldEntity* water = w.find_entity(kEntityObject, fixtures::kSampleWaterObject);
  ASSERT_NE(water, nullptr);
  ASSERT_TRUE(water->work);
  const auto& work = *std::static_pointer_cast<const WaterWaveWork>(water->work);
  ASSERT_EQ(work.mode, 1);
  EXPECT_EQ(work.disabled, 0);
  EXPECT_EQ(work.vertex_count, 25);
  EXPECT_EQ(work.uv_scroll, 1);  // its strip chunk is the first one, of type 66
  // 16 across: the grid is trunc(16) + 2 cells each way.
  const WaveGrid& grid = eff108_table();
  EXPECT_EQ(grid.width, 18);
  EXPECT_EQ(grid.depth, 18);
  EXPECT_TRUE(vm_->flags.word0(kStFlg) & 0x40u);

  // A ripple under vertex 12 (x 8, z 8): the next frame, odd, lays the even
  // vertices' heights (then every height decays), and the drawn surface
  // rises there. The player pass counts the frames before the objects run.
  eff108_table().heights[8 * 18 + 8] = 3.0f;
  for (std::uint64_t frame : {1u, 2u}) {
    w.frame_count = frame;
    w.control_water_waves();
  }
  EXPECT_EQ(work.u_offset, 512);
  EXPECT_EQ(work.positions[12].y, 3.0f);
  EXPECT_FLOAT_EQ(eff108_table().heights[8 * 18 + 8], 2.6f);
  const RoomActor* actor = nullptr;
  for (const RoomActor& a : w.room_actors)
    if (a.kind == kEntityObject && a.index == fixtures::kSampleWaterObject) actor = &a;
  ASSERT_NE(actor, nullptr);
  Scene scene;
  ASSERT_TRUE(w.actor_scene(*actor, w.entity(kEntityObject, fixtures::kSampleWaterObject), scene));
  ASSERT_FALSE(scene.triangles.empty());
  float top = -1.0f;
  for (const SceneTriangle& t : scene.triangles)
    for (const SceneVertex& v : t.v) top = std::max(top, v.y);
  EXPECT_FLOAT_EQ(top, work.positions[12].y);
}

}  // namespace
