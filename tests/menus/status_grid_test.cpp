// The status screen's grid: cell units with two-cell items, the cursor's
// moves over bags of 8 and 10 cells, the tab row exits, the clamp to the
// shown cells, and the items' command menus.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "menus/status_grid.h"

namespace {

using namespace orvek;

// A bag of the current player: cell n holds ids[n - 1] (one each).
ItemWork grid_bag(std::vector<std::uint32_t> ids, bool side_pack) {
  ItemWork items;
  // A slot packs the item id in its upper 16 bits and the count in the lower: id 21 with one piece
  // is 0x00150001. The ids start at slot 1, so cell numbers here count from 1.
  for (std::size_t n = 0; n < ids.size(); ++n) items.current_bank()[n + 1] = ids[n] << 16 | 1u;
  items.side_pack = side_pack ? 1 : 0;
  return items;
}

constexpr std::uint32_t kNarrow = 21;  // a healing item, one cell
constexpr std::uint32_t kWide = 2;     // a two-cell weapon

TEST(StatusGrid, CellUnitsCountTwoCellItemsTwice) {
  const ItemWork narrow = grid_bag({kNarrow, kNarrow, kNarrow, kNarrow}, false);
  // A cell's unit is the last one it covers, the sum of the widths up to and including it: cell 1
  // is 1, the wide cell 2 is 1 + 2 = 3, cell 3 is 4 and the wide cell 4 is 6.
  const ItemWork wide = grid_bag({kNarrow, kWide, kNarrow, kWide, kNarrow}, false);
  const std::vector<std::int32_t> narrow_units{1, 1, 2, 3, 4, 5};
  const std::vector<std::int32_t> wide_units{1, 1, 3, 4, 6, 7, 8};
  // Runs from 0, which gives unit 1 like cell 1, to one cell past the last item, as an empty cell
  // still counts for one unit.
  for (std::int32_t n = 0; n <= 5; ++n) EXPECT_EQ(inventory_cell_unit(narrow, n), narrow_units[n]) << n;
  for (std::int32_t n = 0; n <= 6; ++n) EXPECT_EQ(inventory_cell_unit(wide, n), wide_units[n]) << n;
}

TEST(StatusGrid, CursorMovesAsTheTableSays) {
  // Cell 1 stands alone above the grid, so a bag of 8 needs nine items to be full, and a bag of 10
  // needs eleven.
  const ItemWork eight = grid_bag({kNarrow, kNarrow, kNarrow, kNarrow, kNarrow, kNarrow, kNarrow, kNarrow, kNarrow}, false);
  const ItemWork ten = grid_bag({kNarrow, kNarrow, kNarrow, kNarrow, kNarrow, kNarrow, kNarrow, kNarrow, kNarrow, kNarrow, kNarrow}, true);
  // Cell 2 fills units 2 and 3, a whole row, and pushes the rest on by one unit. Cell 8 therefore
  // ends at unit 9, the last one shown, and cell 9 lies outside the grid.
  const ItemWork wide_first = grid_bag({kNarrow, kWide, kNarrow, kNarrow, kNarrow, kNarrow, kNarrow, kNarrow, kNarrow}, false);
  // Below cell 1, even units form the left column and odd units the right, and a row is two units.
  // Down from the wide cell 2 goes from unit 3 to unit 5, which is cell 4; up from cell 3 or 4
  // lands on cell 2 either way.
  const struct {
    const char* name;
    const ItemWork& bag;
    std::int32_t from;
    MenuInput key;
    bool combining;
    std::int32_t to;
    bool tab_row;
  } cases[] = {
      {"up from cell 2 to cell 1", eight, 2, MenuInput::Up, false, 1, false},
      {"up from cell 1 to the tab row", eight, 1, MenuInput::Up, false, 1, true},
      {"up from cell 1 while combining stays", eight, 1, MenuInput::Up, true, 1, false},
      {"left from cell 1 to the tab row", eight, 1, MenuInput::Left, false, 1, true},
      {"left from cell 1 while combining stays", eight, 1, MenuInput::Left, true, 1, false},
      {"left from cell 2 stays", eight, 2, MenuInput::Left, false, 2, false},
      {"left from cell 3", eight, 3, MenuInput::Left, false, 2, false},
      {"up a row", eight, 5, MenuInput::Up, false, 3, false},
      {"down a row", eight, 2, MenuInput::Down, false, 4, false},
      {"down from cell 1 to the right column", eight, 1, MenuInput::Down, false, 3, false},
      {"down from the last row of 8 stays", eight, 8, MenuInput::Down, false, 8, false},
      {"down to the last cell of 8", eight, 7, MenuInput::Down, false, 9, false},
      {"right to the last cell of 8", eight, 8, MenuInput::Right, false, 9, false},
      {"right from the last cell of 8 stays", eight, 9, MenuInput::Right, false, 9, false},
      {"confirm moves nothing", eight, 4, MenuInput::Confirm, false, 4, false},
      {"down into the side pack row", ten, 8, MenuInput::Down, false, 10, false},
      {"down from the side pack row stays", ten, 10, MenuInput::Down, false, 10, false},
      {"right to the last cell of 10", ten, 10, MenuInput::Right, false, 11, false},
      {"right from the last cell of 10 stays", ten, 11, MenuInput::Right, false, 11, false},
      {"down from cell 1 onto a two-cell row", wide_first, 1, MenuInput::Down, false, 2, false},
      {"down from a two-cell row to the right column", wide_first, 2, MenuInput::Down, false, 4, false},
      {"right from a two-cell row", wide_first, 2, MenuInput::Right, false, 3, false},
      {"up from the left column onto a two-cell row", wide_first, 3, MenuInput::Up, false, 2, false},
      {"up from the right column onto a two-cell row", wide_first, 4, MenuInput::Up, false, 2, false},
      {"right stops at end unit 9", wide_first, 8, MenuInput::Right, false, 8, false},
      {"a cell past end unit 9 is pulled back", wide_first, 11, MenuInput::Confirm, false, 8, false},
      {"a cursor of 0 becomes cell 1", eight, 0, MenuInput::Confirm, false, 1, false},
  };
  for (const auto& c : cases) {
    const StatusGridMove move = status_grid_move(c.bag, c.from, c.key, c.combining);
    EXPECT_EQ(move.cursor, c.to) << c.name;
    // A move to the tab row is told by this flag alone; the cursor keeps its cell, so cell 1 is
    // expected in those rows.
    EXPECT_EQ(move.to_tab_row, c.tab_row) << c.name;
  }
}

TEST(StatusGrid, NoMoveRestsPastTheGridsLastUnit) {
  for (bool side_pack : {false, true}) {
    // A step of 7 samples 147 of the 1024 layouts, from none wide to 1022, where nine of the ten
    // cells are wide. Bit k makes cell k + 2 wide.
    for (std::uint32_t mask = 0; mask < 1024; mask += 7) {
      std::vector<std::uint32_t> ids{kNarrow};
      for (int k = 0; k < 10; ++k) ids.push_back(mask & (1u << k) ? kWide : kNarrow);
      const ItemWork bag = grid_bag(ids, side_pack);
      // Starts from cells that may already lie past the last unit, as with many wide items the
      // grid ends long before cell 11. The move must pull those back too.
      for (std::int32_t from = 1; from <= 11; ++from)
        for (MenuInput key : {MenuInput::Up, MenuInput::Down, MenuInput::Left, MenuInput::Right}) {
          const std::int32_t to = status_grid_move(bag, from, key, false).cursor;
          // Stops at the first bad move, since one mistake could otherwise print thousands of
          // failures.
          ASSERT_GE(to, 1);
          ASSERT_LE(inventory_cell_unit(bag, to), side_pack ? 11 : 9) << mask << " " << from;
        }
    }
  }
}

TEST(StatusGrid, CommandMenusByItem) {
  using Commands = std::vector<std::string_view>;
  // Id 0 is an empty cell and has no commands, so a caller must be ready for an empty list.
  EXPECT_EQ(status_item_commands(0, false), Commands{});
  EXPECT_EQ(status_item_commands(kNarrow, false), (Commands{"Use", "Examine", "Combine"}));
  EXPECT_EQ(status_item_commands(4, false), (Commands{"Equip", "Examine", "Combine", "Use"}));
  // The comparison covers order as well as content. For item 10 the flag changes nothing but the
  // fifth entry, so the first four keep their places in the menu.
  EXPECT_EQ(status_item_commands(10, false), (Commands{"Equip", "Examine", "Combine", "Use", "Burst"}));
  EXPECT_EQ(status_item_commands(10, true), (Commands{"Equip", "Examine", "Combine", "Use", "Single"}));
}

}  // namespace
