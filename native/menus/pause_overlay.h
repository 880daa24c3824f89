#pragma once
// The pause overlay: the frame dimmed to 191/255, the word Pause at (280,
// 188) and under it the hint of the system messages (493 with a game
// controller, else 492 at 0.71 of the width), each of its lines centred on
// x 320 on its own width, 30 pixels apart from y 244.
#include <cstdint>

#include "menus/game_message.h"

namespace orvek {

class MenuResources;
struct MenuCanvas;

inline constexpr std::uint32_t kPauseHintController = 493;
inline constexpr std::uint32_t kPauseHintKeyboard = 492;

// Every channel times 191 / 255, alpha 0xFF.
void dim_for_pause(MenuCanvas& canvas);
// The width of a line of game text at scale k: the glyph width of codes
// 0..125, 14 for a space and 28 for any other code, each times k.
float pause_line_width(const GameMessage& line, float k);
// Dims the canvas and draws the title and the hint. Throws the message
// table's errors for a hint the file lacks.
void draw_pause_overlay(const MenuResources& resources, MenuCanvas& canvas, bool controller_present);

}  // namespace orvek
