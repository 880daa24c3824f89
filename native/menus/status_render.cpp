// The status screen's picture: the file pages on black, or the panels' sprites
// sorted by depth with the condition trace among them, then the cells, the
// cursor frames, the equipped item, the item's name, the command menu, the
// item's model or the file folder with its arrows and the file's title; and
// the message window over whatever is shown.
#include <algorithm>

#include "assets/texture_bundle.h"
#include "assets/texture_overrides.h"
#include "menus/file_tables.h"
#include "menus/item_tables.h"
#include "menus/message_window_drawing.h"
#include "menus/status_model_view.h"
#include "menus/status_screen.h"

namespace orvek {

namespace {

constexpr std::uint32_t kStatusArrowLit = 0xFF00FF00u;
constexpr std::uint32_t kStatusArrowDim = 0xFF666666u;
constexpr std::size_t kStatusMonitorTexture = 2;
constexpr std::int32_t kStatusCursorSheet = 15;
constexpr std::uint32_t kStatusFileTitles = 159;  // item-name entry of file 0's title

// The file's page pictures, loaded on first use. A file whose pictures fail
// to load keeps an empty list, so that the failure is told once.
const std::vector<SceneTexture>& status_file_pages(MenuResources& resources, std::int32_t file) {
  const auto found = resources.file_pages.find(std::uint32_t(file));
  if (found != resources.file_pages.end()) return found->second;
  // The empty list enters the cache before the load runs, so when the load throws, the next call
  // finds that entry and returns it. Loading first and storing afterwards would try a failing file
  // again on each frame.
  std::vector<SceneTexture>& pages = resources.file_pages[std::uint32_t(file)];
  const std::string code = archive_entry_name(file_item_code(std::uint32_t(file)));
  pages = load_texture_bundle_file(resources.data_root / "archives/ITEM1" / (code + ".bin"), resources.data_root,
                                   resources.mods_root, std::filesystem::path("files") / code);
  return pages;
}

// The monitor's level, or the condition by HP and status while it has none.
std::int32_t status_condition_label(const ConditionMonitor& monitor, const ItemWork& items) {
  // The first match wins, so a status outranks HP: 200 HP with curable_status set gives 4. The
  // bounds are exclusive: 29 HP gives 3, 30 gives 2, and 120 or more gives 0.
  if (monitor.started) return monitor.level;
  if (items.curable_status || items.lasting_status) return 4;
  if (items.hp < 30) return 3;
  if (items.hp < 60) return 2;
  if (items.hp < 120) return 1;
  return 0;
}

}  // namespace

std::array<StatusCursorFrame, 2> StatusScreen::cursor_frames(const ItemWork& items) const {
  std::array<StatusCursorFrame, 2> shown{};
  // In state 3 tick_cursor stops blinking, and the stored frames 0 and 2 replace the live cursor,
  // so the picture follows the combine animation and not the cursor field.
  if (combining && combine_state == 3) {
    shown = {frames[0], frames[2]};
    return shown;
  }
  // When the grid has no cursor to show, shown[0] keeps its default visible of 0 and render_panels
  // skips it.
  if (!tab_row && !file_view && !examining && shown_item == 0 && cursor >= 1 && cursor <= 11) {
    place_cursor_frame(items, shown[0], cursor);
    shown[0].brightness = cursor_brightness;
  }
  if (combining) shown[1] = frames[2];
  return shown;
}

void StatusScreen::render(MenuResources& resources, MenuCanvas& canvas, const ItemWork& items,
                          const MessageWindow& world_window) {
  if (!open) {
    // With the gate in use, state 2 and animated still 0 belong to an opening or closing in
    // progress, so even the world's window is held back then.
    if (!(gate_in_use && gate.state == 2 && !animated)) draw_message_window(resources, canvas, world_window, false);
    return;
  }
  // Until the gate reaches state 2 and update_layout has set animated, nothing is drawn and the
  // canvas keeps what it held.
  if (gate_in_use && !(gate.state == 2 && animated)) return;
  // A page fills the canvas and brings its own text, so this path returns before the panels and
  // the message window.
  if (file_view && !folder_view) {
    render_file_page(resources, canvas);
    return;
  }
  render_panels(resources, canvas, items);
  draw_message_window(resources, canvas, window.open ? window : world_window, true);
}

void StatusScreen::render_file_page(MenuResources& resources, MenuCanvas& canvas) {
  canvas.fill_rect(0, 0, canvas.width, canvas.height, 0xFF000000u);
  const std::vector<SceneTexture>& pages = status_file_pages(resources, file);
  if (!pages.empty()) {
    const SceneTexture& page = pages[0];
    // Picture and text both take their x from page_x, so they slide as one. At rest page_x is 68,
    // which puts the picture at 162 to 482.
    canvas.blit_rotated_256(page, page_x + 94, 80, 320, 240, 0, 0, 160, 160, 0xFF808080u, false, 0);
    // The arrows have a fixed x and are left out while a page turns, since they would stand still
    // beside a moving page.
    if (page_turn == 0) {
      const bool last = std::uint32_t(page_target) + 1 == file_page_count(std::uint32_t(file));
      // Page 0 has no back arrow, and on the last page it gives way while last_page_prompt is lit.
      // In a three page file the last page is page_target 2.
      if (page_target > 0 && !(last && last_page_prompt)) draw_file_sprite(canvas, page, 5, 16, kStatusArrowLit);
      if (last) {
        draw_file_sprite(canvas, page, 7, 560, last_page_prompt ? kStatusWhite : kStatusArrowDim);
      } else {
        draw_file_sprite(canvas, page, 6, 592, kStatusArrowLit);
      }
    }
  }
  // The text follows page_shown, not page_target: the old page's words stay while it slides out,
  // and update_pages changes them once it is off the screen. The text is drawn even when the
  // pictures failed to load.
  const GameMessage text = resources.message(file_page_message(std::uint32_t(file), std::uint32_t(page_shown)));
  draw_message(resources, canvas, text, page_x, 64, 1.0f, kStatusWhite, true, -1, 1.0f);
}

// Rebuilds the list from the fixed sprite lists and patches records by their position in it. Such
// patches must come before the erase and the sort, which both move the entries.
void StatusScreen::build_draw_list(const ItemWork& items) {
  const StatusSpriteLists& lists = status_sprite_lists;
  draw_list.clear();
  const bool file_part = file_view != 0;
  // While the grid has the focus the items tab, 3, counts as selected, whatever tab holds.
  const std::int32_t selected = (tab_row || file_part) ? tab : 3;

  status_append_list(draw_list, lists.top_bar);
  // Records 0 to 3 of the top bar are the buttons and 11 to 14 their labels; the size test stops
  // the loop if the list is shorter than that.
  for (std::int32_t k = 0; k < 4 && std::size_t(k) + 11 < draw_list.size(); ++k) {
    StatusSprite& button = draw_list[std::size_t(k)].sprite;
    button.sheet = k == selected ? 11 : 0;
    button.sprite = 0;
    StatusSprite& label = draw_list[std::size_t(k) + 11].sprite;
    label.sprite = k;
    // Sheet 10 is for the unselected labels. The selected one uses 12 while the tab row waits for
    // a choice, and 13 once the choice is made or the focus lies elsewhere.
    label.sheet = k != selected ? 10 : (tab_row && !tab_chosen) ? 12 : 13;
  }
  status_append_list(draw_list, lists.panel2_frame);
  status_append_list(draw_list, lists.panel3_frame);
  status_append_list(draw_list, lists.panel4_frame);
  status_append_grid_frame(draw_list, items);
  status_append_list(draw_list, lists.text_area);
  std::size_t first = draw_list.size();
  status_append_list(draw_list, lists.overlay);
  for (std::size_t k = first; k < draw_list.size(); ++k) {
    std::array<float, 4>& colour = draw_list[k].sprite.colour;
    // Element 0 is the alpha and stays as the list has it; the fade scales the three colour
    // channels alone.
    colour[1] = colour[2] = colour[3] = layout.fade;
  }
  first = draw_list.size();
  status_append_list(draw_list, lists.bars);
  // Each step of a bar moves its record by 2 pixels: bar_b 0 gives y 216 and 10 gives 196, bar_a 0
  // gives x 412 and 10 gives 392.
  if (draw_list.size() > first + 3) {
    draw_list[first + 1].sprite.y = float(92 - 2 * layout.bar_b + 124);
    draw_list[first + 3].sprite.x = float(46 - 2 * layout.bar_a + 366);
  }
  // The file part hides the condition, but not before folder_opening falls, so portrait and trace
  // stay while the bars are still growing.
  const bool condition_shown = !(file_part && !folder_opening);
  first = draw_list.size();
  status_append_list(draw_list, lists.portrait);
  for (std::size_t record = 0; first + record < draw_list.size(); ++record) {
    StatusSprite& sprite = draw_list[first + record].sprite;
    // The sheet holds the players side by side in rows of four, one row for each record: player 2
    // takes sprites 2, 6, 10, 14 and 18.
    if (record < 5) sprite.sprite = std::int32_t(items.player) + 4 * std::int32_t(record);
    if (record == 10) sprite.sprite = status_condition_label(monitor, items);
    if ((record < 5 || record == 10) && !condition_shown) sprite.sprite = -1;
  }
  // A sprite number of -1 marks a record as hidden. Dropping it here keeps it out of the sort and
  // away from draw_status_sprite.
  std::erase_if(draw_list, [](const StatusDrawEntry& e) { return e.quad < 0 && e.sprite.sprite < 0; });
  if (condition_shown) {
    for (std::size_t k = 0; k < monitor.quads.size(); ++k) {
      const float depth = monitor.quads[k][0].depth;
      StatusDrawEntry entry;
      // A quad's vertices carry the reciprocal of the sprites' depth, so 0.01 becomes 100. Zero
      // would divide by zero and takes the far limit of 65534 instead, which also caps very small
      // values.
      entry.sprite.depth = depth == 0 ? 65534.0f : std::min(1.0f / depth, 65534.0f);
      entry.quad = std::int32_t(k);
      draw_list.push_back(entry);
    }
  }
  status_sort_draw_list(draw_list);
}

void StatusScreen::render_panels(MenuResources& resources, MenuCanvas& canvas, const ItemWork& items) {
  canvas.fill_rect(0, 0, canvas.width, canvas.height, kStatusBackground);
  const StatusPanelPoints points = status_panel_points(&layout);
  build_draw_list(items);
  for (const StatusDrawEntry& entry : draw_list) {
    if (entry.quad < 0) {
      draw_status_sprite(resources, canvas, entry.sprite, points, layout.bar_a, layout.bar_b);
      continue;
    }
    if (resources.menu_textures.size() <= kStatusMonitorTexture) continue;
    QuadVertex quad[4];
    for (std::size_t v = 0; v < 4; ++v) {
      quad[v] = monitor.quads[std::size_t(entry.quad)][v];
      // The trace's points are relative to panel 2, so it travels with that panel during the
      // layout animation. The quad is a copy; the monitor's own points stay unshifted.
      quad[v].x += float(points[2][0]);
      quad[v].y += float(points[2][1] - 100);
    }
    canvas.draw_quad(resources.menu_textures[kStatusMonitorTexture], quad);
  }
  status_draw_cells(resources, canvas, items, points);

  const std::span<const MenuSprite> cursor_sheet = status_sprite_sheets[kStatusCursorSheet];
  for (const StatusCursorFrame& frame : cursor_frames(items)) {
    // Both numbers are checked before use, kind against the cursor sheet and the texture against
    // those loaded; a frame that fails is skipped.
    if (!frame.visible || frame.kind < 0 || std::size_t(frame.kind) >= cursor_sheet.size()) continue;
    const MenuSprite& entry = cursor_sheet[std::size_t(frame.kind)];
    if (entry.texture < 0 || std::size_t(entry.texture) >= resources.menu_textures.size()) continue;
    const float b = frame.brightness;
    canvas.blit_rotated_256(resources.menu_textures[std::size_t(entry.texture)], points[5][0] + std::int32_t(frame.x),
                            points[5][1] + std::int32_t(frame.y), frame.width, entry.height, entry.left, entry.top,
                            entry.right, entry.bottom, argb_from_color4(1, b, b, b), false, 0);
  }

  const std::uint32_t* bank = items.current_bank();
  // Word 0 of the bank is the number of the equipped cell and not an item: 4 means the item in
  // bank[4]. It is tested for 1 to 11 before it serves as an index, and 0 draws nothing.
  if (bank[0] >= 1 && bank[0] <= 11 && item_word_id(bank[bank[0]]) != 0) {
    const std::uint32_t word = bank[bank[0]];
    const bool wide = (item_flags_of(item_word_id(word)) & kItemTwoCells) != 0;
    const std::int32_t x = points[3][0] + (wide ? 24 : 58), y = points[3][1] + 8;
    resources.draw_icon(canvas, item_word_id(word), x, y, 48, 68);
    resources.draw_item_count(canvas, word, x, y, false);
  }

  const std::int32_t item = cursor_item(items);
  const bool examine_busy = examining && (layout.flags & kLayoutBusy);
  if (shown_item == 0 && item != 0 && !file_view && !tab_row && !menu_open && menu_fade == 0 && !window.open &&
      !examine_busy) {
    // A nonzero item proves that the cursor is within 1 to 11, as cursor_item gives 0 otherwise,
    // so bank[cursor] stays inside the cells.
    const std::uint32_t name = item_picture_id(bank[cursor]);
    // draw_folder shares this one-entry cache, keyed by the entry number. Text and key must change
    // together, or an item's name could show as a file's title.
    if (name != name_shown_) {
      name_text_ = resources.item_name(name);
      name_shown_ = name;
    }
    draw_message(resources, canvas, name_text_, points[6][0] + 16, points[6][1] + 10, 0.95f, kStatusWhite, false, -1,
                 1.0f);
  }

  draw_command_menu(resources, canvas, items, points);
  // An item the world shows comes first, then the one under inspection, then the cursor's. The
  // inspection keeps its own item, so the model doesn't depend on what the cell holds.
  const std::int32_t modelled = shown_item != 0 ? shown_item : inspection.active() ? inspection.item() : item;
  if ((examining || shown_item != 0) && modelled > 0 && modelled < 145)
    draw_item_model_view(resources, canvas, *this, modelled, points);
  if (file_view && folder_view && !folder_opening) draw_folder(resources, canvas, items, points);
}

void StatusScreen::draw_folder(MenuResources& resources, MenuCanvas& canvas, const ItemWork& items,
                               const StatusPanelPoints& points) {
  draw_folder_model_view(resources, canvas, *this, items, points);
  if (!folder.is_reading()) return;
  if (!folder_closing) {
    const std::span<const StatusSprite> portrait = status_sprite_lists.portrait;
    for (std::size_t side = 0; side < 2; ++side) {
      if (kStatusFolderArrows[side] >= portrait.size()) continue;
      // The arrow is a copy, because its colour is set for this frame and the portrait list is
      // shared with build_draw_list.
      StatusSprite arrow = portrait[kStatusFolderArrows[side]];
      const float level = folder.arrow_level(std::uint32_t(side));
      arrow.colour[1] = arrow.colour[2] = arrow.colour[3] = level;
      draw_status_sprite(resources, canvas, arrow, points, layout.bar_a, layout.bar_b);
    }
  }
  if (folder.animating()) return;
  const std::uint32_t title = kStatusFileTitles + std::uint32_t(file);
  if (title != name_shown_) {
    name_text_ = resources.item_name(title);
    name_shown_ = title;
  }
  draw_message(resources, canvas, name_text_, points[6][0] + 14, points[6][1] + 10, 1.0f, kStatusWhite, false, -1,
               1.0f);
}

void StatusScreen::draw_command_menu(const MenuResources& resources, MenuCanvas& canvas, const ItemWork& items,
                                     const StatusPanelPoints& points) const {
  std::int32_t item = 0, lit = 0, slide = 0;
  if (menu_open) {
    item = shown_item != 0 ? shown_item : combining ? combine_item : cursor_item(items);
    lit = command;
    // The offset passed below is slide - 96, or -24 times the tick count: 0 at tick 0 and -96 at
    // tick 4. The fade counts down from 4, so the menu goes back the way it came.
    slide = 96 - 24 * menu_slide;
  } else if (menu_fade > 0) {
    item = fading_item;
    lit = fading_command;
    slide = 96 - 24 * menu_fade;
  } else {
    return;
  }
  // Without a fire_mode hook the burst mode reads as off.
  const bool burst = fire_mode && fire_mode();
  for (const StatusSprite& sprite : command_menu_sprites(item, lit, burst)) {
    if (!(sprite.flags & kStatusSpriteEnabled)) continue;
    // Sprites of panel 11 alone take the slide; the rest of the menu stays with its panel.
    draw_status_sprite(resources, canvas, sprite, points, layout.bar_a, layout.bar_b,
                       sprite.panel == 11 ? slide - 96 : 0);
  }
}

}  // namespace orvek
