// The room's query set: both lists searched for ground in order, the selection
// of the winner and its life across rebuilds.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/expect.h"
#include "world/wall_set.h"
#include "world_test_support.h"

namespace {

using namespace orvek;
using world_test::wall;

// Ground can be asked for before the first rebuild: two empty lists give the same -1000 as a point
// with nothing under it.
TEST(CollisionWallSet, StartsEmpty) {
  CollisionWallSet set;
  EXPECT_TRUE(set.room_walls.empty());
  EXPECT_TRUE(set.other_walls.empty());
  EXPECT_FALSE(set.selected_wall());
  EXPECT_EQ(set.ground_position({0, 0, 0}), -1000.0f);
}

TEST(CollisionWallSet, GroundOverBothListsRecordsTheWinner) {
  // The top lies at -5 + 5 = 0. The wall in list 1 has the same shape and place, so only the
  // attribute shows which of the two won.
  CollisionWall room_floor = wall(kWallBox, 0, -5, 0, 100, 5, 100);
  room_floor.attribute = 0x77;
  CollisionWall same_height = wall(kWallBox, 0, -5, 0, 100, 5, 100);
  same_height.attribute = 0x88;
  const CollisionWall higher = wall(kWallBox, 40, 0, 40, 10, 3, 10);
  CollisionWallSet set;
  // The box wall has no surface but still takes position 0, so the floor behind it must be
  // reported as index 1: indices count the whole list, not just the walls that can be stood on.
  set.rebuild(std::vector{wall(kWallBoxWall, 0, 0, 0, 100, 50, 100), room_floor}, 64,
              std::vector{same_height, higher});
  struct Case {
    NJS_VECTOR p;
    float ground;
    std::uint32_t list;
    std::uint64_t index;
    std::uint32_t attribute;
  };
  const Case cases[] = {
      {{10, 20, 10}, 0, 0, 1, 0x77},  // a tie with list 1: list 0 keeps the win
      {{45, 20, 45}, 3, 1, 1, 0},     // list 1 wins when strictly nearer
  };
  for (const Case& c : cases) {
    EXPECT_EQ(set.ground_position(c.p), c.ground);
    const auto selected = set.selected_wall();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->list, c.list);
    EXPECT_EQ(selected->index, c.index);
    EXPECT_EQ(selected->wall.attribute, c.attribute);
  }
  // Nothing below: -1000.0 and no selection.
  EXPECT_EQ(set.ground_position({500, 20, 500}), -1000.0f);
  // The query before this one selected a wall of list 1, so a miss must clear the old selection
  // and not merely leave it alone.
  EXPECT_FALSE(set.selection.valid);
  EXPECT_FALSE(set.selected_wall());
}

TEST(CollisionWallSet, RebuildReusesStorageAndKeepsAnInRangeSelection) {
  const std::vector<CollisionWall> three = {wall(kWallBox, 0, 0, 0, 10, 1, 10), wall(kWallBox, 20, 0, 0, 10, 1, 10),
                                            wall(kWallBox, 40, 0, 0, 10, 2, 10)};
  CollisionWallSet set;
  set.rebuild(three, 64, three);
  // An equal address after a rebuild shows that the buffer was reused and not allocated again.
  const CompactWall* room_storage = set.room_walls.data();
  const CompactWall* other_storage = set.other_walls.data();
  // Both lists hold the same walls, so this tie selects index 2 of list 0.
  EXPECT_EQ(set.ground_position({45, 5, 5}), 2.0f);
  ASSERT_TRUE(set.selected_wall());
  EXPECT_EQ(set.selected_wall()->index, 2u);

  // Same lists, other contents: the selection now names whatever lies at index 2.
  std::vector<CollisionWall> changed = three;
  // The selection is a list and a position, not a copy of the wall: after the rebuild it reads the
  // new attribute 5 without another ground query.
  changed[2].attribute = 5;
  set.rebuild(changed, 32, {});
  EXPECT_EQ(set.room_walls.data(), room_storage);
  EXPECT_EQ(set.default_height, 32.0f);
  ASSERT_TRUE(set.selected_wall());
  EXPECT_EQ(set.selected_wall()->wall.attribute, 5u);

  // A list that shrinks below the selection clears it.
  set.rebuild(std::span(three).first(2), 32, three);
  EXPECT_EQ(set.room_walls.data(), room_storage);
  // With two walls left, index 2 is out of range.
  EXPECT_FALSE(set.selection.valid);
  EXPECT_FALSE(set.selected_wall());
  (void)other_storage;

  // A list-1 selection only depends on list 1.
  EXPECT_EQ(set.ground_position({45, 5, 5}), 2.0f);
  // The shortened room list ends at x = 30, so at x = 45 only list 1 has a surface.
  EXPECT_EQ(set.selection.list, 1u);
  set.rebuild({}, 32, three);
  EXPECT_TRUE(set.selected_wall());
  set.rebuild(three, 32, std::span(three).first(1));
  EXPECT_FALSE(set.selected_wall());
}

// The owner empties the list directly, without a rebuild that could clear the selection, so the
// range must be checked again when the selected wall is read.
TEST(CollisionWallSet, ASelectionBeyondAListShrunkByItsOwnerNamesNothing) {
  CollisionWallSet set;
  const std::vector<CollisionWall> walls = {wall(kWallBox, 0, 0, 0, 10, 1, 10)};
  set.rebuild(walls, 64, {});
  set.ground_position({5, 5, 5});
  set.room_walls.clear();
  EXPECT_FALSE(set.selected_wall());
}

// The second point is outside the box of list 0, and the ramp of list 1 then throws. Recording the
// result of each list as it is searched would already have lost the earlier selection, so it may
// change only after both searches succeed.
TEST(CollisionWallSet, AThrowingGroundQueryLeavesTheSetUnchanged) {
  CollisionWallSet set;
  set.rebuild(std::vector{wall(kWallBox, 0, 0, 0, 10, 1, 10)}, 64,
              std::vector{wall(kWallRamp, 20, 0, 0, 10, 1, 10, 9)});
  set.ground_position({5, 5, 5});
  EXPECT_EQ(fixtures::error_of([&] { set.ground_position({25, 0.5f, 5}); }), "ATR ramp direction outside 0..3");
  ASSERT_TRUE(set.selected_wall());
  EXPECT_EQ(set.selected_wall()->list, 0u);
}

}  // namespace
