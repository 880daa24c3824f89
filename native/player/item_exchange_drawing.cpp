/*
 * Draws one frame of the item exchange from a snapshot of the trade. ItemExchangeScreen::draw
 * gathers the live state into an ItemExchangeView, and item_exchange_render paints it in layers:
 * background, title, both bags, frames, bottom panel, action box. Later layers cover earlier ones,
 * so their order matters. The helpers share an ExchangeDrawContext, and drawing the bags also
 * yields the item word under the cursor, from which the panel takes the item name.
 */
#include "player/item_exchange_drawing.h"

#include <string_view>

#include "menus/item_tables.h"
#include "menus/item_work.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "player/item_exchange_screen.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBackground = 0xFF101010u;
constexpr std::uint32_t kFrameGrey = 0xFFB2B2B2u;
constexpr std::uint32_t kHeading = 0xFFD4DBA8u;
constexpr std::uint32_t kHelp = 0xFF94ACA9u;
constexpr std::uint32_t kEquippedMark = 0xFF50D090u;
constexpr std::uint32_t kPickedFrame = 0xFF999999u;
constexpr std::uint32_t kBoxBorder = 0xFF8C8A6Au;
constexpr std::uint32_t kEntrySelected = 0xFF60C0FFu;
constexpr std::uint32_t kEntry = 0xFFD8D8D8u;
// Two columns of 68 make a bag 136 wide, which is also the limit for its name and the offset of
// its right side pieces.
constexpr std::int32_t kCellWidth = 68, kCellHeight = 48, kCellsTop = 96;

// The scale a text is drawn at: `scale`, or smaller so that it fits `fit`.
float fitted_scale(std::string_view text, float scale, std::int32_t fit) {
  // Relies on the width growing in step with the scale: a text 200 wide at 0.6 with a fit of 136
  // is drawn at 0.408.
  const float width = ascii_text_widthf(text, scale);
  if (std::int32_t(width) <= fit) return scale;
  return float(fit) / width * scale;
}

void draw_fitted(ExchangeDrawContext& c, std::string_view text, std::int32_t x, std::int32_t y, float scale,
                 std::int32_t fit, std::uint32_t colour) {
  const float s = fitted_scale(text, scale, fit);
  draw_text_scaled(c.resources, c.canvas, text, x, y, s, colour, s);
}

void draw_role(ExchangeDrawContext& c, std::int32_t record, std::int32_t x, std::int32_t y, std::uint32_t colour,
               bool mirrored = false) {
  // A record that does not exist draws nothing, so one missing piece does not stop the rest of the
  // screen.
  if (const MenuSprite* r = c.resources.status_sprites.record(record)) draw_sprite_part(c, *r, x, y, colour, mirrored);
}

void draw_background(ExchangeDrawContext& c) {
  for (const MenuBackgroundRow& row : c.resources.status_sprites.rows) {
    // Either value ends the list; rows after it are not drawn.
    if (row.sprite == -1 || row.sprite == 255) break;
    // The count is inclusive: a low nibble of 0 draws the sprite once, 3 draws it four times, each
    // a step further down.
    for (std::uint32_t k = 0; k <= (row.repeat & 0xF); ++k)
      draw_role(c, row.sprite, std::int32_t(row.x), std::int32_t(row.y + float(k) * row.step), kWhite);
  }
}

