#pragma once
// The Direct3D 12 raster backend (renderer "d3d12"). Its device comes through
// the platform's Direct3D interface; without Direct3D the factory fails at
// its first library.
#include <cstdint>
#include <memory>
#include <string>

#include "render/gpu_raster.h"

namespace orvek {

namespace d3d {
class Binding;
}

// The backend on the platform's binding, or null with the error text
// ("d3d12.dll not available", "no DXGI factory", ...).
std::shared_ptr<GpuRaster> make_d3d12_raster(std::string& error);
std::shared_ptr<GpuRaster> make_d3d12_raster(d3d::Binding& binding, std::string& error);

namespace d3d12 {

// The shader-visible descriptors of one frame: the heap's capacity and the
// next free one. A frame of B batches needs B * 4 + 30 of them (a fixed block
// of 6, 4 per batch, and per shadow pass a new fixed block and 4 for the
// mask draw, with room to spare); a heap too small is replaced by one of
// max(256, 2 * need).
class DescriptorCursor {
 public:
  static std::uint32_t needed(std::size_t batches) { return static_cast<std::uint32_t>(batches * 4 + 30); }
  static std::uint32_t grown(std::uint32_t need) { return need * 2 > 256 ? need * 2 : 256; }

  void reset_capacity(std::uint32_t capacity) { capacity_ = capacity; }
  void rewind() { next_ = 0; }
  std::uint32_t capacity() const { return capacity_; }
  std::uint32_t used() const { return next_; }
  // The first of `count` free descriptors; throws "D3D12: descriptor heap
  // exhausted" when fewer are left.
  std::uint32_t take(std::uint32_t count);

 private:
  std::uint32_t capacity_ = 0, next_ = 0;
};

}  // namespace d3d12

}  // namespace orvek
