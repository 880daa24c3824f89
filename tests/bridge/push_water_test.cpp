// The push blocks' hand-over, the player's push step and the water boxes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/player_asset.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_players.h"
#include "player/player_push.h"

namespace {

using orvek::CollisionWall;
using orvek::CompactWall;
using orvek::NJS_VECTOR;

// A water box of the given place and size.
template <typename Wall>
Wall water_box(float x, float y, float z, float w, float h, float d) {
  Wall r;
  // The water queries need both this flag and tag 1 below: TheBoxHoldsItsBounds clears the flag on
  // one box and gives another tag 2, and neither counts as water any more.
  r.flags = 1;
  r.shape = 3;
  r.x = x;
  r.y = y;
  r.z = z;
  r.width = w;
  r.height = h;
  r.depth = d;
  r.tags[0] = 1;
  return r;
}

// A push module double: blocks at the positions the world hands over, each
// with a water area of 10 x 10 above it, and a push that moves the player.
class BlockDouble : public orvek::PlayerPush {
 public:
  std::vector<std::uint32_t> objects;
  // Runs parallel to objects. A test must size it before the sync, because set_block_position
  // writes positions[i] without growing the vector.
  std::vector<NJS_VECTOR> positions;
  std::vector<CollisionWall> room_walls;
  std::uint32_t mode = 0;
  // player_push_step reads this through has_push_work; while it is false the test expects step not
  // to be called at all.
  bool pushing = false;
  int steps = 0;

