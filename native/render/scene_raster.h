#pragma once
// The frame rasteriser's interface: a SceneRaster owns an output picture of a
// fixed size (0xAARRGGBB colour and 1/z depth, row-major) and draws a Scene
// into it through a room camera or an explicit view.
//
// Not built yet beyond the frame's clear: every render entry clears the
// picture to the scene's clear colour and the depth to empty, keeps the
// projection of the frame, and records "SceneRaster::render_frame: not built
// yet" in `gaps` instead of drawing the triangles.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "assets/scene.h"

namespace orvek {

class SceneRaster {
 public:
  // Throws "invalid render dimensions" unless both lie in 1..4096.
  SceneRaster(std::int32_t width, std::int32_t height);

  // The game picture through a room camera.
  void render_camera(const Scene& scene, const SceneCamera& camera, bool wireframe);

  // An explicit view: view matrix (row vectors, translation in row 3), scales,
  // the 16-word hide mask, clip range and clip extents.
  void render_view(const Scene& scene, const std::array<float, 16>& view, float scale_x, float scale_y,
                   bool wireframe, const std::array<std::uint32_t, 16>& hide_mask, float near_clip, float far_clip,
                   float clip_x, float clip_y);

  // The frame pass every entry point ends in.
  void render_frame(const Scene& scene, const std::array<float, 16>& view, float scale_x, float scale_y,
                    bool wireframe, const std::array<std::uint32_t, 16>& hide_mask, float near_clip, float far_clip,
                    float clip_x, float clip_y, float clip_scale);

  // Depth entries above 0.
  std::uint64_t visible_pixel_count() const;

  std::int32_t width = 0, height = 0;
  std::int32_t frames = 0;
  float near = 0.05f, far = 0.0f;
  std::vector<std::uint32_t> color;  // width * height, 0xAARRGGBB
  std::vector<float> depth;          // width * height, 1/z, 0 = empty
  std::array<float, 16> last_view = kIdentityMatrix16;
  float last_scale_x = 0, last_scale_y = 0, last_near = 0, last_far = 0;
  std::uint8_t last_valid = 0;
  std::vector<std::uint32_t> scene_color;  // copy of `color` at the end of each frame pass
  std::set<std::string> gaps;              // routines of the raster that are not built yet
};

}  // namespace orvek