// One bag: frame, name, hit points, condition and cells. Returns the item
// word under the cursor when this bag has it.
std::uint32_t draw_bag(ExchangeDrawContext& c, const ItemExchangeView& view, std::uint32_t pane) {
  const ItemWork& bag = *c.bags[pane];
  const StatusSpriteRoles& roles = c.resources.status_sprites.roles;
  const std::int32_t x0 = kExchangeBagX[pane];
  // A side pack makes room for one more row of cells, 48 high, and moves the pieces below down
  // with it: the bottom edge goes from 308 to 356.
  const std::int32_t b = bag.side_pack ? 48 : 0;
  const std::int32_t side_y[3] = {88, 248 + b, 308 + b};
  for (int k = 0; k < 3; ++k) {
    draw_role(c, roles.bag_side[k], x0 - 8, side_y[k], kFrameGrey);
    draw_role(c, roles.bag_side[k], x0 + 136, side_y[k], kFrameGrey, true);
  }
  draw_role(c, roles.bag_top, x0, 88, kFrameGrey);
  draw_role(c, roles.bag_top, x0 + 68, 88, kFrameGrey);
  draw_role(c, roles.bag_bottom, x0, 308 + b, kFrameGrey);
  draw_role(c, roles.bag_bottom, x0 + 68, 308 + b, kFrameGrey);
  draw_role(c, roles.divider, x0, 288 + b, kFrameGrey);
  draw_role(c, roles.divider_middle, x0 + 28, 288 + b, kFrameGrey);
  draw_role(c, roles.divider, x0 + 108, 288 + b, kFrameGrey, true);

  const char* name = pane == 0 ? "PLAYER 1" : view.npc_partner ? "NPC PARTNER" : "PLAYER 2";
  draw_fitted(c, name, x0, 38, 0.6f, 136, pane == view.pane ? kWhite : kFrameGrey);
  draw_fitted(c, "HP " + std::to_string(bag.hp), x0, 64, 0.5f, 68, kHeading);
  draw_role(c, roles.condition[condition_level(bag)], x0 + 68, 64, kWhite);

  const std::uint32_t* bank = bag.current_bank();
  const std::uint32_t count = exchange_cell_count(bag);
  std::uint32_t under_cursor = 0;
  std::uint32_t cell = 0;
  // Items are read from words 2 to 11, and word 0 is the index of the equipped one. cell counts
  // grid cells and not items: after a two-cell item at cell 0 the next starts at cell 2, in the
  // left column at y 144.
  for (std::uint32_t i = 2; i <= 11 && cell < count; ++i) {
    const std::uint32_t word = bank[i];
    const std::uint32_t width = exchange_cell_width(word);
    const std::int32_t x = x0 + std::int32_t(cell % 2) * kCellWidth;
    const std::int32_t y = kCellsTop + std::int32_t(cell / 2) * kCellHeight;
    c.resources.draw_icon(c.canvas, item_word_id(word), x, y, kCellHeight, kCellWidth);
    if (item_word_id(word) != 0) c.resources.draw_item_count(c.canvas, word, x, y, false);
    if (i == bank[0]) draw_fitted(c, "E", x + 2, y + 2, 0.55f, 16, kEquippedMark);
    // Either cell of a two-cell item selects it: with the item at cell 0, cursor cells 0 and 1
    // both give its word.
    if (pane == view.pane && view.cells[pane] >= cell && view.cells[pane] < cell + width) under_cursor = word;
    cell += width;
  }
  return under_cursor;
}

void draw_panel(ExchangeDrawContext& c) {
  const StatusSpriteRoles& roles = c.resources.status_sprites.roles;
  if (const MenuSprite* panel = c.resources.status_sprites.record(roles.panel)) {
    // The stretch is made on a copy, so the record in the resources keeps its own width.
    MenuSprite stretched = *panel;
    stretched.width = 560;
    draw_sprite_part(c, stretched, 40, 376, kFrameGrey, false);
  }
  draw_role(c, roles.panel_corner, 24, 368, kFrameGrey);
  draw_role(c, roles.panel_corner, 600, 368, kFrameGrey, true);
  // Twenty pieces in steps of 28 run up to x 600, where the right corner stands.
  for (std::int32_t x = 40; x <= 572; x += 28) {
    draw_role(c, roles.panel_edge, x, 368, kFrameGrey);
    draw_role(c, roles.panel_edge, x, 468, kFrameGrey);
  }
}

void draw_action_box(ExchangeDrawContext& c, const ItemExchangeView& view) {
  const auto n = std::int32_t(view.entries.size());
  if (n == 0) return;
  // The corners are inclusive, hence the + 1. Each entry adds 32, so two entries make the border
  // 80 high, and the fill leaves 2 pixels of it showing on each side.
  c.canvas.fill_rect(242, 150, 397 - 242 + 1, 165 + 32 * n - 150 + 1, kBoxBorder);
  c.canvas.fill_rect(244, 152, 395 - 244 + 1, 163 + 32 * n - 152 + 1, kBackground);
  for (std::int32_t k = 0; k < n; ++k)
    draw_fitted(c, view.entries[std::size_t(k)], 254, 158 + 32 * k, 0.6f, 132,
                std::uint32_t(k) == view.action_cursor ? kEntrySelected : kEntry);
}

}  // namespace

void draw_sprite_part(ExchangeDrawContext& c, const MenuSprite& r, std::int32_t x, std::int32_t y,
                      std::uint32_t colour, bool mirrored) {
  const std::vector<SceneTexture>& textures = c.resources.menu_textures;
  // A texture index outside the loaded textures draws nothing.
  if (r.texture < 0 || std::size_t(r.texture) >= textures.size()) return;
  c.canvas.blit_rotated_256(textures[std::size_t(r.texture)], x, y, r.width, r.height, r.left, r.top, r.right, r.bottom,
                            colour, mirrored, 0);
}

