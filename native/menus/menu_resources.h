#pragma once
// The loaded menu assets every screen draws with: the system message file
// (item names and the system messages), the menu textures of the item
// archive, the four font pages (plain, and a grey copy that a colour tints),
// the UI palette banks of the digits, the status screen's sprite records and
// the caches the screens fill on first use. The host owns one in every run but
// the archive preview, whose absence is how the host recognises preview mode;
// a tree without the message file, the menu bundle or the font pages does not
// start.
//
// On top sit the text routines of every screen: draw_message (game text with
// colour, new-line, choice-mark and item-name codes), draw_text and
// draw_text_scaled (ASCII), ascii_text_width and draw_glyph_run (game text as
// textured quads with a reveal limit).
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/not_built_set.h"
#include "assets/scene_texture.h"
#include "menus/game_message.h"
#include "menus/menu_canvas.h"

namespace orvek {

class SceneRaster;
struct StatusModelViews;

// The status screen's sprite records, relative to the data root.
inline constexpr const char* kStatusSpritePath = "files/STATUS.SPR";
inline constexpr std::uint64_t kMaxStatusSpriteBytes = 0x10000;

// A menu sprite record (40 bytes in the sprite file): its size on the canvas,
// two words not read here, the source rectangle in 1/256 of its texture's
// width and height, and the menu texture it lies on.
struct MenuSprite {
  std::int32_t width = 0, height = 0;
  std::int32_t word2 = 0, word3 = 0;
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::int32_t texture = -1;
  std::int32_t word9 = 0;
};

// A background row (40 bytes): `repeat` + 1 copies of one sprite record, the
// k-th at (x, y + k x step). A sprite number of -1 or 255 ends the rows.
struct MenuBackgroundRow {
  float x = 0, y = 0;
  std::int32_t sprite = -1;
  float step = 0;
  std::uint32_t repeat = 0;  // low four bits
};

inline constexpr std::size_t kBackgroundRows = 12;

// The records the status screen's pieces use, by role; -1 none.
struct StatusSpriteRoles {
  std::array<std::int32_t, 3> bag_side{-1, -1, -1};  // the bag frame's left pieces, top to bottom
  std::int32_t bag_top = -1;
  std::int32_t bag_bottom = -1;
  std::int32_t divider = -1;         // the divider row's end piece
  std::int32_t divider_middle = -1;
  std::int32_t panel = -1;           // the bottom panel, stretched
  std::int32_t panel_corner = -1;
  std::int32_t panel_edge = -1;
  std::array<std::int32_t, 5> condition{-1, -1, -1, -1, -1};  // 0..3 by falling HP, 4 poisoned
  std::int32_t cursor_frame = -1;
};

// The sprite file: "SSPR", a u32 record count (1..1024) and the 40-byte
// records; 12 background rows of 40 bytes (x, y, sprite, step as f32, i32,
// f32, the repeat count as u32, 20 bytes not read); the 16 role record
// numbers as i32 in StatusSpriteRoles order. Record numbers outside the
// records read as none. Throws the view's errors, "status sprite file:
// bad magic" or "status sprite file: record count".
struct StatusSprites {
  std::vector<MenuSprite> records;
  std::array<MenuBackgroundRow, kBackgroundRows> rows{};
  StatusSpriteRoles roles;

  // Record n, or none.
  const MenuSprite* record(std::int32_t n) const {
    return n >= 0 && std::size_t(n) < records.size() ? &records[std::size_t(n)] : nullptr;
  }
};
StatusSprites parse_status_sprites(const Bytes& bytes);

// Advance in pixels at scale 1 of glyph codes 0..125 (codes 0..107 are ASCII
// 32..139).
extern const std::array<std::uint8_t, 126> glyph_width_table;

// Glyph g of the font (324 to a page, 18 x 18 cells of 14/256 of the page)
// drawn w x h at (x, y) in the colour; nothing when its page is missing.
void draw_font_glyph(const std::vector<SceneTexture>& pages, MenuCanvas& canvas, std::uint32_t g, std::int32_t x,
                     std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour);

class MenuResources {
 public:
  MenuResources() = default;

  // Builds the object from the data tree (texture overrides from the mods
  // root): the font atlas (load_font_atlas), then files/SYSMES.ALD (at most
  // 4 MiB) with its two tables, which becomes the process's item-name table,
  // and the status screen's sprite records when the tree has them. Throws
  // the read and bound errors of the files, "invalid vector subscript" for
  // an empty menu bundle and "missing cooked font atlas under <path>".
  void load(std::filesystem::path data, std::filesystem::path mods);
  // Takes the bytes of a system message file: checks that its first word and
  // the system table's count lie inside, keeps them and binds their item
  // names as the process's table. Throws the bound errors.
  void load_message_file(Bytes bytes);
  // (Re)loads the menu textures of archives/ITEM1/0145.bin (at most 8 MiB)
  // with their palette banks and overrides, the four font pages and their
  // grey copies, and empties every cache that holds textures.
  void load_font_atlas();

  // Game message n of the system table. Throws "message index outside table"
  // and the table's errors. Resources never loaded give the empty message
  // for every message and name.
  GameMessage message(std::uint32_t n) const;
  // Item name n of the item-name table (also the file titles, 159 + file).
  GameMessage item_name(std::uint32_t n) const;
  // The same as plain text, its own item names expanded.
  std::string item_name_text(std::uint32_t n) const;
  // Item name n's codes read in place (the drawing's nested names).
  ItemNameCodes item_name_codes(std::uint32_t n) const;
  // Tells once that this file's names expand past the bound of one text.
  void report_name_expansion() const;

