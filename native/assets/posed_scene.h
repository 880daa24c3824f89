#pragma once
// The last step of every posed actor drawing: the face takes its expression,
// the model blends towards a morph shape, every skinned vertex is posed with
// the ten-step weights, and the model decoder draws the instance into a Scene.
#include <cstdint>
#include <vector>

#include "assets/asset_reader.h"
#include "assets/asset_view.h"
#include "assets/facial_keys.h"
#include "assets/mdl_decode.h"
#include "assets/pose.h"
#include "assets/scene.h"

namespace orvek {

struct PlayerAsset;

// Storage a caller may keep across frames so that posing the same actors
// again reuses it instead of allocating: the face-deformed model copy, the
// unrotated bone matrices, the per-node skin vectors and the model decoder's
// vertex cache and spare scene storage, which it trades with the output scene.
struct PosingScratch {
  Bytes face_model;
  std::vector<BoneMatrix> unrotated;
  std::vector<std::vector<NJS_VECTOR>> skin_positions;  // the last call's, emptied for the next
  std::vector<std::vector<NJS_VECTOR>> skin_normals;
  ModelDecodeStore decode;
};

// Poses asset into out. bones holds one matrix per node; output_bones, when
// given, receives a copy of them. face_pose replaces the face asset's first
// key; replacement holds the asset's model (such as a copy with patched
// texture coordinates) and is used instead of model_bytes, without facial
// deformation. With ORVEK_MORPH_TRACE set, a skinned node that the morph
// cannot blend is reported on the error stream.
Scene& build_posed_scene(const PlayerAsset& asset, Scene& out, ModelInstance instance, std::vector<BoneMatrix> bones,
                         std::vector<BoneMatrix>* output_bones, const FacialKey* face_pose, const Bytes* replacement);

// The same with the caller's scratch storage (null: allocate per call).
Scene& build_posed_scene(const PlayerAsset& asset, Scene& out, ModelInstance instance, std::vector<BoneMatrix> bones,
                         std::vector<BoneMatrix>* output_bones, const FacialKey* face_pose, const Bytes* replacement,
                         PosingScratch* scratch);

}  // namespace orvek