  std::size_t block_count() const override { return objects.size(); }
  std::uint32_t block_object(std::size_t i) const override { return objects[i]; }
  void set_block_position(std::size_t i, const NJS_VECTOR& p) override { positions[i] = p; }
  // The walls are copied because a span owns nothing, and the test looks at them after the sync
  // has returned.
  void set_room_walls(std::span<const CollisionWall> walls) override { room_walls.assign(walls.begin(), walls.end()); }
  void set_mode(std::uint32_t m) override { mode = m; }
  // Built from the positions on each call and never cached, so a change to positions shows in the
  // next query. A block at y 0 gets an area whose top is 0 + 5 = 5.
  std::vector<CompactWall> push_areas() const override {
    std::vector<CompactWall> areas;
    for (const NJS_VECTOR& p : positions) areas.push_back(water_box<CompactWall>(p.x, p.y, p.z, 10, 5, 10));
    return areas;
  }
  bool has_push_work() const override { return pushing; }
  // Only the position and the counter change here. The other reference arguments are unnamed and
  // stay untouched, so the cleared push_state that the test sees is the world's doing.
  void step(std::uint8_t, const orvek::WallCheckContext&, std::uint32_t&, NJS_VECTOR& position, std::uint64_t&,
            std::int64_t&) override {
    ++steps;
    position.x += 2;
  }
};

// Three boxes stand side by side and only the first is water. Its bounds are inclusive: y 4 is
// still wet, 4.001 is dry, and the corners (0, 0, 0) and (10, 4, 10) both count.
TEST(WaterBoxes, TheBoxHoldsItsBounds) {
  fixtures::BareWorld b;
  b.world.sound_floors = {water_box<CollisionWall>(0, 0, 0, 10, 4, 10)};
  // Spans x 20 to 30, so the probe at x 25 lies inside it and is dry because of the tag alone; the
  // box at 40 does the same for the flag with the probe at 45.
  CollisionWall dry = water_box<CollisionWall>(20, 0, 0, 10, 4, 10);
  dry.tags[0] = 2;
  CollisionWall off = water_box<CollisionWall>(40, 0, 0, 10, 4, 10);
  off.flags = 0;
  b.world.sound_floors.push_back(dry);
  b.world.sound_floors.push_back(off);
  struct Case {
    NJS_VECTOR p;
    bool wet;
  };
  const Case cases[] = {{{5, 2, 5}, true},    {{5, 4, 5}, true},     {{0, 0, 0}, true},  {{10, 4, 10}, true},
                        {{5, 4.001f, 5}, false}, {{-0.01f, 2, 5}, false}, {{25, 2, 5}, false}, {{45, 2, 5}, false}};
  for (const Case& c : cases) {
    // Neither value can be -1 after a hit, so the checks below prove that both outputs were
    // written.
    float top = -1, height = -1;
    EXPECT_EQ(b.world.check_water(c.p, top), c.wet) << c.p.x << " " << c.p.y;
    EXPECT_EQ(b.world.water_box_at(c.p, top, height), c.wet);
    if (c.wet) {
      EXPECT_EQ(top, 4);
      EXPECT_EQ(height, 4);
    }
  }
}

TEST(WaterBoxes, APushedBlocksAreaIsFoundAtOnce) {
  fixtures::BareWorld b;
  auto blocks = std::make_unique<BlockDouble>();
  // The reference stays good after the unique_ptr is moved into the world, since the move hands
  // over ownership and leaves the object where it is.
  BlockDouble& module = *blocks;
  module.objects = {6};
  module.positions.resize(1);
  b.world.push_blocks = std::move(blocks);
  b.world.entity(orvek::kEntityObject, 6).position = {100, 0, 100};
  b.world.sync_push_block_walls();
  float top = 0;
  EXPECT_TRUE(b.world.check_water({105, 5, 105}, top));
  // The block moves; no refresh in between.
  b.world.entity(orvek::kEntityObject, 6).position = {200, 0, 100};
  // The module's position is set by hand because no sync runs. The hit at x 205 therefore needs
  // fresh areas from the module; walls kept from the earlier sync would still lie at x 100.
  module.positions[0] = {200, 0, 100};
  EXPECT_TRUE(b.world.check_water({205, 5, 105}, top));
  EXPECT_FALSE(b.world.check_water({105, 5, 105}, top));
  // A miss leaves the output as the last hit set it.
  EXPECT_EQ(top, 5);
}

TEST(PushBlocks, TheSyncHandsOverModeWallsAndPositions) {
  fixtures::BareWorld b;
  auto blocks = std::make_unique<BlockDouble>();
  BlockDouble& module = *blocks;
  module.objects = {3, 8};
  module.positions.resize(2);
  b.world.push_blocks = std::move(blocks);
  b.world.sp_flags = 0x5;
  b.world.entity(orvek::kEntityObject, 3).position = {1, 2, 3};
  b.world.room_walls.resize(2);
  b.world.wall_list.resize(1);
  b.world.sync_push_block_walls();
  EXPECT_EQ(module.mode, 5u);
  // Two room walls and one entry of wall_list are handed over as a single run of three.
  EXPECT_EQ(module.room_walls.size(), 3u);
  EXPECT_EQ(module.positions[0].z, 3);
  EXPECT_EQ(module.positions[1].x, 0);  // object 8 does not exist
  // The areas became the world's extra walls.
  ASSERT_EQ(b.world.extra_walls.size(), 2u);
  EXPECT_EQ(b.world.extra_walls[0].x, 1);
}

TEST(PushBlocks, ThePlayersPushStep) {
  // The world keeps only a pointer to the asset; being static, it outlives the world.
  static const orvek::PlayerAsset asset(fixtures::sample_player_record(0), false);
  fixtures::BareWorld b;
  b.world.player_asset = &asset;
  EXPECT_FALSE(b.world.player_push_step(1));  // no module
  auto blocks = std::make_unique<BlockDouble>();
  BlockDouble& module = *blocks;
  b.world.push_blocks = std::move(blocks);
  EXPECT_FALSE(b.world.player_push_step(1));  // no push running
  EXPECT_EQ(module.steps, 0);
  module.pushing = true;
  // Any value but 0 would do: it makes the reset to 0 visible after the step.
  b.world.push_state = 7;
  EXPECT_TRUE(b.world.player_push_step(1));
  EXPECT_EQ(module.steps, 1);
  EXPECT_EQ(b.world.push_state, 0u);
  EXPECT_EQ(b.world.push_moved, 1);
  EXPECT_EQ(b.world.push_active, 1);
}

// The floor is a signed byte and must widen with its sign, so -128 stays -128. Flags, shape and
// tags are unsigned and must not: tag 0xFF becomes 255, not -1.
TEST(CompactWalls, WideningKeepsTheFloorsSign) {
  struct Case {
    std::uint8_t flags, shape, direction;
    std::int8_t floor;
    std::uint8_t tag;
    std::int32_t want_floor;
  };
  const Case cases[] = {{0xFF, 0x80, 3, -1, 0xFF, -1}, {1, 3, 0, 127, 1, 127}, {0x81, 7, 2, -128, 0x80, -128},
                        {0, 0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    CompactWall w;
    w.flags = c.flags;
    w.shape = c.shape;
    w.direction = c.direction;
    w.floor = c.floor;
    w.attribute = 0x80000001u;
    w.x = -1.5f;
    w.depth = 7;
    w.tags = {c.tag, 2, 3, 0xFE};
    const CollisionWall wide = w.to_wall();
    EXPECT_EQ(wide.flags, c.flags);
    EXPECT_EQ(wide.shape, c.shape);
    EXPECT_EQ(wide.direction, c.direction);
    EXPECT_EQ(wide.floor, c.want_floor);
    EXPECT_EQ(wide.attribute, 0x80000001u);
    EXPECT_EQ(wide.x, -1.5f);
    EXPECT_EQ(wide.depth, 7);
    EXPECT_EQ(wide.tags[0], c.tag);
    EXPECT_EQ(wide.tags[3], 0xFEu);
  }
}

}  // namespace