void item_exchange_draw_cell(ExchangeDrawContext& c, std::uint32_t pane, std::uint32_t cell, std::uint32_t colour) {
  if (pane > 1 || !c.bags[pane]) return;
  const ItemWork& bag = *c.bags[pane];
  const std::uint32_t* bank = bag.current_bank();
  const std::uint32_t count = exchange_cell_count(bag);
  std::uint32_t first = 0;
  // Walks the bank the way draw_bag does, so that the frame lands on the drawn item. A change to
  // the cell layout has to be made in both.
  for (std::uint32_t i = 2; i <= 11 && first < count; ++i) {
    const std::uint32_t width = exchange_cell_width(bank[i]);
    if (cell < first + width) {
      const MenuSprite* frame = c.resources.status_sprites.record(c.resources.status_sprites.roles.cursor_frame);
      if (!frame) return;
      MenuSprite sized = *frame;
      // The cells plus 4 pixels on each side: 2 * 68 + 8 = 144, or 68 + 8 = 76. The position is
      // moved back by 4 to match.
      sized.width = width == 2 ? 144 : 76;
      draw_sprite_part(c, sized, kExchangeBagX[pane] + std::int32_t(first % 2) * kCellWidth - 4,
                       kCellsTop + std::int32_t(first / 2) * kCellHeight - 4, colour, false);
      return;
    }
    first += width;
  }
}

void item_exchange_render(MenuResources& resources, MenuCanvas& canvas, const ItemExchangeView& view) {
  ExchangeDrawContext c{resources, canvas, {view.bags[0], view.bags[1]}};
  // draw_bag dereferences its bag without a check, so both must be present before anything is
  // drawn.
  if (!view.bags[0] || !view.bags[1]) return;
  canvas.fill_rect(0, 0, 640, 480, kBackground);
  draw_background(c);

  const char* title = "ITEM EXCHANGE";
  const float title_scale = fitted_scale(title, 0.65f, 592);
  draw_text_scaled(resources, canvas, title, 320 - ascii_text_width(title, 0.65f) / 2, 10, title_scale, kHeading,
                   title_scale);

  std::uint32_t under_cursor = 0;
  for (std::uint32_t pane = 0; pane < 2; ++pane) {
    const std::uint32_t word = draw_bag(c, view, pane);
    // draw_bag returns 0 for the bag without the cursor, so that result must not replace the word
    // found in the other.
    if (pane == view.pane) under_cursor = word;
  }
  // The frame of the picked item goes first, so the white cursor frame stays visible when both
  // mark the same item.
  if (view.holding) item_exchange_draw_cell(c, view.pick_pane, view.pick_cell, kPickedFrame);
  item_exchange_draw_cell(c, view.pane, view.cells[view.pane & 1], kWhite);

  draw_panel(c);
  if (item_word_id(under_cursor) != 0)
    draw_message(resources, canvas, resources.item_name(item_picture_id(under_cursor)), 44, 380, 0.75f, kWhite, false,
                 -1, 0.75f);
  // A text in the view wins; otherwise the help line depends on whether an item is held.
  const std::string& bottom = !view.bottom_text.empty() ? view.bottom_text
                              : view.holding ? std::string("OK: PLACE / STACK / SWAP    BACK: CANCEL")
                                             : std::string("OK: SELECT    LEFT / RIGHT: OTHER BAG");
  draw_fitted(c, bottom, 44, 413, 0.5f, 548, kHeading);
  draw_fitted(c, "AIM: PARTNER ACTIONS    INVENTORY: CLOSE", 44, 443, 0.5f, 548, kHelp);
  draw_action_box(c, view);
}

void ItemExchangeScreen::draw(MenuCanvas& canvas, MenuResources& resources, const ItemWork& player_bag,
                              World& world) const {
  // The partner's bag is reached through its progress, so each link is checked before the view
  // points into it.
  if (!trade_open || !world.partner || !world.partner->progress) return;
  ItemExchangeView view;
  view.bags[0] = &player_bag;
  view.bags[1] = &world.partner->progress->bag;
  view.npc_partner = world.partner->mode == 2;
  view.pane = trade_pane & 1;
  view.cells = trade_cells;
  view.holding = trade_selecting;
  view.pick_pane = pick_pane;
  view.pick_cell = pick_cell;
  // Left empty while the action menu is closed, which makes draw_action_box draw nothing.
  if (trade_actions) view.entries = action_entries(world);
  // Message number 0 stands for no message, and an empty string is passed on instead.
  view.bottom_text = bottom_text(message_no != 0 ? message_text(resources.message(message_no)) : std::string());
  view.action_cursor = action_cursor;
  item_exchange_render(resources, canvas, view);
}

}  // namespace orvek
