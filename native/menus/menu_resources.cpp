/*
 * Loads what the 2D screens draw with (font pages, menu sheets, palette banks, messages, status
 * sprite records) and draws text, item icons and item counts from it. MenuResources::load resets
 * the object, then reads the fonts and sheets, the message file and the optional sprite records;
 * the drawing code only reads the result. Strings become message codes through ascii_message and
 * go to draw_message, whose walker draws each glyph with draw_font_glyph and calls itself for item
 * names. draw_glyph_run is a second walker with float positions and a glyph limit, which does not
 * expand names.
 */
#include "menus/menu_resources.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "assets/asset_view.h"
#include "assets/fs_error.h"
#include "assets/texture_bundle.h"
#include "assets/texture_overrides.h"
#include "menus/item_tables.h"
#include "render/scene_raster.h"

namespace orvek {

namespace fs = std::filesystem;

// Cursor advance of each glyph code before scaling, in a cell 28 wide. The two walkers differ past
// its useful part: menu_draw_codes advances 28 for a code beyond the table, draw_glyph_run
// advances 0 from code 108 on.
const std::array<std::uint8_t, 126> glyph_width_table = {
    28, 14, 14, 28, 28, 28, 28, 14, 14, 14, 28, 22, 14, 20, 14, 28,  // 0-15
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 14, 14, 28, 28, 28, 20,  // 16-31
    28, 24, 24, 24, 24, 24, 24, 24, 24, 14, 18, 26, 20, 28, 26, 24,  // 32-47
    22, 24, 24, 20, 20, 24, 22, 28, 22, 22, 20, 14, 28, 14, 28, 20,  // 48-63
    28, 16, 16, 12, 16, 14, 14, 18, 18, 10, 12, 18, 10, 24, 18, 16,  // 64-79
    16, 16, 14, 14, 12, 18, 16, 20, 16, 16, 14, 28, 28, 28, 28, 28,  // 80-95
    28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28,  // 96-111
    28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28,          // 112-125
};

namespace {

constexpr const char* kMessagePath = "files/SYSMES.ALD";
constexpr const char* kMenuBundlePath = "archives/ITEM1/0145.bin";
constexpr const char* kFontDirectory = "textures/fonts";
constexpr std::size_t kFontPages = 4;
// 18 columns by 18 rows; a cell is 14/256 of the page's width and height, so the grid covers
// 252/256 of each side.
constexpr std::uint32_t kGlyphsPerPage = 324;
constexpr std::uint32_t kRecordBytes = 40;
constexpr std::uint32_t kMaxStatusRecords = 1024;
// The text itself is depth 0, so names may nest four deep; an item-name code inside a fourth-level
// name throws, which ends a chain of names that refer to each other.
constexpr int kMaxDrawnNameDepth = 4;

bool menu_regular_file_at(const fs::path& path) { return fs::is_regular_file(fs_status(path)); }

// The grey copy of a font page: opaque texels become grey levels of their
// brightest channel, stretched over the page's range of levels.
SceneTexture grey_page(const SceneTexture& page) {
  SceneTexture grey = page;
  const TexturePixels& texels = texture_pixels(page);
  std::uint32_t lo = 255, hi = 0;
  for (std::uint32_t t : texels) {
    // The colour stored under a fully transparent texel must not widen the range, so both passes
    // skip it.
    if ((t >> 24) == 0) continue;
    const std::uint32_t level = std::max({t >> 16 & 0xFF, t >> 8 & 0xFF, t & 0xFF});
    lo = std::min(lo, level);
    hi = std::max(hi, level);
  }
  // A page with no visible texel, or with one level only, has no range to stretch: it stays as it
  // is, and the division by hi - lo below never sees zero.
  if (lo >= hi) return grey;
  for (std::uint32_t& t : texture_pixels_mut(grey)) {
    if ((t >> 24) == 0) continue;
    const std::uint32_t level = std::max({t >> 16 & 0xFF, t >> 8 & 0xFF, t & 0xFF});
    // With levels 50 to 200 on the page, a texel of level 125 becomes 75 * 255 / 150 = 127; the
    // darkest becomes 0 and the brightest 255.
    const std::uint32_t g = (level - lo) * 255 / (hi - lo);
    t = (t & 0xFF000000u) | g << 16 | g << 8 | g;
  }
  return grey;
}

// A record is ten consecutive 32-bit words, the 40 bytes of kRecordBytes; a change to one must be
// matched in the other.
MenuSprite read_record(const AssetView& view, std::uint64_t at) {
  MenuSprite r;
  r.width = view.s32(at);
  r.height = view.s32(at + 4);
  r.word2 = view.s32(at + 8);
  r.word3 = view.s32(at + 12);
  r.left = view.s32(at + 16);
  r.top = view.s32(at + 20);
  r.right = view.s32(at + 24);
  r.bottom = view.s32(at + 28);
  r.texture = view.s32(at + 32);
  r.word9 = view.s32(at + 36);
  return r;
}

// One cursor is passed by reference through the text and its nested names, so a colour change, a
// line break or a choice inside a name carries on into the text after it. x0 is the column a new
// line returns to.
struct MenuTextCursor {
  std::int32_t x, y, x0;
  std::int32_t choice = 0;
  std::uint32_t colour;
  ItemNameBudget names;
};

// A template because it walks both a GameMessage and the ItemNameCodes of an inserted name. It
// stops at the end code or after size codes, whichever comes first.
template <typename Codes>
void menu_draw_codes(const MenuResources& res, MenuCanvas& canvas, const Codes& message, std::size_t size,
                     MenuTextCursor& at, float sx, float sy, bool grey, std::int32_t selection, int depth) {
  const std::vector<SceneTexture>& pages = grey ? res.grey_pages : res.font_pages;
  const std::int32_t cell_w = std::int32_t(sx * 28), cell_h = std::int32_t(sy * 28);
  for (std::size_t i = 0; i < size; ++i) {
    // The codes of inserted names count against the text's bound.
    if (depth > 0 && !at.names.take(1)) return;
    const std::uint16_t code = message[i];
    if (code == kMessageEnd) return;
    if (code == kMessageNewLine) {
      at.x = at.x0;
      at.y += std::int32_t(sy * 30);
    } else if (code == kMessageSpace) {
      at.x += std::int32_t(sx * 14);
    } else if (code == kMessageItemName) {
      // The code after this one is the item number, so it is consumed here; a text that ends
      // before it stops quietly.
      if (++i >= size) return;
      if (depth >= kMaxDrawnNameDepth) throw std::runtime_error("recursive item-name message");
      if (at.names.exceeded) continue;
      const ItemNameCodes name = res.item_name_codes(message[i]);
      menu_draw_codes(res, canvas, name, name.size, at, sx, sy, grey, selection, depth + 1);
      // When the names use up their budget, nested levels return one by one and the outermost text
      // reports it, then goes on with its own codes. Later names are skipped by the test above, so
      // the report is made once per text.
      if (at.names.exceeded) {
        if (depth > 0) return;
        res.report_name_expansion();
      }
    } else if (code == kMessageChoice) {
      // Choices are numbered from 0 in the order met, and only the one equal to selection gets the
      // marker; -1 matches none. The cursor moves either way, so the layout does not depend on the
      // selection. The marker's corners are those of glyph 28: column 10, row 1.
      if (at.choice == selection && !pages.empty())
        canvas.blit_rotated_256(pages[0], at.x, at.y, cell_w, cell_h, 140, 14, 154, 28, at.colour, false, 0);
      ++at.choice;
      at.x += std::int32_t(sx * 28);
    } else if (code < 0xFE00) {
      // A glyph on a page the font lacks draws nothing and keeps the cursor.
      if (code / kGlyphsPerPage >= pages.size()) continue;
      draw_font_glyph(pages, canvas, code, at.x, at.y, cell_w, cell_h, at.colour);
      const std::int32_t w = code < glyph_width_table.size() ? glyph_width_table[code] : 28;
      at.x += std::int32_t(float(w) * sx);
    } else if (code <= 0xFEFF) {
      // The new colour replaces the caller's whole value, alpha included, so text drawn half
      // transparent turns opaque here. Codes of this range not listed go back to white, not to the
      // caller's colour.
      switch (code) {
        case 0xFE02: at.colour = 0xFF20E0FFu; break;
        case 0xFE03: at.colour = 0xFFFF2020u; break;
        case 0xFE04: at.colour = 0xFF20FF20u; break;
        case 0xFE05: at.colour = 0xFF606060u; break;
        default: at.colour = 0xFFFFFFFFu; break;
      }
    }
  }
}


}  // namespace

void draw_font_glyph(const std::vector<SceneTexture>& pages, MenuCanvas& canvas, std::uint32_t g, std::int32_t x,
                     std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour) {
  const std::uint32_t page = g / kGlyphsPerPage;
  if (page >= pages.size()) return;
  const SceneTexture& tex = pages[page];
  // Glyph 343 is cell 19 of page 1, so column 1, row 1: texels 14 to 28 each way on a 256 x 256
  // page, 28 to 56 on a 512 x 512 one. The 1/256 grid lets pages of other sizes be used unchanged.
  const std::int64_t column = g % kGlyphsPerPage % 18, row = g % kGlyphsPerPage / 18;
  const std::int64_t pw = tex.width, ph = tex.height;
  canvas.blit_rotated(tex, x, y, w, h, std::int32_t(pw * column * 14 / 256), std::int32_t(ph * row * 14 / 256),
                      std::int32_t(pw * (column * 14 + 14) / 256), std::int32_t(ph * (row * 14 + 14) / 256), colour,
                      false, 0);
}

// Layout: four magic bytes, the record count, count records, kBackgroundRows rows spaced like
// records although only their first 20 bytes are read, then 16 role words.
StatusSprites parse_status_sprites(const Bytes& bytes) {
  const AssetView view(bytes);
  view.check(0, 8);
  if (bytes[0] != 'S' || bytes[1] != 'S' || bytes[2] != 'P' || bytes[3] != 'R')
    throw std::runtime_error("status sprite file: bad magic");
  const std::uint32_t count = view.u32(4);
  if (count < 1 || count > kMaxStatusRecords) throw std::runtime_error("status sprite file: record count");
  const std::uint64_t rows_at = 8 + std::uint64_t(count) * kRecordBytes;
  const std::uint64_t roles_at = rows_at + kBackgroundRows * kRecordBytes;
  // One check covers everything after the 8-byte header, before the first record is read. With 10
  // records the rows start at 8 + 400 = 408.
  view.check(8, roles_at + 16 * 4 - 8);
  StatusSprites out;
  for (std::uint32_t k = 0; k < count; ++k) out.records.push_back(read_record(view, 8 + std::uint64_t(k) * kRecordBytes));
  for (std::size_t k = 0; k < kBackgroundRows; ++k) {
    const std::uint64_t at = rows_at + k * kRecordBytes;
    MenuBackgroundRow& row = out.rows[k];
    row.x = view.f32(at);
    row.y = view.f32(at + 4);
    row.sprite = view.s32(at + 8);
    row.step = view.f32(at + 12);
    row.repeat = view.u32(at + 16);
  }
  std::int32_t roles[16];
  for (int k = 0; k < 16; ++k) roles[k] = view.s32(roles_at + 4 * std::uint64_t(k));
  StatusSpriteRoles& r = out.roles;
  r.bag_side = {roles[0], roles[1], roles[2]};
  r.bag_top = roles[3];
  r.bag_bottom = roles[4];
  r.divider = roles[5];
  r.divider_middle = roles[6];
  r.panel = roles[7];
  r.panel_corner = roles[8];
  r.panel_edge = roles[9];
  r.condition = {roles[10], roles[11], roles[12], roles[13], roles[14]};
  r.cursor_frame = roles[15];
  return out;
}

// The paths are taken by value, so a caller may pass this object's own data_root and mods_root:
// the copies exist before the reset below clears the members.
void MenuResources::load(fs::path data, fs::path mods) {
  *this = MenuResources{};
  data_root = std::move(data);
  mods_root = std::move(mods);
  load_font_atlas();
  load_message_file(read_asset(data_root / kMessagePath, kMaxMessageFileBytes));
  // The sprite records are the exchange screen's own file; a tree without it
  // draws that screen without its frame pieces.
  const fs::path sprites = data_root / kStatusSpritePath;
  if (menu_regular_file_at(sprites)) status_sprites = parse_status_sprites(read_asset(sprites, kMaxStatusSpriteBytes));
}

// The file's first word is the offset of a second block, and the system table starts 8 bytes into
// that block. Both offsets are checked before any member changes.
void MenuResources::load_message_file(Bytes bytes) {
  const AssetView view(bytes);
  const std::uint32_t second = view.u32(0);
  view.check(second, 0);
  view.check(std::uint64_t(second) + 8, 4);
  system_table = std::uint64_t(second) + 8;
  // The bytes move only after the last read through view. The name table is bound to the member,
  // not the parameter, and must be bound before item_names_ picks up the bound table.
  message_file = std::move(bytes);
  bind_item_name_table(message_file);
  item_names_ = bound_item_name_table();
}

void MenuResources::load_font_atlas() {
  // Everything is built aside first: a failed reload keeps what was loaded.
  Scene menu;
  menu.textures = decode_texture_bundle(read_asset(data_root / kMenuBundlePath, kMaxTextureBundleBytes), 0);
  if (menu.textures.empty()) throw std::out_of_range("invalid vector subscript");
  // Copied before the overrides are applied to menu, so an override of sheet 0 does not reach this
  // base.
  SceneTexture base = menu.textures[0];
  std::map<std::uint32_t, SceneTexture> banks = load_palette_textures(base, data_root, mods_root, "menu", 0);
  apply_texture_overrides(menu, data_root, mods_root, "menu");
  Scene fonts;
  fonts.textures.resize(kFontPages);
  // The pages start empty and get their texels from this call alone; a page still of width 0
  // afterwards means its font texture was not found.
  apply_texture_overrides(fonts, data_root, mods_root, "fonts");
  for (const SceneTexture& page : fonts.textures)
    if (page.width == 0) throw std::runtime_error("missing cooked font atlas under " + (data_root / kFontDirectory).string());
  std::vector<SceneTexture> grey;
  for (const SceneTexture& page : fonts.textures) grey.push_back(grey_page(page));

  // Nothing is assigned to the members until all the loading above has succeeded. The cleared
  // caches then refill under the new roots.
  menu_textures = std::move(menu.textures);
  palette_base = std::move(base);
  palette_banks = std::move(banks);
  font_pages = std::move(fonts.textures);
  grey_pages = std::move(grey);
  item_textures.clear();
  file_pages.clear();
  wallpapers.clear();
  title_textures.clear();
  screen_textures.clear();
}

// Resources that were never loaded (a test's host) hold no messages: every
// message and name is the empty one.
GameMessage MenuResources::message(std::uint32_t n) const {
  if (message_file.empty()) return {kMessageEnd};
  return message_by_index(message_file, system_table, n);
}

GameMessage MenuResources::item_name(std::uint32_t n) const {
  if (!item_names_) return {kMessageEnd};
  return item_names_->message(n);
}

std::string MenuResources::item_name_text(std::uint32_t n) const { return message_text(item_name(n)); }

ItemNameCodes MenuResources::item_name_codes(std::uint32_t n) const {
  if (!item_names_) return {};
  return item_names_->name(n);
}

void MenuResources::report_name_expansion() const {
  if (item_names_) item_names_->report_expansion();
}

// e is the icon's cell on a sheet seven cells wide, each 34 x 24 in 1/256 of the sheet; f chooses
// the sheet. The listed items borrow another item's icon: e is the cell the default formula gives
// for item f, as 30 takes item 13's cell 13 + 4 = 17.
void MenuResources::draw_icon(MenuCanvas& canvas, std::uint32_t t, std::int32_t x, std::int32_t y,
                              std::int32_t height, std::int32_t width) const {
  std::int32_t e = 0, f = 0;
  switch (t) {
    case 30: e = 17, f = 13; break;
    case 63: case 128: case 129: e = 47, f = 41; break;
    case 130: e = 41, f = 35; break;
    case 136: e = 53, f = 47; break;
    case 138: e = 54, f = 48; break;
    case 142: e = 64, f = 128; break;
    case 143: e = 55, f = 49; break;
    case 144: e = 38, f = 102; break;
    case 145: e = 69, f = 133; break;
    default: {
      f = std::int32_t(t);
      const std::int32_t u = std::int32_t(t);
      // Item 40 gets cell 46: column 4, row 6, so its left edge is at 136/256 and its top at
      // 144/256.
      if (u >= 64) e = u - 64;
      else if (u == 0) e = 0;
      else if (u <= 3) e = 2 * u - 1;
      else if (u <= 32) e = u + 4;
      else if (u <= 34) e = 2 * u - 29;
      else e = u + 6;
    }
  }
  const std::size_t sheet_index = f < 64 ? 4 : 3;
  if (sheet_index >= menu_textures.size()) return;
  const SceneTexture& sheet = menu_textures[sheet_index];
  const bool wide = (item_flags_of(t) & kItemTwoCells) != 0;
  const std::int64_t sw = sheet.width, sh = sheet.height;
  // A height of 19 shows only the upper half of the cell; other heights show all 24 rows.
  const std::int64_t h = height == 19 ? 12 : 24;
  canvas.blit_rotated(sheet, x, y, wide ? width * 2 : width, height, std::int32_t((e % 7) * sw * 34 / 256),
                      std::int32_t((e / 7) * sh * 24 / 256), std::int32_t(((e % 7) * 34 + 34 + (wide ? 34 : 0)) * sw / 256),
                      std::int32_t(((e / 7) * 24 + h) * sh / 256), 0xFFFFFFFFu, false, 0);
}

// In w the low 16 bits are the count, bits 16 to 23 the item number, and the bits above hold the
// infinite mark and the palette choice. The item's 0x1800 flags decide the form: none draws
// nothing, 0x800 alone the plain count, otherwise a share of the capacity in hundredths.
void MenuResources::draw_item_count(MenuCanvas& canvas, std::uint32_t w, std::int32_t x, std::int32_t y,
                                    bool low_row) const {
  const std::uint32_t t = w >> 16 & 0xFF;
  const std::uint16_t a = item_flags_of(t);
  const std::uint32_t m = a & 0x1800u;
  // Resources that were never loaded have no digits to draw with.
  if (m == 0 || menu_textures.empty()) return;
  std::uint32_t glyphs[4];
  std::size_t count = 0;
  const bool infinite = (w & kItemInfinite) != 0;
  if (infinite) {
    glyphs[0] = 0, glyphs[1] = 0, glyphs[2] = 11;
    count = 3;
  } else {
    const std::uint32_t n = w & 0xFFFF;
    std::uint32_t v = n;
    if (m != 0x800) {
      const std::uint32_t c = item_attributes[t].capacity;
      // A capacity of 300 with 45 left gives 45 / 3 = 15. A capacity below 100 would make the
      // divisor 0, hence the test.
      v = c < 100 ? 0 : n / (c / 100);
      // A small remainder must not read as empty: 2 of 300 divides to 0 and is shown as 1.
      if (v == 0 && n != 0) v = 1;
    }
    glyphs[0] = v / 100 % 10, glyphs[1] = v % 100 / 10, glyphs[2] = v % 10;
    count = 3;
    if (m != 0x800) glyphs[count++] = 10;
  }
  std::uint32_t bank = 5;
  if (a & kItemWeapon) {
    const std::uint32_t b = w & 0x70000000u;
    bank = 10;
    if (t == 6) bank = b == 0x10000000u ? 9 : b == 0x20000000u ? 6 : b == 0x40000000u ? 7 : 10;
    if (t == 7) bank = b == 0x20000000u ? 6 : 10;
  } else if (a & 0x56) {
    bank = t == 16 ? 9 : (t == 17 || t == 36) ? 6 : t == 37 ? 7 : 10;
  }
  const auto found = palette_banks.find(bank);
  if (found == palette_banks.end()) throw std::runtime_error("missing original UI palette bank");
  const bool percent = m == 0x1000 && !infinite;
  std::int32_t drawn = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t g = glyphs[i];
    // Leading zeros are dropped and the last glyph is always drawn; a percentage also keeps the
    // digit before its sign. So 0, 4, 5, 10 draws 45 and the sign, and an empty one draws 0 and
    // the sign. Only drawn glyphs advance the position, so the number stays aligned to x on the
    // left.
    if (!(g != 0 || drawn > 0 || i + 1 == count || (percent && i + 2 >= count))) continue;
    // Digits lie 12 apart in the strip, glyph 10 at 120 and the wider glyph 11 at 132.
    const std::int32_t left = g < 10 ? std::int32_t(12 * g) : g == 10 ? 120 : 132;
    const std::int32_t size = g == 11 ? 20 : 12;
    canvas.blit_rotated_256(found->second, x + 10 * drawn, y + (low_row ? 19 : 32), size, 16, left, 0, left + size,
                            16, 0xFFFFFFFFu, false, 0);
    ++drawn;
  }
}

