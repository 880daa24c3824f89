#pragma once
// The records a model's pose travels in: from the motion sampler (one
// ModelPose per node, with the caller's overrides) through the skeleton walk
// (one BoneMatrix per node) to the posed scene builder and the model decoder
// (a ModelInstance carrying poses, matrices, morph blend and vertex edits).
// Plain records: construction, copy and move only.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "assets/scene.h"
#include "assets/vector.h"

namespace orvek {

struct PlayerAsset;

// One node of a pose, relative to its parent node.
struct ModelPose {
  float position[3] = {};
  std::int32_t angle[3] = {};  // angle units; sampled values lie in 0 to 65535
};

// Replaces parts of one node after sampling.
struct ModelNodeOverride {
  float position[3] = {};
  bool use_position = false;
  std::int32_t angle[3] = {};
  bool use_angle = false;
};

// Overrides by node index, as the model controls, the partner and the combat
// controller build them.
using ModelNodeOverrides = std::map<std::uint32_t, ModelNodeOverride>;

// One node's world matrix: row vectors, translation in row 3.
struct BoneMatrix {
  float m[16] = {};
};

// The second shape of a morph and how far to blend towards it.
struct MorphBlend {
  const PlayerAsset* morph_target = nullptr;                    // null: no morph
  const std::vector<std::uint32_t>* morph_target_flags = nullptr;  // null: the target's stored flags
  float morph_weight = 0;                                        // thousandths: factor = weight * 0.001
};

// A whole pose with its edits, handed to the model decoder. Every non-empty
// per-node vector holds exactly one entry per object of the model.
struct ModelInstance {
  std::array<float, 16> world = kIdentityMatrix16;  // root matrix
  std::vector<ModelPose> poses;
  std::vector<std::uint32_t> node_flags;  // replace the node records' flags when not empty
  const PlayerAsset* morph_target = nullptr;
  const std::vector<std::uint32_t>* morph_target_flags = nullptr;
  float morph_weight = 0;
  std::int32_t direct_object = -1;  // 0 or more: decode only this object
  std::uint8_t skin_by_slot = 0;    // skin words name object slots instead of nodes
  std::vector<BoneMatrix> work_matrices;  // used instead of the decoder's own tree walk
  std::vector<std::vector<NJS_VECTOR>> skin_positions;
  std::vector<std::vector<NJS_VECTOR>> skin_normals;
  std::vector<std::vector<NJS_VECTOR>> edit_positions;
  std::vector<std::vector<NJS_VECTOR>> edit_normals;
  std::int32_t uv_object = -1;      // object whose polygon chunk gets a UV offset; -1 none
  std::uint64_t uv_chunk = 0;       // that chunk's position from the start of the polygon list
  std::int32_t uv_offset_u = 0;
  std::int32_t uv_offset_v = 0;
};

}  // namespace orvek
