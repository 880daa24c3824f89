#pragma once
// The status screen's static sprites: every frame piece, label, bar and
// overlay is a record placed relative to one of the layout's twelve panels,
// cut from one of 23 sheets of menu sprites. The values live in
// native/menus/status_sprites.json, turned into these tables when the
// program is built. The screen and the item box copy a list into a draw
// list, change what the frame needs (the selected tab, the fade, the bars),
// sort it by depth and draw it.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"

namespace orvek {

struct ItemWork;
struct StatusLayout;

// Bits of StatusSprite::flags.
inline constexpr std::uint32_t kStatusSpriteMirror = 0x8;
inline constexpr std::uint32_t kStatusSpriteHighlighted = 0x4;
inline constexpr std::uint32_t kStatusSpriteEnabled = 0x20;  // the command menu's sprites

// The colour under the status screen and the item box, and their text's.
inline constexpr std::uint32_t kStatusBackground = 0xFF101010u;
inline constexpr std::uint32_t kStatusWhite = 0xFFFFFFFFu;

inline constexpr std::int32_t kStatusSheets = 23;
inline constexpr std::int32_t kStatusPanels = 12;

struct StatusSprite {
  float x = 0, y = 0;  // relative to the panel
  float depth = 0;     // larger values are drawn first
  std::int32_t angle = 0;
  std::uint32_t flags = 0;
  std::int32_t sprite = -1;  // index in the sheet; -1 or 255 ends a list
  std::int32_t panel = 0;
  std::int32_t sheet = 0;
  float tile_step = 0;          // pixels between copies
  std::int32_t tile_counts = 0;  // (x count << 4) | y count
  std::array<float, 4> colour{1, 1, 1, 1};  // alpha, red, green, blue
  std::uint32_t blend = 0;
};

// The lists as the tables hold them, each ending at its last record or at a
// record whose sprite is -1 or 255.
struct StatusSpriteLists {
  std::span<const StatusSprite> top_bar, panel2_frame, panel3_frame, panel4_frame, grid_frame, text_area, overlay,
      bars, portrait, command_menu;
  std::span<const StatusSprite> box_frame, box_cells, box_sides, box_extras;
};
extern const StatusSpriteLists status_sprite_lists;
// Sheets 18 and 21 are empty; 6, 11 and 17 are one sheet.
extern const std::array<std::span<const MenuSprite>, kStatusSheets> status_sprite_sheets;
// The open positions of the layout's panels.
extern const std::array<std::array<float, 2>, kStatusPanels> status_panel_origins;

// Record numbers the frame changes.
inline constexpr std::size_t kStatusGridRaised[] = {6, 8, 9, 13, 14};  // up 48 without the side pack
inline constexpr std::size_t kStatusFolderArrows[] = {13, 14};          // of the portrait list

// A sprite of the draw list, or condition monitor quad `quad` (-1 a sprite).
struct StatusDrawEntry {
  StatusSprite sprite;
  std::int32_t quad = -1;
};

// Panel positions of a frame: the layout's panels rounded to whole pixels
// (halves away from zero), or the rest positions without a layout.
using StatusPanelPoints = std::array<std::array<std::int32_t, 2>, kStatusPanels>;
StatusPanelPoints status_panel_points(const StatusLayout* layout);

// The list's records up to its end record, appended.
void status_append_list(std::vector<StatusDrawEntry>& list, std::span<const StatusSprite> sprites);
// Stably by depth, larger first.
void status_sort_draw_list(std::vector<StatusDrawEntry>& list);

// Draws one sprite at its panel (step 4 of the screen): skipped for a sheet
// or panel outside the tables, an empty sheet, a sprite outside its sheet or
// a texture outside the menu textures; the bar sheet's entries follow the
// bar counters; tiled copies along the step.
void draw_status_sprite(const MenuResources& resources, MenuCanvas& canvas, const StatusSprite& sprite,
                        const StatusPanelPoints& points, std::int32_t bar_a, std::int32_t bar_b,
                        std::int32_t x_shift = 0);

// The grid frame's list, its lower pieces raised a row without the side pack.
void status_append_grid_frame(std::vector<StatusDrawEntry>& list, const ItemWork& items);

// Where a bag cell's picture goes, and its width (136 for a two-cell item).
struct StatusCellPlace {
  std::int32_t x = 0, y = 0, width = 68;
};
StatusCellPlace status_cell_place(const ItemWork& items, std::int32_t cell, const StatusPanelPoints& points);
// Cell 1, then the grid's cells while the units hold them: picture, count
// and the "E" of the equipped cell.
void status_draw_cells(const MenuResources& resources, MenuCanvas& canvas, const ItemWork& items,
                       const StatusPanelPoints& points);

// The command menu of item `item` with `command` lit (the burst switch for
// item 10): its 18 sprites, the disabled ones without kStatusSpriteEnabled.
std::array<StatusSprite, 18> command_menu_sprites(std::int32_t item, std::int32_t command, bool fire_mode);

// Sprite n of the file page sheet at (x, 224), corners in 1/256 of the
// texture's size.
void draw_file_sprite(MenuCanvas& canvas, const SceneTexture& texture, std::int32_t n, std::int32_t x,
                      std::uint32_t colour);

}  // namespace orvek
