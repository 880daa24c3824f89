/*
 * Wraps the raster in a canvas for the one call and forwards the message to the shared text
 * routine; unbound resources leave the picture untouched.
 */
#include "menus/message_drawing.h"

#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"

namespace orvek {

void FontMessageDrawing::draw_message(SceneRaster& raster, const GameMessage& message, std::int32_t x,
                                      std::int32_t y, float scale, std::uint32_t color) {
  if (!resources) return;
  MenuCanvas canvas(raster);
  orvek::draw_message(*resources, canvas, message, x, y, scale, color, true, -1, 1.0f);
}

}  // namespace orvek
