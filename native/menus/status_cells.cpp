// The bag's cells on the status screen and the item box: cell 1 alone in
// panel 4, cells 2 and up in reading order over panel 5's grid, two units a
// row, as many as the grid's units hold.
#include "menus/item_tables.h"
#include "menus/item_work.h"
#include "menus/status_sprites.h"

namespace orvek {

namespace {

constexpr std::uint32_t kCellsEquippedMark = 0xFF50D090u;

bool cells_wide(std::uint32_t word) { return (item_flags_of(item_word_id(word)) & kItemTwoCells) != 0; }

StatusCellPlace cells_grid_place(const StatusPanelPoints& points, std::int32_t unit, bool wide) {
  return {points[5][0] - 436 + 460 + 68 * (unit % 2), points[5][1] - 120 + 128 + 48 * (unit / 2), wide ? 136 : 68};
}

}  // namespace

void status_append_grid_frame(std::vector<StatusDrawEntry>& list, const ItemWork& items) {
  const std::size_t first = list.size();
  status_append_list(list, status_sprite_lists.grid_frame);
  if (items.side_pack) return;
  // Four rows instead of five: the frame's lower pieces come up a row.
  for (std::size_t record : kStatusGridRaised)
    if (first + record < list.size()) list[first + record].sprite.y -= 48;
}

StatusCellPlace status_cell_place(const ItemWork& items, std::int32_t cell, const StatusPanelPoints& points) {
  const std::uint32_t* bank = items.current_bank();
  if (cell <= 1) return {points[4][0] - 520 + 528, points[4][1] - 40 + 48, cells_wide(bank[1]) ? 136 : 68};
  std::int32_t unit = 0;
  for (std::int32_t k = 2; k < cell && k < 12; ++k) unit += cells_wide(bank[k]) ? 2 : 1;
  return cells_grid_place(points, unit, cell < 12 && cells_wide(bank[cell]));
}

void status_draw_cells(const MenuResources& resources, MenuCanvas& canvas, const ItemWork& items,
                       const StatusPanelPoints& points) {
  const std::uint32_t* bank = items.current_bank();
  const std::int32_t units = items.side_pack ? 10 : 8;
  auto draw_cell = [&](std::int32_t cell, const StatusCellPlace& place) {
    const std::uint32_t word = bank[cell];
    const std::uint32_t id = item_word_id(word);
    resources.draw_icon(canvas, id, place.x, place.y, 48, 68);
    if (id == 0) return;
    resources.draw_item_count(canvas, word, place.x, place.y, false);
    // The "E" of draw_text, its codes made once.
    static const GameMessage equipped_mark = ascii_message("E");
    if (bank[0] == std::uint32_t(cell))
      draw_message(resources, canvas, equipped_mark, place.x + 2, place.y + 2, 0.6f, kCellsEquippedMark, false, -1,
                   1.0f);
  };
  draw_cell(1, status_cell_place(items, 1, points));
  std::int32_t unit = 0;
  for (std::int32_t cell = 2; cell < 12 && unit < units; ++cell) {
    const bool wide = cells_wide(bank[cell]);
    draw_cell(cell, cells_grid_place(points, unit, wide));
    unit += wide ? 2 : 1;
  }
}

}  // namespace orvek