  // The picture of item 0..255 in a box of height x width at (x, y), the width
  // doubled for a two-cell item; item 0 draws the empty-slot picture.
  void draw_icon(MenuCanvas& canvas, std::uint32_t item, std::int32_t x, std::int32_t y, std::int32_t height,
                 std::int32_t width) const;
  // The count, percentage or infinity mark of an item word inside its cell,
  // in the digits of its palette bank (19 down with low_row, else 32).
  // Throws "missing original UI palette bank" when the bank is not loaded.
  void draw_item_count(MenuCanvas& canvas, std::uint32_t word, std::int32_t x, std::int32_t y, bool low_row) const;

  // The three title pictures of archives/ADV/0002.bin (title_pictures.cpp),
  // passed through the overrides of the set "title", once: 0 the title
  // picture, 1 a further picture, 2 the sheet of the press-start row, the
  // menu rows and the captions. Throws the read and bound errors of the
  // file and "original title texture missing" for a block that does not
  // decode to one picture.
  void load_title_textures();
  // Title picture i, loading them first; i of 3 or more throws out of range.
  const SceneTexture& title_texture(std::size_t i);
  // The background of every title screen: the title picture over the whole
  // canvas and its two captions with their shadows.
  void draw_title_background(MenuCanvas& canvas);

  // Filled by the screens that use them on first use; emptied on every reload.
  std::vector<SceneTexture> title_textures;
  // The title background as draw_title_background composes it, for a canvas
  // of title_background_width pixels a row; made again after the title
  // textures were (re)loaded.
  std::vector<std::uint32_t> title_background;
  std::int32_t title_background_width = 0;
  std::vector<SceneTexture> screen_textures;
  std::map<std::uint32_t, std::vector<SceneTexture>> screen_texture_sets;  // the other screens' own, untouched here
  std::map<std::uint32_t, std::vector<SceneTexture>> file_pages;  // by file number
  // The ranking screen's wallpapers by (second half, ending message).
  std::map<std::pair<std::uint8_t, std::uint32_t>, std::vector<SceneTexture>> wallpapers;
  std::vector<SceneTexture> menu_textures;  // 3 and 4 the item picture sheets, 2 the condition monitor's
  std::vector<SceneTexture> font_pages;     // 4
  std::vector<SceneTexture> grey_pages;     // the font pages, grey levels stretched
  SceneTexture palette_base;                // menu texture 0 before its overrides
  std::map<std::uint32_t, SceneTexture> palette_banks;
  Bytes message_file;
  std::uint64_t system_table = 0;  // offset of the system message table
  std::filesystem::path data_root;
  std::filesystem::path mods_root;
  std::map<std::uint32_t, std::vector<SceneTexture>> item_textures;  // by item model
  std::map<std::uint32_t, Bytes> item_models;                        // by model number
  std::shared_ptr<StatusModelViews> model_views;  // the status screen's 3D views, made on first use
  StatusSprites status_sprites;
  NotBuiltSet not_built;

 private:
  std::shared_ptr<const ItemNameTable> item_names_;  // the table made of message_file
};

// Draws a message with its first glyph's top left at (x, y): glyphs from the
// grey pages (tinted by the colour) or the plain ones, new lines 30 x scale_y
// down, spaces 14 x scale_x wide, colour codes, item names (four levels deep
// at most: "recursive item-name message"; kMaxItemNameExpansion codes of
// names in all) and choice marks, the cursor before the mark of choice
// `selection` (-1 none). Glyphs on pages the font lacks draw nothing.
void draw_message(const MenuResources& resources, MenuCanvas& canvas, const GameMessage& message, std::int32_t x,
                  std::int32_t y, float scale_x, std::uint32_t colour, bool grey_font, std::int32_t selection,
                  float scale_y);
// ASCII text in the plain pages.
void draw_text(const MenuResources& resources, MenuCanvas& canvas, std::string_view text, std::int32_t x,
               std::int32_t y, float scale, std::uint32_t colour);
void draw_text(const MenuResources& resources, SceneRaster& frame, std::string_view text, std::int32_t x,
               std::int32_t y, float scale, std::uint32_t colour);
// ASCII text in the grey pages, tinted by the colour.
void draw_text_scaled(const MenuResources& resources, MenuCanvas& canvas, std::string_view text, std::int32_t x,
                      std::int32_t y, float scale_x, std::uint32_t colour, float scale_y);
// The width of ASCII text at a scale as a float: 14 for a space, the glyph
// width of other bytes 32..139, of the question mark otherwise.
float ascii_text_widthf(std::string_view text, float scale);
// The same truncated to an integer.
std::int32_t ascii_text_width(std::string_view text, float scale);

// A message as textured quads of the plain pages, for the typewriter-style
// screens: glyphs 28 x scale across from (x, y), new lines line_scale x 30
// down; count 0 draws the whole message, else that many glyphs (spaces too
// with count_spaces). Item names are not inserted (their code and operand are
// passed over). Throws "typewriter glyph missing from original font atlas"
// for a glyph on a page the font lacks.
void draw_glyph_run(const MenuResources& resources, MenuCanvas& canvas, const GameMessage& message, float x, float y,
                    std::uint32_t colour, float scale_x, float scale_y, float line_scale, std::uint32_t count,
                    bool count_spaces);

}  // namespace orvek