void draw_message(const MenuResources& resources, MenuCanvas& canvas, const GameMessage& message, std::int32_t x,
                  std::int32_t y, float scale_x, std::uint32_t colour, bool grey_font, std::int32_t selection,
                  float scale_y) {
  // Each call starts with a fresh name budget and choice number 0.
  MenuTextCursor at{x, y, x, 0, colour, {}};
  menu_draw_codes(resources, canvas, message, message.size(), at, scale_x, scale_y, grey_font, selection, 0);
}

void draw_text(const MenuResources& resources, MenuCanvas& canvas, std::string_view text, std::int32_t x,
               std::int32_t y, float scale, std::uint32_t colour) {
  // scale stretches the text only horizontally; the height stays at 1.0. draw_text_scaled sets
  // both and uses the grey pages.
  draw_message(resources, canvas, ascii_message(text), x, y, scale, colour, false, -1, 1.0f);
}

void draw_text(const MenuResources& resources, SceneRaster& frame, std::string_view text, std::int32_t x,
               std::int32_t y, float scale, std::uint32_t colour) {
  MenuCanvas canvas(frame);
  draw_text(resources, canvas, text, x, y, scale, colour);
}

void draw_text_scaled(const MenuResources& resources, MenuCanvas& canvas, std::string_view text, std::int32_t x,
                      std::int32_t y, float scale_x, std::uint32_t colour, float scale_y) {
  draw_message(resources, canvas, ascii_message(text), x, y, scale_x, colour, true, -1, scale_y);
}

