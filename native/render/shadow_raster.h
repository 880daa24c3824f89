#pragma once
// The depth and fog values the shadow pass works in: the console's Z buffer
// value of a vertex ("transported depth", a 12.4 fixed-point number where
// larger is nearer) and the console fog factor of a camera depth, which the
// triangle setup also uses for per-vertex fog.
//
// Characters cast shadows as closed volumes: the scene's casters are
// projected, rasterised into a mask of multiples of 8 (front faces adding 32,
// back faces taking 32 away, each cell tested against the receiver's
// transported depth) and every non-zero cell darkens the picture, weakened
// by fog. The GPU backends draw the volumes from shadow_work_list; the
// software raster composites the masks of shadow_composite_list.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "assets/scene.h"
#include "assets/vector.h"
#include "render/gpu_raster.h"

namespace orvek {

// The depth transport constants of a clip range, for shadow_depth. Throws
// "shadow: finite njClipZ range required for transported depth" unless
// near < far, "shadow depth: nonfinite clip input" for non-finite planes and
// "shadow depth: invalid clip ordering" when the clamped range is empty.
struct DepthTransport {
  float p = 0, q = 0;
};
DepthTransport depth_transport(float near_clip, float far_clip);

// The transported depth of a vertex of reciprocal depth inv_z. Throws
// "shadow depth: invalid reciprocal Z" unless inv_z is finite and above 0,
// "shadow depth: nonfinite vertex value" when the result is not finite.
std::uint32_t shadow_depth(float p, float q, float inv_z);

// The console fog factor F (0 to 255, 255 no fog) of the scene's fog at a
// camera depth: 255 without fog, else read from the logarithmic fog table.
// Throws "fog sample: invalid depth or uninstalled density" for a
// non-finite depth or a density that is not finite and above 0.
float fog_sample(const Scene& scene, float depth);

// The shadow work of one pass (false: normal view, true: mirror view) for a
// GPU backend.
using ShadowWorkProducer = std::function<std::vector<raster::ShadowWork>(bool mirror_pass)>;

// The caster of `geometry` at `matrix` (16 floats) for the view `mirror`.
ShadowCaster make_shadow_caster(std::shared_ptr<const ShadowGeometry> geometry, const float* matrix,
                                std::uint8_t mirror);

// One point of a caster projected to the console's GS space (the screen
// position plus 2048 on both axes).
struct ShadowPoint {
  float gx = 0, gy = 0, z = 0, inv_z = 0, cx = 0, cy = 0;
};

struct ShadowFace {
  ShadowPoint p[3];
  float s = 0;  // signed area: front faces above 0, back faces below
};

struct TransformedCaster {
  std::vector<ShadowPoint> points;
  std::vector<ShadowFace> faces;
  float min_x = 65536.0f, min_y = 65536.0f, max_x = -65536.0f, max_y = -65536.0f;
  float depth = 0;   // camera z of the last face's third point: the fog sample
  bool valid = false;
};

// Projects a caster through `view` (row vectors). A caster with a point
// nearer than z 1 is dropped (not valid, no faces); one whose box leaves
// GS 1536..2560 is not valid. Throws "shadow: missing modifier geometry",
// "shadow: nonfinite transformed vertex" and "shadow: unloaded modifier vertex".
TransformedCaster shadow_transform(const ShadowCaster& caster, const float* view, float focal, float gs_scale_x,
                                   float gs_scale_y);

namespace raster {

// One caster's mask for the software compositor: 640k x 480k cells.
struct ShadowComposite {
  std::vector<std::uint8_t> mask;
  std::int32_t scale = 1;       // k
  float rect[4] = {};           // x0, y0, x1, y1 in 640 x 480 window space
  std::uint32_t fog = 255;
};

// One caster's mask kept to the cells its faces reach: cell (i, j) of the
// whole 640k x 480k mask is cells[(j - first_j) * width + i - first_i];
// every cell outside the window is 0.
struct ShadowMaskWindow {
  std::vector<std::uint8_t> cells;
  std::int32_t first_i = 0, first_j = 0, width = 0, height = 0;
  std::int32_t scale = 1;       // k
  float rect[4] = {};           // x0, y0, x1, y1 in 640 x 480 window space
  std::uint32_t fog = 255;

  std::uint8_t at(std::int32_t i, std::int32_t j) const {
    i -= first_i, j -= first_j;
    if (i < 0 || j < 0 || i >= width || j >= height) return 0;
    return cells[std::size_t(j) * std::size_t(width) + std::size_t(i)];
  }
};

}  // namespace raster

// The receiver's transported depths: the internal target, width x height.
struct TransportedDepths {
  const float* depth = nullptr;
  std::int32_t width = 0, height = 0;
};

// The mask of one caster at mask scale k (1..4, else "shadow: mask scale
// outside 1..4"): +32 under front faces, then -32 under back faces, each
// only where the face is at least as near as the receiver; an invalid
// caster gives the zero mask.
std::vector<std::uint8_t> raster_shadow_mask(const TransformedCaster& caster, DepthTransport transport,
                                             const TransportedDepths& receiver, std::int32_t scale);

// A mask cell softened over its 7 x 7 neighbours of about the same
// receiver depth (mask cells are the receiver's pixels here).
std::uint32_t shadow_soft_value(const std::vector<std::uint8_t>& mask, const TransportedDepths& receiver,
                                std::int32_t x, std::int32_t y, std::int32_t mask_width, std::int32_t mask_height,
                                std::int32_t scale);

// What a frame's shadow producers share: the scene, both views, the GS
// scales of a 640 x 480 picture, the depth transport and the mask settings.
struct ShadowFrame {
  const Scene* scene = nullptr;
  const float* view = nullptr;
  const float* mirror_view = nullptr;  // none without the scene's mirror
  float gs_scale_x = 0, gs_scale_y = 0;
  DepthTransport transport;
  std::int32_t mask_scale = 1;
  bool soft = false;
};

// The casters of one pass as GPU work. A mirror pass without the scene's
// mirror matrix throws "mirror pass modifier without njMirror matrix".
std::vector<raster::ShadowWork> shadow_work_list(const ShadowFrame& frame, bool mirror_pass);

// The casters of one pass as masks over the receiver's transported depths.
std::vector<raster::ShadowComposite> shadow_composite_list(const ShadowFrame& frame, bool mirror_pass,
                                                           const TransportedDepths& receiver);

// The composites of shadow_composite_list one at a time, in caster order,
// each mask kept to its window: the compositor's way of reading them
// without a whole mask per caster. Every caster of the pass is projected
// and placed before the first is handed on, so that a fault leaves the
// picture as it was.
void shadow_each_composite(const ShadowFrame& frame, bool mirror_pass, const TransportedDepths& receiver,
                           const std::function<void(const raster::ShadowMaskWindow&)>& each);

// Darkens the internal colour target (the receiver's size) with every
// composite of the pass. Throws "shadow: invalid mask or fog channel".
void composite_shadows(const ShadowFrame& frame, bool mirror_pass, const TransportedDepths& receiver,
                       std::uint32_t* color);

}  // namespace orvek
