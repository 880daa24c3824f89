/*
 * Turns the tables of status sprites into pictures on the menu canvas. A caller appends table
 * lists to a draw list with status_append_list, orders it with status_sort_draw_list and hands the
 * sprites to draw_status_sprite, with the panel positions status_panel_points gives for the frame.
 * The tables are constant, so per-frame changes go into copies: the draw list holds its own
 * records, and command_menu_sprites returns an adjusted copy of its list. draw_file_sprite stands
 * apart and draws straight from a sheet, without panels or a draw list.
 */
#include "menus/status_sprites.h"

#include <algorithm>
#include <cmath>

#include "menus/item_tables.h"
#include "menus/status_layout.h"
#include "menus/status_sprite_tables.h"  // written from status_sprites.json at build time

namespace orvek {

namespace sprite_json = status_sprite_json;

// Records are addressed by number, so the sizes are checked at compile time: command_menu_sprites
// copies 18 records, and the last two checks need index 14 to exist.
static_assert(std::size(sprite_json::top_bar) == 15);
static_assert(std::size(sprite_json::command_menu) == 18);
static_assert(std::size(sprite_json::box_frame) == 64);
static_assert(std::size(sprite_json::box_cells) == 16);
static_assert(std::size(sprite_json::box_sides) == 10);
static_assert(std::size(sprite_json::box_extras) == 16);
static_assert(std::size(sprite_json::portrait) > kStatusFolderArrows[1]);
static_assert(std::size(sprite_json::grid_frame) > kStatusGridRaised[4]);

// The initialisers follow the member order of StatusSpriteLists. All the spans have one type, so
// swapping two would still compile and show the wrong pieces.
const StatusSpriteLists status_sprite_lists = {
    sprite_json::top_bar,    sprite_json::panel2_frame, sprite_json::panel3_frame, sprite_json::panel4_frame,
    sprite_json::grid_frame, sprite_json::text_area,    sprite_json::overlay,      sprite_json::bars,
    sprite_json::portrait,   sprite_json::command_menu, sprite_json::box_frame,    sprite_json::box_cells,
    sprite_json::box_sides,  sprite_json::box_extras};

const std::array<std::span<const MenuSprite>, kStatusSheets> status_sprite_sheets = sprite_json::sheets;

const std::array<std::array<float, 2>, kStatusPanels> status_panel_origins = {
    {{0, 0}, {28, 40}, {0, 100}, {352, 40}, {520, 40}, {436, 120}, {28, 332}, {328, 120}, {60, 132}, {436, 40},
     {28, 40}, {452, 120}}};

namespace {

constexpr std::int32_t kStatusBarSheet = 8;

bool status_list_end(const StatusSprite& sprite) { return sprite.sprite == -1 || sprite.sprite == 255; }

}  // namespace

StatusPanelPoints status_panel_points(const StatusLayout* layout) {
  StatusPanelPoints points{};
  for (std::size_t p = 0; p < points.size(); ++p) {
    if (layout) {
      points[p] = {std::int32_t(std::lround(layout->panels[p].x)), std::int32_t(std::lround(layout->panels[p].y))};
    } else {
      // The rest positions are whole numbers, so this cast drops nothing.
      points[p] = {std::int32_t(status_panel_origins[p][0]), std::int32_t(status_panel_origins[p][1])};
    }
  }
  return points;
}

void status_append_list(std::vector<StatusDrawEntry>& list, std::span<const StatusSprite> sprites) {
  for (const StatusSprite& sprite : sprites) {
    if (status_list_end(sprite)) return;
    list.push_back({sprite, -1});
  }
}

void status_sort_draw_list(std::vector<StatusDrawEntry>& list) {
  // An insertion sort: stable without the buffer std::stable_sort takes from
  // the heap, and quick for the hundred-odd sprites of a frame.
  for (std::size_t k = 1; k < list.size(); ++k) {
    // Strictly greater, so equal depths keep their order: 5, 9, 5, 7 becomes 9, 7, 5, 5 with the
    // two fives as they were.
    if (!(list[k].sprite.depth > list[k - 1].sprite.depth)) continue;
    // Copied out first, because the shifting below overwrites slot k.
    const StatusDrawEntry entry = list[k];
    std::size_t at = k;
    while (at > 0 && entry.sprite.depth > list[at - 1].sprite.depth) {
      list[at] = list[at - 1];
      --at;
    }
    list[at] = entry;
  }
}

void draw_status_sprite(const MenuResources& resources, MenuCanvas& canvas, const StatusSprite& sprite,
                        const StatusPanelPoints& points, std::int32_t bar_a, std::int32_t bar_b, std::int32_t x_shift) {
  if (sprite.sheet < 0 || sprite.sheet >= kStatusSheets || sprite.panel < 0 || sprite.panel >= kStatusPanels) return;
  const std::span<const MenuSprite> sheet = status_sprite_sheets[std::size_t(sprite.sheet)];
  // An empty sheet is rejected here too, since no index is below its size of 0.
  if (sprite.sprite < 0 || std::size_t(sprite.sprite) >= sheet.size()) return;
  // A copy, because the bar sizes below are written into it and the sheet is constant.
  MenuSprite entry = sheet[std::size_t(sprite.sprite)];
  if (entry.texture < 0 || std::size_t(entry.texture) >= resources.menu_textures.size()) return;
  if (sprite.sheet == kStatusBarSheet) {
    // The bars open and close the middle area: their height (or width) and
    // the source edge follow the counters.
    if (sprite.sprite == 0) {
      entry.height = 2 * bar_b;
      entry.top = 46 - bar_b;
    } else if (sprite.sprite == 1) {
      entry.height = 2 * bar_b;
      entry.bottom = bar_b + 78;
    } else if (sprite.sprite == 2) {
      entry.width = 2 * bar_a;
      entry.left = 249 - bar_a;
    }
    // A counter at 0 leaves no area, so the bar is skipped.
    if (entry.width < 1 || entry.height < 1) return;
  }
  const SceneTexture& texture = resources.menu_textures[std::size_t(entry.texture)];
  const std::array<std::int32_t, 2>& panel = points[std::size_t(sprite.panel)];
  // The sprite's offsets are cut to whole pixels before the panel position is added; x_shift moves
  // x alone.
  const std::int32_t x = std::int32_t(sprite.x) + x_shift + panel[0], y = std::int32_t(sprite.y) + panel[1];
  const std::int32_t x_count = (sprite.tile_counts >> 4) & 0xF, y_count = sprite.tile_counts & 0xF;
  const std::uint32_t colour = argb_from_color4(sprite.colour[0], sprite.colour[1], sprite.colour[2], sprite.colour[3]);
  const bool mirror = (sprite.flags & kStatusSpriteMirror) != 0;
  // The counts are extra copies, so tile_counts 0 still draws one.
  const std::int32_t copies = std::max(x_count, y_count) + 1;
  for (std::int32_t l = 0; l < copies; ++l) {
    // The axis with the smaller count stops at its last step. With tile_counts 0x31 and a step of
    // 32 the offsets are (0, 0), (32, 32), (64, 32) and (96, 32).
    canvas.blit_rotated_256(texture, x + std::int32_t(float(std::min(l, x_count)) * sprite.tile_step),
                            y + std::int32_t(float(std::min(l, y_count)) * sprite.tile_step), entry.width,
                            entry.height, entry.left, entry.top, entry.right, entry.bottom, colour, mirror,
                            sprite.angle);
  }
}

std::array<StatusSprite, 18> command_menu_sprites(std::int32_t item, std::int32_t command, bool fire_mode) {
  std::array<StatusSprite, 18> sprites{};
  std::copy_n(sprite_json::command_menu, sprites.size(), sprites.begin());
  for (StatusSprite& sprite : sprites) sprite.flags |= kStatusSpriteEnabled;
  // Fits the frame to the number of labels: 3, 4 or 5 labels put the corners at 84, 116 or 148, 32
  // pixels a row. The row counts go into the low four bits of tile_counts, which keeps the x count
  // above them, so they must stay within 15.
  auto place = [&](float corners, float bottom, float line, std::int32_t fill_rows, std::int32_t side_rows) {
    sprites[2].y = sprites[3].y = corners;
    sprites[5].y = bottom;
    sprites[7].y = line;
    sprites[8].tile_counts = (sprites[8].tile_counts & ~0xF) | fill_rows;
    sprites[9].tile_counts = (sprites[9].tile_counts & ~0xF) | side_rows;
    sprites[10].tile_counts = (sprites[10].tile_counts & ~0xF) | side_rows;
  };
  auto disable = [&](std::size_t record) { sprites[record].flags &= ~kStatusSpriteEnabled; };
  constexpr std::size_t kFirstLabel = 13;
  if (item_flags_of(std::uint32_t(item)) & kItemWeapon) {
    sprites[kFirstLabel].sprite = 7;  // Equip
    if (item == 10) {
      place(148, 184, 180, 3, 4);
      sprites[kFirstLabel + 4].sprite = 11 + (fire_mode ? 1 : 0);
    } else {
      place(116, 152, 148, 2, 3);
      disable(kFirstLabel + 4);
      disable(11);
      disable(12);
    }
  } else {
    sprites[kFirstLabel].sprite = 8;  // Use
    disable(kFirstLabel + 3);
    disable(kFirstLabel + 4);
    place(84, 120, 116, 1, 2);
    disable(11);
    disable(12);
  }
  // The labels are records 13 to 17. A command outside 0..4 lights none of them.
  for (std::size_t k = 0; k < 5; ++k) {
    StatusSprite& label = sprites[kFirstLabel + k];
    if (std::int32_t(k) == command) {
      label.colour = {1, 0.125f, 0.5f, 1};
      label.flags |= kStatusSpriteHighlighted;
    } else {
      label.colour = {1, 1, 1, 1};
      label.flags &= ~kStatusSpriteHighlighted;
    }
  }
  return sprites;
}

void draw_file_sprite(MenuCanvas& canvas, const SceneTexture& texture, std::int32_t n, std::int32_t x,
                      std::uint32_t colour) {
  constexpr std::size_t kFileSheet = 22;
  const std::span<const MenuSprite> sheet = status_sprite_sheets[kFileSheet];
  if (n < 0 || std::size_t(n) >= sheet.size()) return;
  const MenuSprite& entry = sheet[std::size_t(n)];
  const std::int32_t w = std::int32_t(texture.width), h = std::int32_t(texture.height);
  // The corners scale with the texture but the drawn size does not: a left of 64 on a texture 512
  // wide becomes 128. Multiplying before dividing keeps the fraction until the end.
  canvas.blit_rotated(texture, x, 224, entry.width, entry.height, entry.left * w / 256, entry.top * h / 256,
                      entry.right * w / 256, entry.bottom * h / 256, colour, false, 0);
}

}  // namespace orvek
