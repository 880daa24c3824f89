#pragma once
// A GPU raster backend, as the raster front end and the host see it: it draws
// a frame's triangle setups with the software rasteriser's per-pixel rules and
// hands back the colour and depth pictures at output size. The layer knows
// nothing of the console: it draws what the setup stage made.
//
// Backends (OpenGL, Vulkan) live in their own files, each made by its factory
// and held as a std::shared_ptr<GpuRaster>; the renderer selection installs
// one into the SceneRaster.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvek {

struct TriangleSetup;

namespace raster {

// One triangle of a shadow volume in 640 x 480 window space.
struct ShadowTriangle {
  float x[3] = {}, y[3] = {};
  std::uint32_t depth[3] = {};  // transported depths
  float area = 0;               // positive
  std::int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;  // inclusive, inside 640 x 480
  std::uint8_t subtract = 0;    // of the second, subtracting pass
};

// One shadow caster of a shadow pass.
struct ShadowWork {
  std::vector<ShadowTriangle> triangles;
  float rect[4] = {};           // x0, y0, x1, y1 of the receiver area
  std::uint32_t fog = 255;      // fog channel of the receiver, 0..255
};

}  // namespace raster

// What the front end hands a backend per frame.
struct GpuFrame {
  std::int32_t width = 0, height = 0;  // output size
  std::int32_t scale = 1;              // supersampling, 1 to 4
  const std::vector<TriangleSetup>* triangles = nullptr;  // in draw order
  std::uint64_t opaque_count = 0;      // leading setups that are opaque or general water
  std::uint32_t background = 0;        // the scene's clear colour
  std::uint32_t fog_pixel = 0;         // the frame's fog colour, alpha 0xff
  std::uint8_t wireframe = 0;          // always 0 here: wireframe frames stay in software
  std::uint8_t shadow_split = 0;       // shadows are drawn by the backend in this frame
  std::uint64_t split0 = 0, split1 = 0;  // the three segments; both the count without shadow_split
  std::uint8_t shadow_pass[2] = {};    // a shadow pass after segment 0 / after segment 1
  std::int32_t mask_scale = 1;         // shadow mask resolution factor M
  std::uint8_t soft = 0;               // soft shadow edges
};

// Time a backend spent per phase, summed over every frame it drew.
struct GpuTimings {
  double build = 0, upload = 0, encode = 0, wait = 0, readback = 0, gpu = 0;  // seconds
  std::int32_t submits = 0;   // frames rendered
  std::int32_t textures = 0;  // texture kinds uploaded
};

// The shadow work of one pass (false: first pass, true: mirror pass).
using ShadowWorkCallback = std::function<std::vector<raster::ShadowWork>(bool mirror_pass)>;

// Identifies the backend that made a cached texture view: a view is reused
// only by the backend whose token it carries.
struct GpuOwnerToken {};

class GpuRaster {
 public:
  GpuRaster() : owner_(std::make_shared<GpuOwnerToken>()) {}
  GpuRaster(const GpuRaster&) = delete;
  GpuRaster& operator=(const GpuRaster&) = delete;

  // Frees every GPU object; views the backend cached in texture records stay
  // there and are discarded later.
  virtual ~GpuRaster() = default;
  // Draws the frame into `color` and `depth` (output size, row-major, top
  // row first) and answers true, or declines it (false: the front end draws
  // this frame in software). A throw names the failing step and disables the
  // backend for good. `shadows` is empty unless the frame has shadow_split.
  virtual bool render(const GpuFrame& frame, const ShadowWorkCallback& shadows, std::vector<std::uint32_t>& color,
                      std::vector<float>& depth) = 0;
  // The API and the adapter or driver ("Raster backend: ").
  virtual std::string description() const = 0;
  // Draw calls of the last frame: raster batches, mask passes, composites.
  virtual std::uint32_t draw_count() const = 0;
  // Shadow composite passes of the last frame.
  virtual std::uint32_t composite_count() const = 0;
  virtual GpuTimings& timings() = 0;

  const std::shared_ptr<const GpuOwnerToken>& owner_token() const { return owner_; }

 private:
  std::shared_ptr<const GpuOwnerToken> owner_;
};

}  // namespace orvek
