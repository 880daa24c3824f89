#pragma once
// The frame rasteriser's interface: a SceneRaster owns an output picture of a
// fixed size (0xAARRGGBB colour and 1/z depth, row-major) and draws a Scene
// into it through a room camera or an explicit view.
//
// Stand-in, flat: every frame pass clears the picture to the scene's clear
// colour, projects each triangle through the view with the console's camera
// convention, and fills it with one colour (its material colour, or the mean
// of its texture when textured), depth-tested on 1/z, so that frames show the
// room's shapes. Texturing, light, blending, fog, lines, wireframe and
// supersampling come with the raster subsystem; a frame that would need them
// records "SceneRaster::render_frame: textures, light, blending and fog not
// built yet" in `gaps`.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets/scene.h"
#include "render/gpu_raster.h"

namespace orvek {

// A projected corner: screen position and 1/z.
struct ScreenPoint {
  float x, y, inv_z;
};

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

  // The frame pass every entry point ends in. With the frame-skip flag set it
  // only counts the frame and keeps the projection; the picture stays.
  void render_frame(const Scene& scene, const std::array<float, 16>& view, float scale_x, float scale_y,
                    bool wireframe, const std::array<std::uint32_t, 16>& hide_mask, float near_clip, float far_clip,
                    float clip_x, float clip_y, float clip_scale);

  // Sets the frame-skip flag; clearing it after it was set zeroes the two
  // per-frame record buffers.
  void set_frame_skip(bool skip);

  // Depth entries above 0: the pixels the last drawn frame covered.
  std::uint64_t visible_pixel_count() const;

  std::int32_t width = 0, height = 0;
  std::int32_t frames = 0;
  float near = 0.05f, far = 0.0f;
  std::vector<std::uint32_t> color;  // width * height, 0xAARRGGBB, row pitch 4 * width bytes
  std::vector<float> depth;          // width * height, 1/z, 0 = empty
  std::array<float, 16> last_view = kIdentityMatrix16;
  float last_scale_x = 0, last_scale_y = 0, last_near = 0, last_far = 0;
  std::uint8_t last_valid = 0;
  std::vector<std::uint32_t> scene_color;  // the second buffer: copy of `color` at the end of each frame pass
  std::set<std::string> gaps;              // routines of the raster that are not built yet

  // Settings the host gives the raster.
  bool filtering = true;
  std::int32_t supersampling = 2;  // per axis, 1..4
  bool fine_shadows = false;
  std::int32_t render_threads = 0;  // 0: the default count
  std::uint8_t frame_skip = 0;
  std::unique_ptr<GpuRaster> gpu;   // none: the software raster draws

  // What the host reads back.
  std::uint8_t last_scene_gpu = 0;   // the last scene frame was drawn on the GPU
  std::string fallback_reason;       // why the GPU raster was dropped; empty while it never failed
  double setup_seconds = 0, gpu_seconds = 0, band_seconds = 0, shadow_seconds = 0, line_seconds = 0;
  // Per-frame records of the last frame pass: [0] the object id of every
  // triangle drawn, [1] its index in the scene.
  std::array<std::vector<std::uint32_t>, 2> frame_records;
  // For the presentation stage's frame record: an extra buffer the GPU path
  // may produce (with its flag), 16 words and four floats of frame values.
  std::vector<std::uint32_t> extra_buffer;
  std::uint8_t extra_buffer_valid = 0;
  std::array<std::uint32_t, 16> frame_words{};
  std::array<float, 4> frame_floats{};

 private:
  // Fills the screen triangle with one colour where it is nearer than the
  // depth already there; true when it covered a pixel.
  bool fill_triangle(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, std::uint32_t fill);
};

// Writes the raster's picture as a 24-bit uncompressed BMP (rows bottom-up,
// padded to four bytes) to a file that must not exist yet. Throws
// "screenshot already exists" when there is one, "cannot write screenshot"
// for any other failure; no partial file is left.
void write_screenshot(const SceneRaster& raster, const std::filesystem::path& path);

// The BMP file image of a picture of 0xAARRGGBB words.
std::vector<std::uint8_t> bmp_image(const std::vector<std::uint32_t>& pixels, std::int32_t width,
                                    std::int32_t height);

}  // namespace orvek
