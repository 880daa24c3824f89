#pragma once
// Drawing game text onto a finished picture, as the screens that talk to the
// player do (the retry question of the game-over screen, for one). The menu
// resources implement it with the game font; callers hold only this interface.
//
// Stand-in: the menu resources come with the menus subsystem. Until then the
// runtime binds UnbuiltMessageDrawing, which draws nothing and remembers that
// it was asked, so that the host can print "draw_message: not built yet" at
// exit. Tests bind recorders of their own.
#include <cstdint>
#include <ostream>

#include "menus/game_message.h"

namespace orvek {

class SceneRaster;

class MessageDrawing {
 public:
  virtual ~MessageDrawing() = default;

  // Draws the message into the raster's picture with its first glyph's top
  // left at (x, y), scaled, in colour 0xAARRGGBB.
  virtual void draw_message(SceneRaster& raster, const GameMessage& message, std::int32_t x, std::int32_t y,
                            float scale, std::uint32_t color) = 0;
};

class UnbuiltMessageDrawing final : public MessageDrawing {
 public:
  void draw_message(SceneRaster&, const GameMessage&, std::int32_t, std::int32_t, float, std::uint32_t) override {
    asked_ = true;
  }
  bool not_built() const { return asked_; }
  // "draw_message: not built yet" once it was asked.
  void report_not_built(std::ostream& out) const {
    if (asked_) out << "draw_message: not built yet\n";
  }

 private:
  bool asked_ = false;
};

}  // namespace orvek
