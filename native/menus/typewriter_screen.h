#pragma once
// The typewriter's save and load screens on the menu canvas: the dimmed paper
// of the typewriter pictures, the title, five of the fifteen slots with their
// number, character, save count and save room, the save line typing out, the
// phase messages, the yes/no dialogs and the blinking arrows. It paints every
// pixel of the canvas.
#include <cstdint>

#include "menus/game_message.h"
#include "menus/menu_canvas.h"
#include "session/typewriter.h"

namespace orvek {

class MenuResources;

// The pictures, relative to the data root: exactly three textures, 0 and 1
// the paper, 2 the cursor bar.
inline constexpr const char* kTypewriterPicturePath = "archives/ITEM1/0144.bin";

enum class TypewriterArrow { up, down, right, right_lower };

// The screen's own text of message n (460, 463 and 484) as message codes;
// empty for every other number.
GameMessage typewriter_phase_text(std::uint32_t n);

// Loads the pictures on first use (into the resources' screen textures, which
// a texture reload empties) and draws the whole screen. Throws "typewriter
// requires original ITEM1/0144 textures (3)", "typewriter: original file-name
// colour for game mode is unresolved" (a game mode above 2), "typewriter:
// save count outside original MesNumTbl" (above 99), "typewriter: missing
// Type_Space save room" (typing a line without a save room) and the
// message table's and font's errors.
void render_typewriter_screen(MenuResources& resources, MenuCanvas& canvas, const TypewriterState& t);

// One glyph code at scale 1.
void typewriter_draw_glyph(const MenuResources& resources, MenuCanvas& canvas, std::uint16_t code, float x, float y,
                           std::uint32_t colour);
// One textured quad over (x, y, w, h) with the texture corners (u0, v0) at
// its top left and (u1, v1) at its bottom right.
void typewriter_draw_sprite(MenuCanvas& canvas, const SceneTexture& texture, float x, float y, float w, float h,
                            float u0, float v0, float u1, float v1, std::uint32_t colour);
// The screen's own text of n, else message n of the table; count 0 whole.
void typewriter_draw_message(const MenuResources& resources, MenuCanvas& canvas, std::uint32_t n, float x, float y,
                             std::uint32_t colour, float scale, float line_scale, std::uint32_t count,
                             bool count_spaces);
// Every pixel whose centre lies in the arrow's triangle (edges included).
void typewriter_draw_arrow(MenuCanvas& canvas, std::int32_t x, std::int32_t y, TypewriterArrow kind);

}  // namespace orvek
