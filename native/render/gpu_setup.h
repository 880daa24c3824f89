#pragma once
// What every GPU backend makes of a frame's triangle setups before it draws:
// the 208-byte GPU record of each setup, its texture's sampling kind and
// sampler, the grouping of consecutive setups into draw calls, the texel
// data uploaded per kind, the texture view cache in the textures' filter
// caches, and the 64-byte record of a shadow triangle.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "assets/scene_texture.h"
#include "render/gpu_raster.h"

namespace orvek {

struct TriangleSetup;

namespace gpu {

// The GPU record of one setup: 13 vectors of four 32-bit words, the same in
// a storage buffer and in 13 texels of an RGBA32UI texture.
struct Setup {
  float p0[4], p1[4], p2[4];  // x, y, 1/z, transported depth of each corner
  float uv0[4];               // u/z0, v/z0, u/z1, v/z1
  float uv1[4];               // u/z2, v/z2, area, d(1/z)/dx
  float grad[4];              // du/dx, du/dy, dv/dx, dv/dy of u/z and v/z
  float l0[4], l1[4], l2[4];  // light r, g, b and alpha of each corner
  float fog[4];               // fog factors of the corners, d(1/z)/dy
  std::uint32_t info[4];      // colour, flags, fog colour, divisor | max alpha << 16
  std::uint32_t blend[4];     // ALPHA low word, ALPHA high word, blend kind, 0
  std::int32_t box[4];        // min_x, min_y, max_x, max_y
};
static_assert(sizeof(Setup) == 208, "a GPU setup is 13 vectors of 16 bytes");

inline constexpr std::uint32_t kSetupVectors = 13;

// How a texture is sampled on the GPU; slot kind - 1 of its filter cache's
// gpu_views.
enum class TextureKind : std::uint8_t { none = 0, point = 1, straight = 2, premultiplied = 3, punch = 4 };

// The blend kinds of Setup::blend[2].
inline constexpr std::uint32_t kBlendOpaque = 0, kBlendAdditive = 1, kBlendConsole = 2;

// The GPU record of a setup and the kind its texture is sampled as.
Setup make_setup(const TriangleSetup& setup, TextureKind& kind);

// Sampler index: linear_only * 4 + clamp_u * 2 + clamp_v.
std::uint32_t sampler_index(const TriangleSetup& setup);

// A half-open pixel rectangle [x0, x1) x [y0, y1).
struct PixelRect {
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Two rectangles overlap when each one's start is below the other's end on
// both axes: rectangles that only touch do not.
inline bool rects_overlap(const PixelRect& a, const PixelRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Up to 64 rectangles none of which overlap another, with their union: the
// draws of a backend that reads the pixel below through a texture.
class DisjointRects {
 public:
  static constexpr std::size_t kLimit = 64;
  // Whether `r` may join: fewer than 64 held and no overlap.
  bool fits(const PixelRect& r) const;
  void add(const PixelRect& r);
  void reset() { count_ = 0; bounds_ = {}; }
  std::size_t size() const { return count_; }
  const PixelRect& bounds() const { return bounds_; }

 private:
  // The rectangles' edges side by side, so that one pass over them tests
  // them all at once.
  std::array<std::int32_t, kLimit> x0_{}, y0_{}, x1_{}, y1_{};
  std::size_t count_ = 0;
  PixelRect bounds_{};
};

// One draw call: consecutive setups sharing texture view, sampler and point
// flag. `bounds` is the union of the setups' rectangles (non-overlap rule only).
struct DrawBatch {
  std::uint64_t first = 0, count = 0;
  const void* texture = nullptr;  // the kind's view, or none
  std::uint32_t sampler = 0;
  std::uint8_t point = 0;         // bound as the point texture
  PixelRect bounds;
};

// Groups a frame's setups into draws: a new batch at the shadow splits, on a
// change of view, sampler or point flag, and with `disjoint` when the
// setup's rectangle overlaps one of the batch's or the batch holds 64.
class BatchBuilder {
 public:
  BatchBuilder(std::vector<DrawBatch>& batches, const GpuFrame& frame, bool disjoint);
  void add(std::uint64_t index, const TriangleSetup& setup, const void* texture, std::uint32_t sampler, bool point);

 private:
  std::vector<DrawBatch>& batches_;
  bool split_ = false, disjoint_ = false;
  std::uint64_t split0_ = 0, split1_ = 0;
  std::int32_t width_ = 0, height_ = 0;  // render size
  DisjointRects rects_;
};

// One level of a texture as uploaded: width x height texels of `words`
// (0xAARRGGBB), or of `wide` (four 16-bit values R, G, B, A) for the
// premultiplied kind.
struct TextureLevel {
  std::uint32_t width = 0, height = 0;
  const std::uint32_t* words = nullptr;
  std::vector<std::uint16_t> wide;
};

// The levels a kind uploads: level 0 the texture's pixels, then the chain of
// the kind (weighted for straight and premultiplied, plain for punch; none
// for point).
std::vector<TextureLevel> texture_levels(const SceneTexture& texture, TextureKind kind);

// A premultiplied texel: trunc(c/255 * a/255 * 65535 + 0.5) per colour
// channel and trunc(a/255 * 65535 + 0.5), in double precision.
void premultiply_texel(std::uint32_t texel, std::uint16_t (&rgba)[4]);

// The cached view of a kind when it was made by `owner` from the texture's
// current pixels, else null.
void* cached_view(const SceneTexture& texture, TextureKind kind, const std::shared_ptr<const void>& owner);
// Puts a fresh view into the texture's slot of the kind.
void store_view(const SceneTexture& texture, TextureKind kind, std::shared_ptr<void> view,
                std::shared_ptr<const void> owner);

// The 64-byte GPU record of a shadow triangle: x0, y0, x1, y1; x2, y2, area,
// 0; depth0..2 and `tag`; the box.
struct ShadowTri {
  float v01[4];
  float v2a[4];
  std::uint32_t depth[4];
  std::int32_t box[4];
};
static_assert(sizeof(ShadowTri) == 64, "a GPU shadow triangle is four vectors of 16 bytes");

ShadowTri make_shadow_tri(const raster::ShadowTriangle& triangle, std::uint32_t tag);

// The soft shadow reach in mask cells: 3 * max(1, 2M / 3) / M, 0 without soft.
float soft_reach(std::int32_t mask_scale, bool soft);

// A switch for tests of the front end's fallback only: when the environment
// variable ORVEK_GPU_RASTER_FAIL_AT holds a frame number N (1 and up), the
// backend's render of its Nth frame throws "render: failure asked for by
// ORVEK_GPU_RASTER_FAIL_AT". `frame` counts the backend's frames from 1.
void throw_if_failure_asked(std::int32_t frame);

}  // namespace gpu
}  // namespace orvek
