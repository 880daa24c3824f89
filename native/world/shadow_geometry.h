#pragma once
// Shadow geometry: the closed meshes of the modifier volumes that draw the
// characters' shadows. They come from the second group of the common effect
// file, an MDL chunk whose nodes each hold at most one vertex chunk (type
// 0x22) and one triangle chunk (type 0x38); ShadowGeometry is the scene's
// record of such a mesh.
#include <array>
#include <cstdint>
#include <vector>

#include "assets/asset_view.h"
#include "assets/scene.h"

namespace orvek {

// One ShadowGeometry per node of the shadow model, in node order (a node
// without a model gives an empty one). Throws "shadow: expected chunk MDL",
// "shadow: unsupported modifier vertex chunk", "shadow: vertex index range",
// "shadow: truncated modifier vertices", "shadow: unsupported modifier polygon
// chunk", "shadow: truncated modifier triangles", "shadow: unloaded modifier
// vertex", "nonfinite asset coordinate" and the bounded-read errors; nothing
// partial is returned.
std::vector<ShadowGeometry> load_shadow_geometry(const Bytes& file);

}  // namespace orvek
