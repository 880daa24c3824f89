#pragma once
// A GPU raster backend, as the raster front end and the host see it: it draws
// a frame's triangle setups with the software rasteriser's per-pixel rules and
// hands back the colour and depth pictures at output size.
//
// No GPU backend is built yet: the renderer selection keeps the software
// raster, so no SceneRaster holds one outside tests.
#include <cstdint>
#include <functional>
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
  std::int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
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
  std::uint8_t wireframe = 0;
  std::uint8_t shadow_split = 0;       // the scene has shadow casters
  std::uint64_t split0 = 0, split1 = 0;
  std::uint8_t shadow_pass[2] = {};    // casters exist for the normal and the mirror view
  std::int32_t mask_scale = 1;
  std::uint8_t soft = 0;
};

struct GpuTiming {
  double build = 0, upload = 0, encode = 0, wait = 0, readback = 0, gpu = 0;  // seconds
  std::uint32_t submits = 0;
  std::uint32_t textures = 0;
};

class GpuRaster {
 public:
  virtual ~GpuRaster() = default;
  // Draws the frame into `color` and `depth` (output size) and answers true,
  // or declines it (false: the front end draws it in software). A throw
  // disables the backend for good. `shadows` gives a pass's shadow work.
  virtual bool render(const GpuFrame& frame,
                      const std::function<std::vector<raster::ShadowWork>(bool mirror_pass)>& shadows,
                      std::vector<std::uint32_t>& color, std::vector<float>& depth) = 0;
  virtual std::string description() const = 0;
  virtual std::uint64_t draw_count() const = 0;
  virtual std::uint64_t shadow_composites() const = 0;
  virtual GpuTiming timing() const = 0;
};

}  // namespace orvek
