#pragma once
// The screen panels of the world's puzzle effects, drawn over the finished
// frame in 640 x 480 screen units from the room's effect texture groups: the
// grabber game (134, group 44), the look-around view (137, group 440) and the
// pouring puzzle (138, group 441, its items in depth order). A missing group
// is reported once into the world's diagnostics and its parts are skipped.
#include <cstdint>

#include "render/screen_raster.h"

namespace orvek {

class SceneRaster;
class World;
struct EffectSprite;

void gkDraw134(World& world, SceneRaster& raster, const EffectSprite& work);
void gkDraw137(World& world, SceneRaster& raster, const EffectSprite& work);
void gkDraw138(World& world, SceneRaster& raster, const EffectSprite& work);

// One 16 x 16 glyph (0..17) of the scope view from the canvas's image;
// another number is reported and skipped.
void gkDrawScopeNumber(World& world, const OverlayCanvas& canvas, float x, float y, std::int32_t glyph);
// The label glyph at x 384, the separators 13 and 17, a minus (15) for a
// negative value, then its hundreds, tens and units at x 448, 464 and 480.
void gkDrawScopeValue(World& world, const OverlayCanvas& canvas, float y, std::int32_t label, float value);

// Panel 138's depth key of a depth z under the clip distances: 0..4095.
std::int32_t panel_depth_key(float near_clip, float far_clip, float z);

}  // namespace orvek
