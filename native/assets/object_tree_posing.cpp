/*
 * Turns object trees, flag words and node matrices into bone matrices or a posed Scene. The matrix
 * routines share walk_node_matrices and differ in where a flagged node's matrix comes from and in
 * whether the walk must reach every node. The scene routines fill a ModelInstance and pass it on
 * with the bones to build_posed_scene, except local_object_tree_scene, which edits a copy of the
 * model bytes and decodes that. The in-place routines share one vector of reached marks per
 * thread.
 */
#include "assets/object_tree_posing.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/mdl_decode.h"
#include "assets/model_node_table.h"
#include "assets/player_asset.h"
#include "assets/player_motions.h"

namespace orvek {

namespace {

// A null morph leaves the instance's own morph defaults in place.
void copy_morph(ModelInstance& instance, const MorphBlend* morph) {
  if (!morph) return;
  instance.morph_target = morph->morph_target;
  instance.morph_target_flags = morph->morph_target_flags;
  instance.morph_weight = morph->morph_weight;
}

void write_f32(Bytes& bytes, std::uint64_t at, float value) {
  AssetView(bytes).check(at, 4);
  std::memcpy(bytes.data() + at, &value, 4);
}

void write_s32(Bytes& bytes, std::uint64_t at, std::int32_t value) {
  AssetView(bytes).check(at, 4);
  std::memcpy(bytes.data() + at, &value, 4);
}

}  // namespace

std::vector<BoneMatrix> object_tree_poses(const PlayerAsset& asset, const std::vector<ModelPose>& tree,
                                          const float* root, const std::vector<std::uint32_t>& flags,
                                          const std::vector<BoneMatrix>& kept) {
  const std::size_t nodes = asset.rest_poses.size();
  if (tree.size() != nodes) throw std::runtime_error("native object tree differs from model");
  std::vector<BoneMatrix> out(nodes);
  std::vector<bool> reached(nodes, false);
  NodeWalk walk;
  walk.kind = NodeWalkKind::kept_matrix;
  walk.flags = &flags;
  walk.kept = &kept;
  walk_node_matrices(walk, tree, asset.child, asset.sibling, out, reached, 0, root, 0);
  // A node the links never lead to would keep the value it had when out was created, so the call
  // fails instead.
  for (bool r : reached) {
    if (!r) throw std::runtime_error("unreachable model node");
  }
  return out;
}

namespace {

// The walk's reached marks, kept per thread so that posing in place
// allocates nothing once a model of that size was posed.
std::vector<bool>& reached_marks(std::size_t nodes) {
  thread_local std::vector<bool> reached;
  // Each call clears the marks of the previous one on this thread, so a caller has to finish with
  // the reference before the next call.
  reached.assign(nodes, false);
  return reached;
}

}  // namespace

void object_tree_poses_into(const PlayerAsset& asset, const std::vector<ModelPose>& tree, const float* root,
                            const std::vector<std::uint32_t>& flags, std::vector<BoneMatrix>& matrices) {
  const std::size_t nodes = asset.rest_poses.size();
  if (tree.size() != nodes) throw std::runtime_error("native object tree differs from model");
  // Resizing keeps the matrices already there, which the flagged nodes need; clearing the vector
  // first would lose them.
  matrices.resize(nodes);
  std::vector<bool>& reached = reached_marks(nodes);
  // A window from node 0 is the whole tree, flagged nodes keeping the
  // matrix they hold.
  NodeWalk walk;
  walk.kind = NodeWalkKind::window;
  walk.flags = &flags;
  walk.first_node = 0;
  walk_node_matrices(walk, tree, asset.child, asset.sibling, matrices, reached, 0, root, 0);
  for (bool r : reached) {
    if (!r) throw std::runtime_error("unreachable model node");
  }
}

void object_tree_window_poses(const PlayerAsset& asset, const std::vector<ModelPose>& tree, const float* root,
                              std::uint32_t first_node, const std::vector<std::uint32_t>& flags,
                              std::vector<BoneMatrix>& matrices) {
  const std::size_t nodes = asset.rest_poses.size();
  // Unlike object_tree_poses_into this does not resize: entries outside the window keep their
  // matrices, so the vector must already hold one for each node.
  if (tree.size() != nodes || matrices.size() != nodes || first_node >= nodes)
    throw std::runtime_error("native object tree window differs from model");
  std::vector<bool>& reached = reached_marks(nodes);
  NodeWalk walk;
  walk.kind = NodeWalkKind::window;
  walk.flags = &flags;
  walk.first_node = static_cast<std::int32_t>(first_node);
  // The reached marks are not looked at afterwards, since a window may leave nodes out.
  walk_node_matrices(walk, tree, asset.child, asset.sibling, matrices, reached, static_cast<std::int32_t>(first_node),
                     root, 0);
}

Scene& posed_player_scene(const PlayerAsset& asset, Scene& out, const DecodedMotion& clip, std::int64_t frame,
                          const float* root, const std::vector<std::uint32_t>& node_map,
                          std::vector<BoneMatrix>* output_bones, const ModelNodeOverrides& overrides,
                          const MorphBlend* morph, PosingScratch* scratch) {
  ModelInstance instance;
  sample_motion_pose(asset, instance.poses, clip, frame, node_map, overrides);
  copy_morph(instance, morph);
  matrix_copy(instance.world.data(), root);
  // The bones are worked out from instance.poses before the instance is moved away in the next
  // statement.
  std::vector<BoneMatrix> bones = object_tree_poses(asset, instance.poses, root, {}, {});
  return build_posed_scene(asset, out, std::move(instance), std::move(bones), output_bones, nullptr, nullptr, scratch);
}

Scene& actor_motion_player_scene(const PlayerAsset& asset, Scene& out, std::uint64_t motion, std::int64_t frame,
                                 const float* root, std::vector<BoneMatrix>* output_bones,
                                 const ModelNodeOverrides& overrides, const MorphBlend* morph,
                                 PosingScratch* scratch) {
  // Has to come before the index and the dereference below, as an absent motion is stored as an
  // empty entry.
  if (!asset.has_motion(motion)) throw std::runtime_error("actor motion unavailable");
  return posed_player_scene(asset, out, *asset.motions[motion], frame, root, {}, output_bones, overrides, morph,
                            scratch);
}

Scene& local_object_tree_scene(const PlayerAsset& asset, Scene& out, const std::vector<ModelPose>& tree,
                               const std::vector<std::uint32_t>& flags, const Bytes* replacement) {
  const std::size_t nodes = asset.rest_poses.size();
  if (tree.size() != nodes || flags.size() != nodes) throw std::runtime_error("local object tree differs from model");
  ModelInstance instance;
  instance.node_flags = flags;
  // The edits go into a private copy, so neither the asset nor the replacement changes.
  Bytes copy = replacement ? *replacement : asset.model_bytes;
  const ModelNodeTable table = locate_model_nodes(AssetView(copy), nodes);
  for (std::size_t i = 0; i < nodes; ++i) {
    const std::uint64_t record = table.record(i);
    // Same layout as read_skeleton reads: position floats at record offsets 8, 12 and 16, angles
    // as integers at 20, 24 and 28.
    for (int k = 0; k < 3; ++k) write_f32(copy, record + 8 + 4 * k, tree[i].position[k]);
    for (int k = 0; k < 3; ++k) write_s32(copy, record + 20 + 4 * k, tree[i].angle[k]);
  }
  if (!asset.skin.empty()) {
    std::vector<BoneMatrix> rest;
    // These matrices are built from tree, so the differences taken below follow the given object
    // tree and not the asset's rest poses.
    player_bone_matrices(asset, rest, tree, {0, 0, 0}, 0, true);
    for (const PlayerSkinRecord& r : asset.skin) {
      const AssetView view(copy);
      const std::uint32_t link = view.u32(table.record(r.node) + 4);
      const std::int64_t chunk = model_vertex_chunk(view, table, link, false);
      if (chunk < 0) throw_relative_outside(table.base, kNoModelLink, view.size);
      const float* node_rest = rest.at(r.node).m;
      for (std::size_t j = 0; j < r.words.size(); ++j) {
        // The top byte of a skin word is its bone index: 0x05000012 selects bone 5. at() throws
        // for an index beyond the skeleton.
        const float* bone_rest = rest.at(r.words[j] >> 24).m;
        const std::uint64_t at =
            static_cast<std::uint64_t>(chunk) + kVertexChunkHeaderBytes + kVertexChunkStride * j;
        const NJS_VECTOR& rebased = r.positions.at(j);
        const float stored[3] = {rebased.x, rebased.y, rebased.z};
        for (int k = 0; k < 3; ++k) {
          // With a replacement the offset is the vertex value already in the copy, read before it
          // is overwritten; otherwise the asset's skin positions supply it.
          const float x = replacement ? view.f32(at + 4 * k) : stored[k];
          // Only translations enter: a bone at 14, a node at 10 and x = 1.5 store 5.5, which
          // places the vertex relative to the node that owns the chunk.
          write_f32(copy, at + 4 * k, bone_rest[12 + k] - node_rest[12 + k] + x);
        }
      }
    }
  }
  out = decode_model_scene(copy, 0, 0, &instance);
  return out;
}

Scene& actor_work_scene(const PlayerAsset& asset, Scene& out, const std::vector<ModelPose>& tree,
                        const std::vector<BoneMatrix>& work_matrices, const std::vector<std::uint32_t>& flags,
                        std::vector<BoneMatrix>* output_bones, const FacialKey* face_pose, const Bytes* replacement,
                        const MorphBlend* morph, PosingScratch* scratch) {
  const std::size_t nodes = asset.rest_poses.size();
  if (tree.size() != nodes || work_matrices.size() != nodes || flags.size() != nodes)
    throw std::runtime_error("native actor work skeleton differs from model");
  // One infinite or NaN element stops the call before out is touched.
  for (const BoneMatrix& m : work_matrices) {
    for (float v : m.m) {
      if (!std::isfinite(v)) throw std::runtime_error("nonfinite native actor work matrix");
    }
  }
  ModelInstance instance;
  instance.poses = tree;
  instance.node_flags = flags;
  copy_morph(instance, morph);
  // The matrices are passed on twice: this copy travels with the instance, while the bones
  // argument below comes from the caller's vector.
  instance.work_matrices = work_matrices;
  return build_posed_scene(asset, out, std::move(instance), work_matrices, output_bones, face_pose, replacement,
                           scratch);
}

Scene& committed_model_scene(const PlayerAsset& asset, Scene& out, std::uint32_t object,
                             const std::vector<ModelPose>& tree, const std::vector<BoneMatrix>& work_matrices,
                             const std::vector<std::uint32_t>& flags, const Bytes* replacement, bool skin_by_slot) {
  const std::size_t nodes = asset.rest_poses.size();
  if (object >= nodes || tree.size() != nodes || work_matrices.size() != nodes || flags.size() != nodes)
    throw std::runtime_error("snapshot object lacks committed model work");
  ModelInstance instance;
  instance.poses = tree;
  instance.node_flags = flags;
  // The range check above comes first, so what is stored here is a valid node index.
  instance.direct_object = static_cast<std::int32_t>(object);
  instance.skin_by_slot = skin_by_slot ? 1 : 0;
  instance.work_matrices = work_matrices;
  return build_posed_scene(asset, out, std::move(instance), work_matrices, nullptr, nullptr, replacement);
}

}  // namespace orvek
