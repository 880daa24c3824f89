#pragma once
// The message window on the screen: its visible codes in the grey font, the
// choice cursor at `cursor_at`, and the next-page mark (glyph 29) while the
// window shows it. The status screen places it in its bottom panel; over the
// game it sits lower.
#include <cstdint>

namespace orvek {

class MenuResources;
struct MenuCanvas;
struct MessageWindow;

inline constexpr std::uint32_t kPageMarkGlyph = 29;

// Draws nothing for a closed window or one whose visible codes hold no glyph
// and no item name.
void draw_message_window(const MenuResources& resources, MenuCanvas& canvas, const MessageWindow& window,
                         bool status_screen_open);

}  // namespace orvek
