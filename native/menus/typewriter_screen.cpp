/*
 * Draws one frame of the typewriter's save or load screen from a TypewriterState, which it reads
 * and never changes. render_typewriter_screen fills the resources' screen_textures when that list
 * is empty, then paints back to front: black, the paper, the title and slot list in the phases
 * that show them, the blinking arrows, and the phase message on top. Messages go through
 * typewriter_draw_message, which prefers the screen's own wording and falls back to the message
 * table. How far a line has typed out comes from the state's counter, so between frames this code
 * keeps nothing but the textures.
 */
#include "menus/typewriter_screen.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "assets/asset_view.h"
#include "assets/texture_bundle.h"
#include "assets/texture_overrides.h"
#include "menus/menu_resources.h"
#include "menus/ranking_screen.h"

namespace orvek {

namespace {

constexpr std::uint64_t kTypewriterPictureLimit = 8388608;
constexpr std::size_t kTypewriterPictures = 3;

// Colours carry alpha in the top byte, ff throughout; typewriter_tint_list treats the three bytes
// below it as the colour channels.
constexpr std::uint32_t kTypewriterBlack = 0xff000000u;
constexpr std::uint32_t kTypewriterPaper = 0xff909090u;
constexpr std::uint32_t kTypewriterBar = 0xff808080u;
constexpr std::uint32_t kTypewriterWhite = 0xffffffffu;
constexpr std::uint32_t kTypewriterGreen = 0xff20ff20u;
constexpr std::uint32_t kTypewriterRed = 0xffff2020u;
constexpr std::uint32_t kTypewriterEmpty = 0xff606060u;
constexpr std::uint32_t kTypewriterMark = 0xffff0000u;
constexpr std::uint32_t kTypewriterArrowColour = 0xffc0c0c0u;

// Message numbers and glyph codes of the list.
constexpr std::uint32_t kTypewriterNames = 208;      // + player id
constexpr std::uint32_t kTypewriterRoomNames = 215;  // + save room; 215 itself an empty slot
constexpr std::uint32_t kTypewriterTitle = 463;
// This text and the special question come from the message table, since typewriter_phase_text
// returns nothing for 466 and 253.
constexpr std::uint32_t kTypewriterYesNo = 466;
constexpr std::uint32_t kTypewriterSpecialQuestion = 253;
constexpr std::uint16_t kTypewriterDot = 14;
constexpr std::uint16_t kTypewriterSlash = 15;
// The digits follow one another from here, so digit 7 is code 23.
constexpr std::uint16_t kTypewriterDigit0 = 16;

constexpr float kTypewriterMessageScale = 0.71f;
constexpr float kTypewriterMessageLine = 0.75f;

// A list that is not empty counts as loaded, and the renderer then indexes 0 to 2 without another
// check. So screen_textures must be empty or already hold these three pictures when the screen is
// drawn.
void typewriter_load_pictures(MenuResources& resources) {
  if (!resources.screen_textures.empty()) return;
  const Bytes bytes = read_asset(resources.data_root / kTypewriterPicturePath, kTypewriterPictureLimit);
  Scene pictures;
  pictures.textures = decode_texture_bundle(bytes, 0);
  // Count, overrides and the final move come in this order so that an exception leaves
  // screen_textures empty and the next frame tries again. The stored pictures already include the
  // overrides.
  if (pictures.textures.size() != kTypewriterPictures)
    throw std::runtime_error("typewriter requires original ITEM1/0144 textures (3)");
  apply_texture_overrides(pictures, resources.data_root, resources.mods_root, "typewriter");
  resources.screen_textures = std::move(pictures.textures);
}

// Each colour channel of the list area lifted toward grey: (116 c + 1536) >> 7.
void typewriter_tint_list(MenuCanvas& canvas) {
  // The area is 600 x 214 pixels, both limits inclusive, and is cut off at the right and bottom of
  // a smaller canvas. It ends at row 309, just above the messages that start at y 311.
  for (std::int32_t y = 96; y <= 309 && y < canvas.height; ++y) {
    std::uint32_t* row = canvas.pixels + std::size_t(y) * std::size_t(canvas.width);
    for (std::int32_t x = 16; x <= 615 && x < canvas.width; ++x) {
      std::uint32_t out = 0xff000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t c = row[x] >> shift & 0xFF;
        // Channel 0 becomes 12, 128 stays 128 and 255 becomes 243. The result always fits in eight
        // bits, so no channel spills into its neighbour.
        out |= ((116 * c + 1536) >> 7) << shift;
      }
      row[x] = out;
    }
  }
}

// The red boxed exclamation mark of a damaged slot, 8 x 14 at (x, y).
void typewriter_damaged_mark(MenuCanvas& canvas, std::int32_t x, std::int32_t y) {
  for (std::int32_t r = 0; r < 14; ++r) {
    for (std::int32_t c = 0; c < 8; ++c) {
      const bool box = r == 0 || r == 13 || c == 0 || c == 7;
      // The sign is two pixels wide: a stem in rows 3 to 8, a gap at row 9 and the dot in row 10.
      const bool sign = (c == 3 || c == 4) && ((r >= 3 && r <= 8) || r == 10);
      if (box || sign) canvas.fill_rect(x + c, y + r, 1, 1, kTypewriterMark);
    }
  }
}

// Colours the save line of a present slot by its game mode; a mode above 2 stops the drawing with
// an exception rather than falling back to a colour.
std::uint32_t typewriter_mode_colour(std::uint32_t game_mode) {
  if (game_mode == 0) return kTypewriterWhite;
  if (game_mode == 1) return kTypewriterGreen;
  if (game_mode == 2) return kTypewriterRed;
  throw std::runtime_error("typewriter: original file-name colour for game mode is unresolved");
}

// The text width of the title at scale 1: 14 a space, else the glyph's width.
std::int32_t typewriter_title_width(const GameMessage& codes) {
  std::int32_t width = 0;
  for (const std::uint16_t code : codes) {
    if (code == kMessageEnd) break;
    // A code beyond the width table adds nothing, so the table is never read past its end.
    if (code == kMessageSpace)
      width += 14;
    else if (code < glyph_width_table.size())
      width += glyph_width_table[code];
  }
  return width;
}

// The colour and height shared by all the parts of one slot's save line.
struct TypewriterLine {
  std::uint32_t colour;
  float y;
};

// The save line of a used slot; `typing` with the characters shown so far.
void typewriter_slot_line(const MenuResources& resources, MenuCanvas& canvas, const SaveSlotSummary& s,
                          const TypewriterLine& line, bool typing, std::int32_t shown) {
  const std::uint32_t k = line.colour;
  // Both digits are always drawn, so a count of 7 shows as 07. The caller has already refused
  // counts above 99, which keeps tens a single digit.
  const std::uint32_t tens = s.save_count / 10, units = s.save_count % 10;
  const auto digit = [](std::uint32_t d) { return static_cast<std::uint16_t>(kTypewriterDigit0 + d); };
  if (!typing) {
    typewriter_draw_message(resources, canvas, kTypewriterNames + s.player, 132, line.y, k, 1, 1, 0, false);
    typewriter_draw_glyph(resources, canvas, kTypewriterSlash, 230, line.y, k);
    typewriter_draw_glyph(resources, canvas, digit(tens), 262, line.y, k);
    typewriter_draw_glyph(resources, canvas, digit(units), 288, line.y, k);
    typewriter_draw_glyph(resources, canvas, kTypewriterSlash, 320, line.y, k);
    typewriter_draw_message(resources, canvas, kTypewriterRoomNames + s.save_room, 352, line.y, k, 1, 1, 0, false);
    return;
  }
  // Typing runs on thresholds of m that move earlier by the player id n. For player 0 the name
  // grows while m is 3 to 8, is whole with its slash at 9, and the tens, units and second slash
  // follow at 11, 12 and 13. For player 1 each of these steps after the start comes one count
  // sooner.
  const std::int32_t m = shown, n = static_cast<std::int32_t>(s.player);
  // m above 2 keeps the character count at 1 or more; a count of 0 would draw the whole name at
  // once.
  if (m > 2 && m <= 8 - n)
    typewriter_draw_message(resources, canvas, kTypewriterNames + s.player, 132, line.y, k, 1, 1,
                            static_cast<std::uint32_t>(m - 2), true);
  if (m >= 9 - n) {
    typewriter_draw_message(resources, canvas, kTypewriterNames + s.player, 132, line.y, k, 1, 1, 0, false);
    typewriter_draw_glyph(resources, canvas, kTypewriterSlash, 230, line.y, k);
  }
  if (m >= 11 - n) typewriter_draw_glyph(resources, canvas, digit(tens), 262, line.y, k);
  if (m >= 12 - n) typewriter_draw_glyph(resources, canvas, digit(units), 288, line.y, k);
  if (m >= 13 - n) typewriter_draw_glyph(resources, canvas, kTypewriterSlash, 320, line.y, k);
  // The lookup gives the threshold at which the room name is whole. It runs on every typing frame,
  // so a room without an entry throws even before its name is due.
  const std::int32_t space = typewriter_type_space(s.save_room);
  if (space == 0) throw std::runtime_error("typewriter: missing Type_Space save room");
  const std::uint32_t room = kTypewriterRoomNames + s.save_room;
  // The room name starts at one character, again because 0 means whole. With player 2 and a
  // threshold of 24, m from 13 to 21 shows 1 to 9 characters, and from 22 the whole name is drawn.
  if (m >= 15 - n && m < space - n)
    typewriter_draw_message(resources, canvas, room, 352, line.y, k, 1, 1, static_cast<std::uint32_t>(m + n - 14), true);
  else if (m >= space - n)
    typewriter_draw_message(resources, canvas, room, 352, line.y, k, 1, 1, 0, false);
}

// The five rows of the window from `top`.
void typewriter_slot_rows(const MenuResources& resources, MenuCanvas& canvas, const TypewriterState& t) {
  // The rows start at y 108, 148, 188, 228 and 268. All five slots from top must exist, as at()
  // throws on an index outside the list.
  for (std::int32_t r = 0; r < kTypewriterRows; ++r) {
    const SaveSlotSummary& s = t.slots.at(static_cast<std::size_t>(t.top + r));
    const float y = static_cast<float>(40 * r + 108);
    // Damage is tested first here and below, so a slot marked both damaged and present is drawn as
    // damaged. This colour serves the number and dot; a present slot's save line takes its game
    // mode's colour instead.
    const std::uint32_t colour = s.damaged ? kTypewriterRed : s.present ? kTypewriterWhite : kTypewriterEmpty;
    // Slot 12 draws codes 17 and 18. Slots up to 9 leave the tens place blank, with the units
    // still in the same column.
    if (s.slot > 9) typewriter_draw_glyph(resources, canvas, static_cast<std::uint16_t>(kTypewriterDigit0 + s.slot / 10), 60, y, colour);
    typewriter_draw_glyph(resources, canvas, static_cast<std::uint16_t>(kTypewriterDigit0 + s.slot % 10), 86, y, colour);
    typewriter_draw_glyph(resources, canvas, kTypewriterDot, 118, y, colour);
    if (s.damaged) {
      typewriter_damaged_mark(canvas, 126, 40 * r + 108 + 7);
    } else if (s.present) {
      const std::uint32_t k = typewriter_mode_colour(s.game_mode);
      // A count of 100 would give a tens value of 10 and so code 26, past the ten digits.
      if (s.save_count > 99) throw std::runtime_error("typewriter: save count outside original MesNumTbl");
      // The cursor is an index into all the slots and r a row of the window: cursor 7 with top 4
      // is row 3. Other present rows are drawn whole during the typing phase.
      const bool typing = t.phase == kTypewriterTyping && r == t.cursor - t.top;
      typewriter_slot_line(resources, canvas, s, {k, y}, typing, t.shown);
    } else {
      typewriter_draw_message(resources, canvas, kTypewriterRoomNames, 132, y, kTypewriterEmpty, 1, 1, 0, false);
    }
  }
}

void typewriter_phase_message(const MenuResources& resources, MenuCanvas& canvas, std::uint32_t n, float x, float y,
                              std::uint32_t colour) {
  typewriter_draw_message(resources, canvas, n, x, y, colour, kTypewriterMessageScale, kTypewriterMessageLine, 0,
                          false);
}

// The question of the yes/no dialogs with its choice arrow.
void typewriter_yes_no(const MenuResources& resources, MenuCanvas& canvas, const TypewriterState& t,
                       std::uint32_t colour, std::int32_t arrow_y) {
  typewriter_phase_message(resources, canvas, kTypewriterYesNo, 290, 360, colour);
  // Choice 0 points at the first answer; any other value moves the arrow 22 pixels down.
  typewriter_draw_arrow(canvas, 256, arrow_y, t.choice == 0 ? TypewriterArrow::right : TypewriterArrow::right_lower);
}

// Places the message by phase. The number comes from typewriter_message_no except in the special
// save phase, which uses its own fixed question, and phases without a case draw nothing.
void typewriter_messages(const MenuResources& resources, MenuCanvas& canvas, const TypewriterState& t) {
  const std::uint32_t n = typewriter_message_no(t);
  const bool load = t.mode == kTypewriterLoadMode;
  switch (t.phase) {
    case kTypewriterIo:
    case kTypewriterTyping:
      typewriter_phase_message(resources, canvas, n, 90, 311, kTypewriterWhite);
      break;
    case kTypewriterSuccess:
      typewriter_phase_message(resources, canvas, n, 236, 311, kTypewriterWhite);
      break;
    case kTypewriterNoSave:
      typewriter_phase_message(resources, canvas, n, 275, 194, kTypewriterGreen);
      break;
    case kTypewriterError:
      typewriter_phase_message(resources, canvas, n, load ? 242.0f : 226.0f, load ? 194.0f : 224.0f, kTypewriterGreen);
      break;
    case kTypewriterConfirmPhase:
      // Message 482 starts 30 pixels further left than the other confirm questions.
      typewriter_phase_message(resources, canvas, n, n == 482 ? 210.0f : 240.0f, 311, kTypewriterWhite);
      typewriter_yes_no(resources, canvas, t, kTypewriterWhite, load ? 358 : 359);
      break;
    case kTypewriterSpecialSave:
      typewriter_phase_message(resources, canvas, kTypewriterSpecialQuestion, 240, 311, kTypewriterGreen);
      typewriter_yes_no(resources, canvas, t, kTypewriterGreen, 359);
      break;
    default:
      break;
  }
}

// In the remaining phases the title, bar and rows are left out, so their messages stand on the
// bare paper.
bool typewriter_list_shown(std::int32_t phase) {
  return phase == kTypewriterFiles || phase == kTypewriterConfirmPhase || phase == kTypewriterIo ||
         phase == kTypewriterTyping || phase == kTypewriterSuccess;
}

// Twice the signed area of (a, b, p): which side of a -> b the point lies on.
float typewriter_edge(float ax, float ay, float bx, float by, float px, float py) {
  // For a = (0, 0), b = (0, 16) and p = (8, 8) this gives -128; swapping a and b turns the sign
  // round.
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

}  // namespace

// An empty result is the signal on which typewriter_draw_message turns to the message table, so a
// text added here hides the table's message of that number.
GameMessage typewriter_phase_text(std::uint32_t n) {
  std::string_view text;
  if (n == 460)
    text = "Now loading from the save file. \n\nDo not close the game or \nturn off the device. ";
  else if (n == 463)
    text = "Save games";
  else if (n == 484)
    text = "Now saving to the save file. \n\nDo not close the game or \nturn off the device. ";
  else
    return {};
  return ascii_message(text);
}

void typewriter_draw_glyph(const MenuResources& resources, MenuCanvas& canvas, std::uint16_t code, float x, float y,
                           std::uint32_t colour) {
  draw_single_glyph(resources, canvas, code, x, y, colour);
}

void typewriter_draw_sprite(MenuCanvas& canvas, const SceneTexture& texture, float x, float y, float w, float h,
                            float u0, float v0, float u1, float v1, std::uint32_t colour) {
  // The corners go top left, top right, bottom left, bottom right, and all four carry the same
  // colour.
  const QuadVertex quad[4] = {{x, y, u0, v0, colour, 0, 0},
                              {x + w, y, u1, v0, colour, 0, 0},
                              {x, y + h, u0, v1, colour, 0, 0},
                              {x + w, y + h, u1, v1, colour, 0, 0}};
  canvas.draw_quad(texture, quad);
}

void typewriter_draw_message(const MenuResources& resources, MenuCanvas& canvas, std::uint32_t n, float x, float y,
                             std::uint32_t colour, float scale, float line_scale, std::uint32_t count,
                             bool count_spaces) {
  // The whole lookup happens per call; count and count_spaces pass straight on to the glyph run,
  // where the typing line uses them to cut the text short.
  GameMessage codes = typewriter_phase_text(n);
  if (codes.empty()) codes = resources.message(n);
  draw_glyph_run(resources, canvas, codes, x, y, colour, scale, scale, line_scale, count, count_spaces);
}

// The position is an anchor rather than a corner common to all kinds. The up arrow has its base at
// y and its tip 8 above, while the down arrow has its base at y + 226, so one anchor places the
// pair above and below the list: with y 90 the tips are at 82 and 324.
void typewriter_draw_arrow(MenuCanvas& canvas, std::int32_t x, std::int32_t y, TypewriterArrow kind) {
  float ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  switch (kind) {
    case TypewriterArrow::up:
      ax = fx, ay = fy, bx = fx + 8, by = fy - 8, cx = fx + 16, cy = fy;
      break;
    case TypewriterArrow::down:
      ax = fx, ay = fy + 226, bx = fx + 8, by = fy + 234, cx = fx + 16, cy = fy + 226;
      break;
    case TypewriterArrow::right:
    case TypewriterArrow::right_lower: {
      const float lower = kind == TypewriterArrow::right_lower ? 22.0f : 0.0f;
      ax = fx, ay = fy + lower, bx = fx, by = fy + 16 + lower, cx = fx + 8, cy = fy + 8 + lower;
      break;
    }
  }
  // The box around the three corners limits the scan; the loops then clip it to the canvas because
  // pixels are written directly.
  const std::int32_t x0 = static_cast<std::int32_t>(std::min({ax, bx, cx})), x1 = static_cast<std::int32_t>(std::max({ax, bx, cx}));
  const std::int32_t y0 = static_cast<std::int32_t>(std::min({ay, by, cy})), y1 = static_cast<std::int32_t>(std::max({ay, by, cy}));
  const float area = typewriter_edge(ax, ay, bx, by, cx, cy);
  for (std::int32_t py = std::max(y0, 0); py <= y1 && py < canvas.height; ++py) {
    for (std::int32_t px = std::max(x0, 0); px <= x1 && px < canvas.width; ++px) {
      const float sx = static_cast<float>(px) + 0.5f, sy = static_cast<float>(py) + 0.5f;
      // The same sign as the whole triangle on all three edges, or on an edge.
      const float e0 = typewriter_edge(ax, ay, bx, by, sx, sy) * area;
      // Multiplying by the area makes the test independent of corner order: the up arrow's area is
      // 128 and those of the others are -128, yet inside points give values of 0 or more for both.
      const float e1 = typewriter_edge(bx, by, cx, cy, sx, sy) * area;
      const float e2 = typewriter_edge(cx, cy, ax, ay, sx, sy) * area;
      if (e0 >= 0 && e1 >= 0 && e2 >= 0)
        canvas.pixels[std::size_t(py) * std::size_t(canvas.width) + std::size_t(px)] = kTypewriterArrowColour;
    }
  }
}

// The order of drawing matters, since later steps paint over or alter what is already on the
// canvas.
void render_typewriter_screen(MenuResources& resources, MenuCanvas& canvas, const TypewriterState& t) {
  typewriter_load_pictures(resources);
  const std::vector<SceneTexture>& pictures = resources.screen_textures;
  // The paper pictures cover 640 x 480, so on a larger canvas this fill is what shows around them.
  canvas.fill_rect(0, 0, canvas.width, canvas.height, kTypewriterBlack);
  typewriter_draw_sprite(canvas, pictures[0], 0, 0, 512, 480, 0, 0, 1, 0.93f, kTypewriterPaper);
  typewriter_draw_sprite(canvas, pictures[1], 512, 0, 128, 480, 0, 0, 0.24f, 0.93f, kTypewriterPaper);
  if (typewriter_list_shown(t.phase)) {
    const GameMessage title = typewriter_phase_text(kTypewriterTitle);
    // Centres the title on x 320: a width of 200 starts it at 220. The width is measured at scale
    // 1, so the run below must be drawn at scale 1 too.
    const float title_x = static_cast<float>(320 - typewriter_title_width(title) / 2);
    draw_glyph_run(resources, canvas, title, title_x, 32, kTypewriterWhite, 1, 1, 1, 0, false);
    // The bar starts 5 pixels above its row's text: cursor 7 with top 4 gives y 223 beside text at
    // 228.
    typewriter_draw_sprite(canvas, pictures[2], 32, static_cast<float>((t.cursor - t.top) * 40 + 103), 16, 30,
                           0.470703125f, 0, 0.501953125f, 0.0625f, kTypewriterBar);
    // Tinting comes after the paper and bar and before the rows, so the backdrop is lifted while
    // the slot text keeps its exact colours.
    typewriter_tint_list(canvas);
    typewriter_slot_rows(resources, canvas, t);
  }
  // The arrows show for 20 of every 30 counts of wait, and just in the phase where a file is being
  // chosen.
  if (t.phase == kTypewriterFiles && t.wait % 30 < 20) {
    typewriter_draw_arrow(canvas, 320, 90, TypewriterArrow::up);
    typewriter_draw_arrow(canvas, 320, 90, TypewriterArrow::down);
  }
  typewriter_messages(resources, canvas, t);
}

}  // namespace orvek
