#pragma once
// A GPU raster backend, as the host sees it: a description, two draw
// counters and a timing block read at exit.
//
// No GPU backend is built yet: the renderer selection keeps the software
// raster, so no SceneRaster holds one.
#include <cstdint>
#include <string>

namespace orvek {

struct GpuTiming {
  double build = 0, upload = 0, encode = 0, wait = 0, readback = 0, gpu = 0;  // seconds
  std::uint32_t submits = 0;
  std::uint32_t textures = 0;
};

class GpuRaster {
 public:
  virtual ~GpuRaster() = default;
  virtual std::string description() const = 0;
  virtual std::uint64_t draw_count() const = 0;
  virtual std::uint64_t shadow_composites() const = 0;
  virtual GpuTiming timing() const = 0;
};

}  // namespace orvek
