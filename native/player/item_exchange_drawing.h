#pragma once
// The ITEM EXCHANGE screen's picture: both bags in the status screen's frame
// pieces with their names, hit points, condition and cells, the cursor frames,
// the bottom panel with the item name and the help lines, and the partner
// action box. Everything is drawn over the whole 640 x 480 canvas.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orvek {

class MenuResources;
struct ItemWork;
struct MenuCanvas;
struct MenuSprite;

// What one frame of the screen shows.
struct ItemExchangeView {
  const ItemWork* bags[2] = {nullptr, nullptr};  // player 1's, the partner's
  bool npc_partner = false;                      // the partner is the computer partner
  std::uint32_t pane = 0;                        // bag under the cursor
  std::array<std::uint32_t, 2> cells{};          // cursor cell in each bag
  bool holding = false;
  std::uint32_t pick_pane = 0, pick_cell = 0;
  std::string bottom_text;
  std::vector<std::string> entries;  // the action menu; none while it is closed
  std::uint32_t action_cursor = 0;
};

// The canvas, the resources and the bags a drawing routine works with.
struct ExchangeDrawContext {
  MenuResources& resources;
  MenuCanvas& canvas;
  const ItemWork* bags[2];
};

// Left edge of a bag's cells on the canvas.
inline constexpr std::int32_t kExchangeBagX[2] = {84, 412};

// Draws the whole screen.
void item_exchange_render(MenuResources& resources, MenuCanvas& canvas, const ItemExchangeView& view);

// The frame around the item covering `cell` of bag `pane`: the cursor frame
// record 144 wide for a two-cell item, else 76, at the item's first cell.
// Nothing for a pane above 1 or a cell beyond the bag's items.
void item_exchange_draw_cell(ExchangeDrawContext& context, std::uint32_t pane, std::uint32_t cell,
                             std::uint32_t colour);

// One menu sprite record at its own width and height at (x, y).
void draw_sprite_part(ExchangeDrawContext& context, const MenuSprite& record, std::int32_t x, std::int32_t y,
                      std::uint32_t colour, bool mirrored);

}  // namespace orvek
