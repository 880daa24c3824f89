#pragma once
// The raster front end: a SceneRaster owns an output picture of a fixed size
// (0xAARRGGBB colour and 1/z depth, row-major), its quality settings and an
// optional GPU backend, and draws a Scene into it through a room camera or an
// explicit view. Every entry point ends in the one frame pass: the triangle
// setups, then the GPU backend or the software rasteriser on the render
// threads (with shadow compositing), then the scene's debug lines.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets/scene.h"
#include "render/gpu_raster.h"
#include "render/software_raster.h"
#include "render/triangle_setup.h"

namespace orvek {

class SceneRaster {
 public:
  // Throws "invalid render dimensions" unless both lie in 1..4096.
  SceneRaster(std::int32_t width, std::int32_t height);

  // The game picture through a room camera, with the console's screen tests.
  void render_camera(const Scene& scene, const SceneCamera& camera, bool wireframe);
  // The same with the 640 x 480 projection whatever the output size, the
  // vertical scale times `vertical` (render-to-texture pictures).
  void render_camera_base(const Scene& scene, const SceneCamera& camera, float vertical, bool wireframe);
  // A camera with an explicit focal length, without the screen tests.
  void render_scene_camera(const Scene& scene, const SceneCamera& camera, float focal, float vertical);
  // An explicit view: view matrix (row vectors, translation in row 3), scales,
  // the 16-word hide mask, clip range and clip extents; the clip scale is the
  // pending GS vertical scale.
  void render_view(const Scene& scene, const std::array<float, 16>& view, float scale_x, float scale_y,
                   bool wireframe, const std::array<std::uint32_t, 16>& hide_mask, float near_clip, float far_clip,
                   float clip_x, float clip_y);

  // The frame pass every entry point ends in. While `frame_skip` is set it
  // returns at once and the picture stays.
  void render_frame(const Scene& scene, const std::array<float, 16>& view, float scale_x, float scale_y,
                    bool wireframe, const std::array<std::uint32_t, 16>& hide_mask, float near_clip, float far_clip,
                    float clip_x, float clip_y, float clip_scale);

  // Sets the frame-skip switch; switching it off clears the picture and its
  // depth to 0 first.
  void set_frame_skip(bool skip);

  // Depth entries above 0: the pixels the last drawn frame covered.
  std::uint64_t visible_pixel_count() const;

  std::int32_t width = 0, height = 0;

  // Settings the host gives the raster.
  bool filtering = true;            // filter mode 0 is filtered; the point-sampling option clears it
  std::uint8_t frame_skip = 0;      // suspended: frame passes return at once
  std::int32_t render_threads = 0;  // 0: automatic (raster_thread_count)
  std::int32_t supersampling = 2;   // per axis, used clamped to 1..4
  bool fine_shadows = false;
  std::function<void(const GpuFrame&)> frame_listener;  // given each frame description before the raster
  std::shared_ptr<GpuRaster> gpu;   // none: the software raster draws
  RasterThreadStarter start_thread; // none: std::thread

  // What the host reads back.
  std::uint8_t last_scene_gpu = 0;  // the last frame came from the backend
  std::string fallback_reason;      // why the GPU raster was dropped; empty while it never failed
  double setup_seconds = 0, shadow_seconds = 0, gpu_seconds = 0, band_seconds = 0, line_seconds = 0;
  std::int32_t frames = 0;          // frame passes run
  float near = 0.05f, far = 0.0f;   // clip range of the last frame
  // GS projection scales for the next frame pass (both above 0: screen
  // tests), set by the camera entry points and cleared by every frame pass.
  float gs_scale_x = 0, gs_scale_y = 0;
  std::vector<std::uint32_t> color;  // width * height, 0xAARRGGBB
  std::vector<float> depth;          // width * height, 1/z, 0 = empty
  std::array<float, 16> last_view = kIdentityMatrix16;
  float last_scale_x = 0, last_scale_y = 0, last_near = 0, last_far = 0;
  std::uint8_t last_valid = 0;
  std::vector<std::uint32_t> scene_color;  // copy of `color` at the end of each frame pass
  std::set<std::string> gaps;              // "<routine>: not built yet" of the drawing code

  // For the presentation stage's frame record: an extra buffer the GPU path
  // may produce (with its flag), 16 words and four floats of frame values.
  std::vector<std::uint32_t> extra_buffer;
  std::uint8_t extra_buffer_valid = 0;
  std::array<std::uint32_t, 16> frame_words{};
  std::array<float, 4> frame_floats{};

  // The last frame's setups in draw order, with their splits.
  const SetupList& setups() const { return setups_; }

 private:
  // scene_copy: null, or where the last range's bands copy their finished output rows.
  void software_frame(const Scene& scene, std::int32_t scale, bool wireframe, std::int32_t threads,
                      std::uint32_t* scene_copy);
  void run_range(std::uint64_t first, std::uint64_t end, bool resolve, std::int32_t scale, std::int32_t threads,
                 bool clear = false, std::uint32_t* scene_copy = nullptr);

  SetupList setups_;
  RasterTargets targets_;
  std::vector<std::uint32_t> internal_color_;  // (S * width) x (S * height) when S >= 2
  std::vector<float> internal_depth_;
  std::vector<float> transported_;             // only with shadow casters
};

// Draws the scene's debug lines into the raster's output picture, depth-tested
// and never writing depth. Throws "mirror pass line without njMirror matrix".
void draw_scene_lines(SceneRaster& raster, const Scene& scene, const float* view, const float* mirror_view,
                      float scale_x, float scale_y);

// Writes the raster's picture as a 24-bit uncompressed BMP (rows bottom-up,
// padded to four bytes) to a file that must not exist yet. Throws
// "screenshot already exists" when there is one, "cannot write screenshot"
// for any other failure; no partial file is left.
void write_screenshot(const SceneRaster& raster, const std::filesystem::path& path);

// The BMP file image of a picture of 0xAARRGGBB words.
std::vector<std::uint8_t> bmp_image(const std::vector<std::uint32_t>& pixels, std::int32_t width,
                                    std::int32_t height);

}  // namespace orvek
