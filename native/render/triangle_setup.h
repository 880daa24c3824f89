#pragma once
// The setup stage of the frame pass: the scene's triangles become
// screen-space triangle setups in draw order, after the hide mask, normal
// culling, the console's whole-object screen tests, near and far clipping,
// flat shading, per-vertex fog and the preparation of the filter caches.
// The software rasteriser and every GPU backend draw the same list.
#include <array>
#include <cstdint>
#include <vector>

#include "assets/scene.h"

namespace orvek {

// One corner of a setup, in internal (supersampled) pixels.
struct SetupVertex {
  float x = 0, y = 0;
  float inv_z = 0;              // 1 / camera z
  float u_over_z = 0, v_over_z = 0;
  float transported_depth = 0;  // the console's Z value, 0 without shadow casters
};

// One screen-space triangle: what the rasteriser and the GPU backends draw.
struct TriangleSetup {
  SetupVertex p[3];
  float area = 0;  // twice the signed area, made positive
  std::int32_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;  // pixel box inside the internal target
  std::uint32_t color = 0;     // face colour, 0xAARRGGBB
  const SceneTexture* texture = nullptr;
  std::uint8_t clamp_u = 0, clamp_v = 0;
  std::uint8_t gouraud = 0;
  float light[3][3] = {};      // per corner r, g, b
  std::uint8_t vertex_alpha = 0;
  float alpha[3] = {1.0f, 1.0f, 1.0f};
  float grad[6] = {};          // du/dx, du/dy, dv/dx, dv/dy, dw/dx, dw/dy of u/z, v/z and 1/z
  std::int32_t blend = 0;      // 0 opaque, 1 additive, 2 ALPHA 0x44, 3 ALPHA gs_alpha
  std::uint8_t depth_write = 1, depth_only = 0, punch = 0, general_water = 0;
  std::uint8_t mirror_class2 = 0, mirror_class3 = 0;
  std::uint8_t fog_color_set = 0;
  std::uint32_t fog_color = 0xff000000u;
  std::uint64_t gs_alpha = 0x44;
  std::uint32_t modulate_divisor = 255;
  std::uint8_t filtered = 0, linear_only = 0, after_shadow = 0, fogged = 0;
  float fog[3] = {255.0f, 255.0f, 255.0f};  // console fog factors per corner
};

// Flag bits of a setup, shared with the GPU backends.
enum SetupFlag : std::uint32_t {
  kSetupGouraud = 1,
  kSetupVertexAlpha = 2,
  kSetupTextured = 4,
  kSetupFiltered = 8,
  kSetupPunch = 16,
  kSetupFogged = 32,
  kSetupFogColorSet = 64,
  kSetupClampU = 128,
  kSetupClampV = 256,
  kSetupCutout = 512,
  kSetupUniformAlpha = 1024,
  kSetupLinearOnly = 2048,
  kSetupNonOpaque = 4096,
  kSetupGeneralWater = 16384,
  kSetupPremultipliedChain = 32768,
  kSetupDepthWrite = 65536,
  kSetupDepthOnly = 131072,
};

// The flag word of a setup and the largest texel alpha a backend may assume
// (255 for point-sampled and untextured setups).
std::uint32_t setup_flags(const TriangleSetup& setup);
std::uint32_t setup_max_alpha(const TriangleSetup& setup);

// Everything the setup stage takes from the frame pass.
struct SetupFrame {
  std::int32_t internal_width = 0, internal_height = 0;  // output size times the scale
  std::int32_t scale = 1;
  float scale_x = 0, scale_y = 0;       // horizontal and vertical projection scales
  float gs_scale_x = 0, gs_scale_y = 0;  // both above 0: the console's screen tests are on
  float near_clip = 0.001f, far_clip = 0;
  float clip_scale = 0, clip_x = 0, clip_y = 0;
  std::array<std::uint32_t, 16> hide_mask{};
  const float* view = nullptr;          // 4 x 4, row vectors
  const float* mirror_view = nullptr;   // null: the scene has no mirror matrix
  bool filter_textures = true;          // filter mode 0 means filtered
  bool shadow_casters = false;          // transported depths are computed
  float depth_p = 0, depth_q = 0;       // the depth transport with casters
};

struct SetupList {
  std::vector<TriangleSetup> setups;  // in draw order
  std::uint64_t opaque_count = 0;     // leading setups that are opaque or general water
  std::uint64_t first_split = 0;      // the shadow splits; the setup count without casters
  std::uint64_t second_split = 0;
  // Storage of the group culls and the draw order, kept from frame to frame.
  std::vector<std::uint8_t> frustum_dropped, window_dropped;
  std::vector<std::uint32_t> order;
  std::vector<TriangleSetup> ordered;
};

// Builds the frame's setups into `out` (its storage is reused). Throws
// "mirror pass triangle without njMirror matrix" and the fog and depth
// transport errors; degenerate, non-finite and off-screen pieces are dropped.
void setup_triangles(const Scene& scene, const SetupFrame& frame, SetupList& out);

// The key of a texture's current pixels: size, pixel storage, pixel count and
// change counter, FNV-style.
std::uint64_t texture_key_hash(const SceneTexture& texture);
// The same key of explicit values: the address of the pixel storage, the
// pixel count and the change counter.
std::uint64_t texture_key_hash(std::uint32_t width, std::uint32_t height, std::uint64_t address,
                               std::uint64_t count, std::uint64_t revision);

}  // namespace orvek
