#pragma once
// The two ways a rendered picture becomes a texture: the full-screen render
// texture drawn back through the screen grid (World::draw_fullscreen_render_texture,
// declared with the World), and the effect render texture of the small
// monitor screen (PS2_Render_Tex_Sub).
#include <cstdint>
#include <memory>
#include <vector>

#include "assets/scene.h"
#include "render/scene_raster.h"

namespace orvek {

class World;

// The full-screen pass's rasters and scene, kept across frames so that a
// steady picture allocates nothing.
struct ScreenRenderTexture {
  std::unique_ptr<SceneRaster> picture;  // 512 x 480, the scene through the camera
  std::unique_ptr<SceneRaster> frame;    // 640 x 480, the picture with the screen passes
  Scene grid;                            // the 450 strip triangles over the 512 x 512 texture
};

// Takes a rendered frame (0xAARRGGBB, row-major) as the first image of the
// texture group of the effect in ren_idx[0]: unchanged in stage 7, else
// resampled to 256 x 256 the way the console copied its frame buffer, which
// then clears the small-screen update mark. Throws "PS2_Render_Tex_Sub:
// Renderziel kleiner als 512x480" for a smaller frame outside stage 7 and an
// out-of-range error when ren_idx[0] is no slot; the group is then unchanged.
void PS2_Render_Tex_Sub(World& world, std::vector<std::uint32_t> pixels, std::int32_t width, std::int32_t height);

// The 256 x 256 resample of a width x height frame (width >= 512, height >= 480).
void render_texture_resample(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                             std::vector<std::uint32_t>& out);

// The strip triangles of the screen grid (World::render_cells) over texture
// 0 of `grid`, whose triangle list is rewritten in place.
void build_screen_grid_scene(const World& world, Scene& grid);

}  // namespace orvek
