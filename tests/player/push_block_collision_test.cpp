// The push blocks' wall tests on hand-made walls: a level the block passes
// through, the block's own walls, two circles met in order, and a wall of
// height 0 standing at the default height. (push_ref.py judges random
// cases against an implementation of its own.)
#include <gtest/gtest.h>

#include <vector>

#include "player/push_block_collision.h"

namespace {

using namespace orvek;

CompactWall box(float x, float z, float width, float depth, float height = 10.0f) {
  CompactWall w;
  w.flags = 0x81;
  w.shape = 0;
  w.x = x;
  w.z = z;
  w.width = width;
  w.depth = depth;
  w.height = height;
  return w;
}

CompactWall circle(float x, float z, float r) {
  CompactWall w = box(x, z, r, 0.0f);
  w.shape = 2;
  return w;
}

PushBlock block_at(float x, float z) {
  PushBlock b;
  b.flags = kBlockActive;
  b.x = x;
  b.z = z;
  b.half_width = 2.0f;
  b.half_depth = 2.0f;
  b.height = 5.0f;
  b.object = 7;
  return b;
}

TEST(PushBlockCollision, LevelsOwnWallsAndDefaultHeight) {
  float levels[32] = {};
  struct Case {
    const char* name;
    CompactWall wall;
    PushBlock block;
    bool hit, pushed;
  };
  CompactWall other_level = box(1, -5, 4, 10);
  other_level.attribute = 0x1;
  other_level.floor = 1;
  CompactWall own = box(1, -5, 4, 10);
  own.attribute = 0x10000;
  own.tags[3] = 7;
  CompactWall someone_elses = own;
  someone_elses.tags[3] = 8;
  PushBlock skips_own = block_at(0, 0);
  skips_own.flags |= kBlockSkipsOwnWalls;
  CompactWall flat = box(1, -5, 4, 10, 0.0f);
  flat.y = -20.0f;  // reaches the block's 0..5 only through the default height 25
  const Case cases[] = {
      {"a wall of another level is passed (the hit test still sees it)", other_level, block_at(0, 0), true, false},
      {"the same level stops it", box(1, -5, 4, 10), block_at(0, 0), true, true},
      {"its own wall is skipped", own, skips_own, false, false},
      {"another block's wall is not", someone_elses, skips_own, true, true},
      {"height 0 stands at the default height", flat, block_at(0, 0), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CompactWall> walls = {c.wall};
    PushWallSet set{walls, {}, 25.0f, levels};
    PushBlock b = c.block;
    EXPECT_EQ(push_wall_hit(set, b.x, b.y, b.z, b.flags, b.half_width, b.half_depth, b.height, 7) == 0, c.hit);
    EXPECT_EQ(push_block_resolve(b, set), c.pushed);
    EXPECT_EQ((b.state & kBlockPushedBack) != 0, c.pushed);
    if (c.pushed) {
      EXPECT_EQ(b.x, -1.0f);  // moved to the wall's near side (x 1 - half width 2)
    }
  }
  // With height 10 the flat wall at -20 stops 10 short of the block.
  std::vector<CompactWall> low = {box(1, -5, 4, 10, 10.0f)};
  low[0].y = -20.0f;
  PushBlock b = block_at(0, 0);
  EXPECT_FALSE(push_block_resolve(b, {low, {}, 25.0f, levels}));
}

TEST(PushBlockCollision, TwoCirclesInOrderAndTouchMarks) {
  float levels[32] = {};
  // The first circle pushes the block right, into the second, which pushes
  // it back left; in the other order the second is not yet touched when its
  // turn comes.
  const CompactWall left = circle(-2.5f, 0.0f, 1.0f), right = circle(3.25f, 0.0f, 1.0f);
  struct Order {
    std::vector<CompactWall> walls;
    float x;
  };
  for (Order o : {Order{{left, right}, 0.25f}, Order{{right, left}, 0.5f}}) {
    PushBlock b = block_at(0, 0);
    ASSERT_TRUE(push_block_resolve(b, {o.walls, {}, 25.0f, levels}));
    EXPECT_FLOAT_EQ(b.x, o.x);
    EXPECT_EQ(b.z, 0.0f);
  }

  // A block that marks what it touches marks a box wall once.
  std::vector<CompactWall> boxes = {box(1, -5, 4, 10)};
  PushBlock m = block_at(0, 0);
  m.state = kBlockMarksWalls;
  push_block_resolve(m, {boxes, {}, 25.0f, levels});
  EXPECT_EQ(boxes[0].attribute, 0x20000u);
  // Untouched, a snapping block settles on its level's height.
  levels[3] = 4.0f;
  PushBlock s = block_at(50, 50);
  s.flags |= kBlockSnapsToLevel;
  s.level = 1;
  EXPECT_FALSE(push_block_resolve(s, {boxes, {}, 25.0f, levels}));
  EXPECT_EQ(s.y, 4.0f);
}

}  // namespace
