#pragma once
// Drawing game text onto a finished picture, as the screens that talk to the
// player do (the retry question of the game-over screen, the terminal's
// messages). Callers hold only the interface; the runtime binds the game
// font's drawing of its menu resources, tests bind recorders of their own.
#include <cstdint>

#include "menus/game_message.h"

namespace orvek {

class MenuResources;
class SceneRaster;

class MessageDrawing {
 public:
  virtual ~MessageDrawing() = default;

  // Draws the message into the raster's picture with its first glyph's top
  // left at (x, y), scaled, in colour 0xAARRGGBB.
  virtual void draw_message(SceneRaster& raster, const GameMessage& message, std::int32_t x, std::int32_t y,
                            float scale, std::uint32_t color) = 0;
};

// The game font: draw_message of the menu resources with the grey pages (the
// colour tints the glyphs), no choice cursor and a vertical scale of 1, as
// the status screen draws its texts. Without resources (the archive preview)
// nothing is drawn.
class FontMessageDrawing final : public MessageDrawing {
 public:
  const MenuResources* resources = nullptr;

  void draw_message(SceneRaster& raster, const GameMessage& message, std::int32_t x, std::int32_t y, float scale,
                    std::uint32_t color) override;
};

}  // namespace orvek