float ascii_text_widthf(std::string_view text, float scale) {
  float width = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    width += float(byte == ' ' ? 14 : glyph_width_table[ascii_glyph(byte)]) * scale;
  }
  return width;
}

// Truncates once, after summing, while menu_draw_codes truncates at each glyph. Two glyphs of
// width 24 at scale 0.7 measure 33 here, but the drawn cursor moves 16 + 16 = 32.
std::int32_t ascii_text_width(std::string_view text, float scale) {
  return std::int32_t(ascii_text_widthf(text, scale));
}

// count limits how many glyphs are drawn, and 0 means no limit, which is why each test looks at
// count before it decrements left. Spaces use up the limit only with count_spaces. Colour codes
// have no effect: the whole run keeps the given colour.
void draw_glyph_run(const MenuResources& resources, MenuCanvas& canvas, const GameMessage& message, float x, float y,
                    std::uint32_t colour, float scale_x, float scale_y, float line_scale, std::uint32_t count,
                    bool count_spaces) {
  const float start_x = x;
  std::uint32_t left = count;
  const float cell_w = scale_x * 28, cell_h = scale_y * 28;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const std::uint16_t code = message[i];
    if (code == kMessageEnd) return;
    if (code == kMessageNewLine) {
      x = start_x;
      y += line_scale * 30;
    } else if (code == kMessageSpace) {
      if (count != 0 && count_spaces && --left == 0) return;
      x += scale_x * 14;
    } else if (code == kMessagePause || code == kMessageItemName) {
      // The code after a pause or an item name is its operand; without this step it would be drawn
      // as a glyph.
      ++i;
    } else if (code == kMessageChoice) {
      x += scale_x * 28;
    } else if (code < 0xFE00) {
      const std::uint32_t page = code / kGlyphsPerPage;
      if (page >= resources.font_pages.size())
        throw std::runtime_error("typewriter glyph missing from original font atlas");
      const std::uint32_t cell = code % kGlyphsPerPage;
      const float u = float(cell % 18 * 14) / 256.0f, v = float(cell / 18 * 14) / 256.0f;
      // 0.0546875 is 14/256, one cell. Cell 19 runs from 14/256 to 28/256 both ways.
      const float u1 = u + 0.0546875f, v1 = v + 0.0546875f;
      const QuadVertex quad[4] = {{x, y, u, v, colour, 0, 0},
                                  {x + cell_w, y, u1, v, colour, 0, 0},
                                  {x, y + cell_h, u, v1, colour, 0, 0},
                                  {x + cell_w, y + cell_h, u1, v1, colour, 0, 0}};
      canvas.draw_quad(resources.font_pages[page], quad);
      if (count != 0 && --left == 0) return;
      x += float(code < 108 ? glyph_width_table[code] : 0) * scale_x;
    }
  }
}

}  // namespace orvek
