/*
 * Paints one whole frame of the status screen from the request, the item words and the screen's
 * state. Sprite records from the fixed lists are first gathered into one draw list, adjusted to
 * the request, sorted and drawn. Icons, box rows, the cursor's cell and the message line are then
 * painted straight onto the canvas, so they lie over the sprites and their order in the code
 * decides what covers what. The item words are only read.
 */
#include "menus/status_panels.h"

#include <algorithm>

#include "menus/item_tables.h"
#include "menus/message_window_drawing.h"
#include "menus/status_grid.h"
#include "menus/status_screen.h"

namespace orvek {

namespace {

constexpr std::uint32_t kPanelsRowBand = 0xFF9F9F80u;
constexpr std::uint32_t kPanelsCellLit = 0xFF238699u;
constexpr std::uint32_t kPanelsCellInner = 0xFF111F22u;
constexpr std::size_t kPanelsLabels[] = {6, 7, 8};  // the panel-3 labels
constexpr std::int32_t kPanelsShortLabelSprite = 6;
constexpr std::size_t kPanelsFirstOmittedIn64 = 31;

// The words form a ring, and first is the ring's size less 3, so that row 3 of the seven shows the
// marked entry: with ring 32 and index 0, (29 + 0 + 3) % 32 = 0.
struct PanelsBox {
  std::int32_t base, ring, first;  // area, words in it, the first row's distance before the marked entry
};

PanelsBox panels_box(const StatusPanelsRequest& request) {
  // Base 64 stands for the large box of 128 words; a box at another base has 32.
  if (request.box_base == 64) return {64, 128, 125};
  return {request.box_base, 32, 29};
}

bool panels_box_holds_items(const ItemWork& items, const PanelsBox& box) {
  for (std::int32_t k = 0; k < box.ring; ++k)
    if (item_word_id(items.itm[std::size_t(box.base + k)]) != 0) return true;
  return false;
}

// Appends list records with the box frame's rules.
void panels_append_box_frame(std::vector<StatusDrawEntry>& list, const StatusPanelsRequest& request, bool any_item) {
  const bool large = request.box_base == 64;
  const std::span<const StatusSprite> frame = status_sprite_lists.box_frame;
  for (std::size_t record = 0; record < frame.size(); ++record) {
    if (large && record >= kPanelsFirstOmittedIn64) break;
    StatusSprite sprite = frame[record];
    // Either value ends the list, whatever records follow.
    if (sprite.sprite == -1 || sprite.sprite == 255) break;
    if (record == 22) {
      if (request.exit_state == 0) continue;
      // State 1 shows the record's own sprite and state 2 the one after it.
      sprite.sprite += request.exit_state - 1;
    }
    if ((record == 18 || record == 19) && !any_item) continue;
    if (record == 20 || record == 21) {
      if (request.arrow == 0) continue;
      // Arrow 1 lights record 20 and arrow 2 record 21; the other one is still drawn, in its own
      // colour.
      if (request.arrow == std::int32_t(record) - 19) sprite.colour = {1, 1, 1, 1};
    }
    // These two records move down with the marked entry. The steps fit the box sizes, as 32 x
    // 6.375 and 128 x 1.59375 both give 204.
    if (record == 27 || record == 28)
      sprite.y = 68 + float(request.box_index) * (large ? 1.59375f : 6.375f);
    list.push_back({sprite, -1});
  }
}

}  // namespace

void draw_status_panels(const MenuResources& resources, MenuCanvas& canvas, const ItemWork& items,
                        StatusScreen& screen, const StatusPanelsRequest& request) {
  canvas.fill_rect(0, 0, std::min(canvas.width, 640), std::min(canvas.height, 480), kStatusBackground);
  const StatusLayout* layout = request.layout;
  const StatusPanelPoints points = status_panel_points(layout);
  const StatusSpriteLists& lists = status_sprite_lists;
  const PanelsBox box = panels_box(request);
  const bool large = request.box_base == 64;
  // The player's side has the focus only while neither the box nor the exit is marked.
  const bool player_focus = !request.selecting && request.exit_state == 0;
  std::vector<StatusDrawEntry>& list = screen.draw_list;
  list.clear();

  status_append_grid_frame(list, items);
  status_append_list(list, lists.text_area);
  // Remembers where the overlay's records begin, so that the fade below touches them and not the
  // records before. This works only before the list is sorted.
  std::size_t first = list.size();
  status_append_list(list, lists.overlay);
  if (layout)
    for (std::size_t k = first; k < list.size(); ++k)
      list[k].sprite.colour[1] = list[k].sprite.colour[2] = list[k].sprite.colour[3] = layout->fade;
  for (std::size_t record : kPanelsLabels) {
    if (record >= lists.panel3_frame.size()) break;
    StatusSprite label = lists.panel3_frame[record];
    label.panel = 9;
    // A small box gets a single label, with its sprite replaced; the large one gets all three as
    // listed.
    if (!large) label.sprite = kPanelsShortLabelSprite;
    list.push_back({label, -1});
    if (!large) break;
  }
  if (player_focus) {
    StatusSprite frame;
    frame.sheet = 15;
    frame.sprite = 2;
    frame.panel = 5;
    frame.depth = 1;
    // Slots 0 and 1 share one place at the top. From 2 on the slots fill two columns, even left
    // and odd right: slot 5 gives x 88 and y 48 x 2 - 44 = 52.
    if (request.slot <= 1) {
      frame.x = 88;
      frame.y = -76;
    } else {
      frame.x = (request.slot & 1) ? 88 : 20;
      frame.y = float(48 * (request.slot / 2) - 44);
    }
    list.push_back({frame, -1});
  }
  panels_append_box_frame(list, request, panels_box_holds_items(items, box));
  status_append_list(list, lists.box_cells);
  status_append_list(list, lists.box_sides);
  status_append_list(list, large ? lists.box_extras : lists.panel4_frame);
  // Every sprite has to be in the list by now, since the sort settles the order for the whole
  // list.
  status_sort_draw_list(list);
  for (const StatusDrawEntry& entry : list) draw_status_sprite(resources, canvas, entry.sprite, points, 0, 0);

  const std::uint32_t* bank = items.current_bank();
  // The bank's first word is itself an index into the bank, so its range must be tested before it
  // is used; 0 draws nothing.
  if (large && bank[0] >= 1 && bank[0] <= 11 && item_word_id(bank[bank[0]]) != 0) {
    const std::uint32_t word = bank[bank[0]];
    const bool wide = (item_flags_of(item_word_id(word)) & kItemTwoCells) != 0;
    const std::int32_t x = points[9][0] + (wide ? 24 : 58), y = points[9][1] + 8;
    resources.draw_icon(canvas, item_word_id(word), x, y, 48, 68);
    resources.draw_item_count(canvas, word, x, y, false);
  }

  // The box rows around the marked one.
  const std::int32_t text_x = layout ? points[10][0] + 16 : 44, picture_x = layout ? points[10][0] + 296 : 324;
  const std::int32_t shift_y = layout ? points[10][1] : 0;
  for (std::int32_t l = 0; l < 7; ++l) {
    const std::int32_t y = 38 * l + 31 + std::int32_t(request.scroll_offset);
    // With offset 0 the rows stand at 31, 69 and so on to 259, and this leaves rows 1 to 5. While
    // scrolling, row 0 or row 6 comes into view. The test uses y without shift_y, so it holds
    // wherever panel 10 stands.
    if (y <= 31 || y >= 259) continue;
    const std::int32_t at = y + shift_y;
    if (l == 3 && request.selecting) {
      canvas.fill_rect(text_x - 8, at - 2, 336, 2, kPanelsRowBand);
      canvas.fill_rect(text_x - 8, at + 38, 336, 2, kPanelsRowBand);
    }
    // The second remainder keeps a negative index in range, since % keeps the sign in C++. With
    // ring 32 and index 30, row 5 shows entry 64 % 32 = 0, just past the end.
    const std::int32_t entry = ((box.first + request.box_index + l) % box.ring + box.ring) % box.ring;
    const std::uint32_t word = items.itm[std::size_t(box.base + entry)];
    const std::uint32_t id = item_word_id(word);
    // An empty entry keeps its row, which stays blank.
    if (id == 0) continue;
    draw_message(resources, canvas, resources.item_name(item_picture_id(word)), text_x, at + 8, 0.95f, kStatusWhite,
                 false, -1, 1.0f);
    resources.draw_icon(canvas, id, picture_x, at, y > 240 ? 19 : 38, 42);
    resources.draw_item_count(canvas, word, picture_x, at, true);
  }

  if (player_focus && screen.cursor >= 1 && screen.cursor <= 11) {
    const StatusCellPlace place = status_cell_place(items, screen.cursor, points);
    // The lit cell is painted before status_draw_cells, so that the cell's contents land on top;
    // the inner fill leaves an edge of two pixels.
    canvas.fill_rect(place.x, place.y, place.width, 48, kPanelsCellLit);
    canvas.fill_rect(place.x + 2, place.y + 2, place.width - 4, 44, kPanelsCellInner);
  }
  status_draw_cells(resources, canvas, items, points);

  // The message line.
  const std::int32_t line_x = layout ? points[6][0] + 16 : 44, line_y = layout ? points[6][1] + 10 : 342;
  // The line shows one thing at a time: an open window comes before a note, and a note before the
  // name of the marked item.
  if (screen.window.open) {
    const MessageWindow& window = screen.window;
    draw_message(resources, canvas, window.visible, line_x, line_y, 1.0f, kStatusWhite, true, window.cursor_at, 1.0f);
    if (window.page_mark_shown)
      draw_message(resources, canvas, {std::uint16_t(kPageMarkGlyph), kMessageEnd},
                   layout ? points[6][0] + 184 : 212, layout ? points[6][1] + 100 : 432, 1.0f, kStatusWhite, true,
                   -1, 1.0f);
  } else if (request.note != 0) {
    draw_message(resources, canvas, resources.message(std::uint32_t(request.note)), line_x, line_y, 1.0f,
                 kStatusWhite, true, -1, 1.0f);
  } else {
    std::uint32_t word = 0;
    if (request.selecting) {
      // The index is wrapped as for the rows above, so the name belongs to the entry in row 3.
      word = items.itm[std::size_t(box.base + ((request.box_index % box.ring) + box.ring) % box.ring)];
    } else if (screen.cursor >= 1 && screen.cursor <= 11) {
      word = bank[screen.cursor];
    }
    if (item_word_id(word) != 0)
      draw_message(resources, canvas, resources.item_name(item_picture_id(word)), line_x, line_y, 0.95f, kStatusWhite,
                   false, -1, 1.0f);
  }
}

}  // namespace orvek
