#pragma once
// The depth and fog values the shadow pass works in: the console's Z buffer
// value of a vertex ("transported depth", a 12.4 fixed-point number where
// larger is nearer) and the console fog factor of a camera depth, which the
// triangle setup also uses for per-vertex fog.
//
// The shadow volumes themselves (masks, soft edges, compositing) are drawn by
// composite_shadows and shadow_work_list, which are stand-ins for now.
#include <cstdint>
#include <functional>
#include <vector>

#include "assets/scene.h"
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

}  // namespace orvek
