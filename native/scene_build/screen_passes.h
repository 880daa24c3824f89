#pragma once
// The screen-space passes over the finished frame: the screen polygons of the
// effect works (World::draw_effects_2d), their textured screen sprites
// (gkDrawTrsEffect2D), the effect panels with the mirror's second run
// (World::draw_mirror_effects), the letterbox of effect 21 and the
// thermometer display. All draw in 640 x 480 screen units into the raster's
// frame, only while the world's draw switches show effects; a faulty work is
// reported once into the world's diagnostics and skipped.
#include <cstdint>

namespace orvek {

class SceneRaster;
class World;
struct EffectSlot;

// The textured screen sprites of all works; `second_pass` is the mirror's run.
void gkDrawTrsEffect2D(World& world, SceneRaster& raster, bool second_pass);
// The letterbox bars: black rows 0..40 and 440..480 with fades to 104 and
// from 376 (screen units).
void gkDraw021(World& world, SceneRaster& raster);
// The dial lock's panel while st_flg has 0x40000000; every frame it is drawn
// the cursor's pulse advances.
void gkDrawThermometer(World& world, SceneRaster& raster);

// A slot the screen passes leave alone: retired or hidden by its slot byte.
bool screen_pass_skips(const EffectSlot& slot);

}  // namespace orvek
