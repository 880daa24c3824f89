#pragma once
// The carried-over game routines keep their own picture of a posed model per
// model work: an object tree (one pose per node), a flag word per node (bit 0:
// the routine keeps that node's matrix itself) and the node matrices they last
// computed. These calls turn such a picture into node matrices and into a
// posed Scene, and pose a clip under a root matrix given whole.
#include <cstdint>
#include <vector>

#include "assets/asset_view.h"
#include "assets/facial_keys.h"
#include "assets/motion_clip.h"
#include "assets/pose.h"
#include "assets/posed_scene.h"
#include "assets/scene.h"

namespace orvek {

struct PlayerAsset;

// Node matrices of an object tree under root: flagged nodes take their kept
// matrix. "native object tree differs from model" for a tree of the wrong
// size, "unreachable model node" when the walk from node 0 misses a node.
std::vector<BoneMatrix> object_tree_poses(const PlayerAsset& asset, const std::vector<ModelPose>& tree,
                                          const float* root, const std::vector<std::uint32_t>& flags,
                                          const std::vector<BoneMatrix>& kept);

// object_tree_poses into `matrices`, which are the kept matrices of the
// flagged nodes as well: sized to the model (new entries zero) and refilled
// in place, so that posing a model every frame reuses its storage.
void object_tree_poses_into(const PlayerAsset& asset, const std::vector<ModelPose>& tree, const float* root,
                            const std::vector<std::uint32_t>& flags, std::vector<BoneMatrix>& matrices);

// Recomputes the matrices of the window that starts at first_node (nodes
// below it end their branch; flagged nodes keep their matrix) in place.
void object_tree_window_poses(const PlayerAsset& asset, const std::vector<ModelPose>& tree, const float* root,
                              std::uint32_t first_node, const std::vector<std::uint32_t>& flags,
                              std::vector<BoneMatrix>& matrices);

// A clip at frame under a whole root matrix.
Scene& posed_player_scene(const PlayerAsset& asset, Scene& out, const DecodedMotion& clip, std::int64_t frame,
                          const float* root, const std::vector<std::uint32_t>& node_map,
                          std::vector<BoneMatrix>* output_bones, const ModelNodeOverrides& overrides,
                          const MorphBlend* morph, PosingScratch* scratch = nullptr);

// posed_player_scene on the asset's own motion; "actor motion unavailable"
// when the asset lacks it.
Scene& actor_motion_player_scene(const PlayerAsset& asset, Scene& out, std::uint64_t motion, std::int64_t frame,
                                 const float* root, std::vector<BoneMatrix>* output_bones,
                                 const ModelNodeOverrides& overrides, const MorphBlend* morph,
                                 PosingScratch* scratch = nullptr);

// The object tree written into a copy of the model's node records (skinned
// vertices moved to their bones' places in the tree), decoded by the model's
// own walk.
Scene& local_object_tree_scene(const PlayerAsset& asset, Scene& out, const std::vector<ModelPose>& tree,
                               const std::vector<std::uint32_t>& flags, const Bytes* replacement);

// The model drawn with the matrices a work already holds.
Scene& actor_work_scene(const PlayerAsset& asset, Scene& out, const std::vector<ModelPose>& tree,
                        const std::vector<BoneMatrix>& work_matrices, const std::vector<std::uint32_t>& flags,
                        std::vector<BoneMatrix>* output_bones, const FacialKey* face_pose, const Bytes* replacement,
                        const MorphBlend* morph, PosingScratch* scratch = nullptr);

// One object of a committed model work (an afterimage).
Scene& committed_model_scene(const PlayerAsset& asset, Scene& out, std::uint32_t object,
                             const std::vector<ModelPose>& tree, const std::vector<BoneMatrix>& work_matrices,
                             const std::vector<std::uint32_t>& flags, const Bytes* replacement, bool skin_by_slot);

}  // namespace orvek
