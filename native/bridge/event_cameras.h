#pragma once
// The camera switches of the event side: room cuts chosen by event scripts
// with their fog and back colour, and the view of another cut that the small
// in-world screens show.
#include <cstdint>

#include "assets/scene.h"

namespace orvek {

class World;

// Makes room cut `cut` the current cut: its camera state, clip values and
// screen extents (with the per-cut clip flag), fog and back colour; the event
// camera is switched off. A cut outside the room's cut table throws
// std::out_of_range after the cut number was recorded; "gkChangeBackColor
// without native cam.ncut" when the back colour has no cut to read.
void gkChangeBackColor(World& world, std::uint32_t cut);

// What a small in-world screen shows this frame: room cut `cut` seen from
// `camera`, into the render texture of effect slot `slot`.
struct RenderCut {
  std::uint32_t slot = 0;
  std::uint32_t cut = 0;
  SceneCamera camera;
  float projection_scale = 0;
  float vertical_scale = 0;
  bool valid = false;
};

// The render cut of this frame for the first slot of World::ren_idx, seen
// through `active`: valid only while the screen's effect is in view of the
// active camera and its cut is in the room's table. A missing slot or cut is
// reported and answered with a result that is not valid.
RenderCut gkDrawSmallScreenRenderTexture(World& world, const SceneCamera& active);

}  // namespace orvek
