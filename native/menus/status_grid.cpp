/*
 * Turns bag cells into grid units to work out where a direction key takes the item cursor.
 * status_grid_move compares the current cell's end unit with the grid's edges, steps one or two
 * cells depending on where the first narrow cell lies, then clamps the result. The rules count
 * cells from that first narrow one on as one unit wide, so they rely on two-cell items standing
 * ahead of the rest. The command list is separate, but StatusScreen::run_command acts on its
 * positions, so its order must hold.
 */
#include "menus/status_grid.h"

#include "menus/item_tables.h"

namespace orvek {

namespace {

constexpr std::int32_t kGridLastCell = 11;

bool status_grid_wide(const ItemWork& items, std::int32_t cell) {
  if (cell < 1 || cell > kGridLastCell) return false;
  return (item_flags_of(item_word_id(items.current_bank()[cell])) & kItemTwoCells) != 0;
}

// The first cell from 2 on that is empty or one cell wide, 12 when none is.
std::int32_t status_grid_first_narrow(const ItemWork& items) {
  for (std::int32_t cell = 2; cell <= kGridLastCell; ++cell)
    if (item_word_id(items.current_bank()[cell]) == 0 || !status_grid_wide(items, cell)) return cell;
  return kGridLastCell + 1;
}

}  // namespace

std::int32_t inventory_cell_unit(const ItemWork& items, std::int32_t n) {
  if (n < 2) return 1;
  std::int32_t unit = 2;
  for (std::int32_t cell = 2; cell < n; ++cell) unit += status_grid_wide(items, cell) ? 2 : 1;
  return unit + (status_grid_wide(items, n) ? 1 : 0);
}

StatusGridMove status_grid_move(const ItemWork& items, std::int32_t cursor, MenuInput key, bool combining) {
  const std::int32_t c = cursor;
  const std::int32_t u = inventory_cell_unit(items, c);
  const std::int32_t f = status_grid_first_narrow(items);
  const bool side_pack = items.side_pack != 0;
  const std::int32_t last_row_unit = side_pack ? 10 : 8;
  const std::int32_t last_unit = side_pack ? 11 : 9;
  std::int32_t next = c;
  switch (key) {
    case MenuInput::Up:
      if (u == 1) {
        if (!combining) return {c, true};
      } else {
        // A narrow row holds two cells, so the one above is two back; a wide cell, or the first
        // narrow one, has a whole-row item just before it.
        next = u <= 2 ? c - 1 : f < c ? c - 2 : c - 1;
      }
      break;
    case MenuInput::Down:
      // With cells 2 and 3 wide and 4 narrow, Down from cell 3 (end unit 5) gives cell 5 at unit
      // 7, which keeps the right column.
      if (u < last_row_unit) next = c < f ? ((u % 2 == 1 && f == c + 1) ? c + 2 : c + 1) : c + 2;
      break;
    case MenuInput::Right:
      if (u < last_unit && (c >= f || u < last_row_unit)) next = c + 1;
      break;
    case MenuInput::Left:
      if (u <= 2) {
        if (!combining && c <= 1) return {c, true};
      } else if (c >= f || c >= 3) {
        next = c - 1;
      }
      break;
    default:
      break;
  }
  // The steps above can overshoot: with four wide items in 8 units, cell 6 would end past unit 9,
  // so the cursor falls back to cell 5.
  if (next <= 0) next = 1;
  if (next > kGridLastCell) next = kGridLastCell;
  while (next > 1 && inventory_cell_unit(items, next) > last_unit) --next;
  return {next, false};
}

std::vector<std::string_view> status_item_commands(std::uint32_t id, bool burst_mode) {
  if (id == 0) return {};
  if (item_flags_of(id) & kItemWeapon) {
    std::vector<std::string_view> commands{"Equip", "Examine", "Combine", "Use"};
    if (id == 10) commands.push_back(burst_mode ? "Single" : "Burst");
    return commands;
  }
  return {"Use", "Examine", "Combine"};
}

}  // namespace orvek
