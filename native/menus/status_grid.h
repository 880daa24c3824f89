#pragma once
// The status screen's item grid: cell 1 alone above the grid, cells 2 to 11
// filling it in reading order two units a row, a two-cell item taking a whole
// row; the grid has 8 units (10 with the side pack). The cursor's moves over
// it and the command menus of the items.
#include <cstdint>
#include <string_view>
#include <vector>

#include "menus/item_work.h"
#include "menus/menu_input.h"

namespace orvek {

// The end unit of bag cell n: 1 for cell 1 (and below); else its first unit
// (cell 2 starts at unit 2) plus 1 when its item is two cells wide.
std::int32_t inventory_cell_unit(const ItemWork& items, std::int32_t n);

struct StatusGridMove {
  std::int32_t cursor = 1;
  bool to_tab_row = false;  // up or left from cell 1 outside combine mode
};

// Where a direction key takes the cursor from cell `cursor` (other keys leave
// it), clamped to the cells the grid shows.
StatusGridMove status_grid_move(const ItemWork& items, std::int32_t cursor, MenuInput key, bool combining);

// The command menu of an item id: empty for 0; a weapon's "Equip",
// "Examine", "Combine", "Use" and for item 10 "Single" (burst mode on) or
// "Burst"; any other item "Use", "Examine", "Combine".
std::vector<std::string_view> status_item_commands(std::uint32_t id, bool burst_mode);

}  // namespace orvek
