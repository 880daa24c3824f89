/*
 * Turns motion clips into node matrices or posed scenes for a PlayerAsset, and answers lookups of
 * the asset's nodes, textures and flags. A clip and frame pass through sample_motion_pose to give
 * node poses, then through player_bone_matrices, and for a scene on to build_posed_scene. The
 * calls that take a motion number fetch the clip from the asset and forward it with an empty node
 * map. Position and motion checks come before sampling, so a refusal there leaves the caller's out
 * untouched.
 */
#include "assets/model_posing.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/model_node_table.h"
#include "assets/player_asset.h"
#include "assets/player_motions.h"

namespace orvek {

namespace {

void require_finite(const NJS_VECTOR& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
    throw std::runtime_error("nonfinite actor position");
}

}  // namespace

// Two bounds are tested: the slot must exist, and the node it names must have a rest pose. The
// second refuses slots whose entry lies outside the node list.
std::uint32_t PlayerAsset::control_node(std::uint32_t slot) const {
  if (slot >= object_slots.size() || object_slots[slot] >= rest_poses.size())
    throw std::runtime_error("model control addresses a procedural or missing node");
  return object_slots[slot];
}

// Set 0 is the model's own textures and set n uses index n - 1. A variant body that was built
// takes precedence over the plain texture list at the same index; with neither, the shared empty
// vector is returned, so the reference stays valid.
const std::vector<SceneTexture>& PlayerAsset::texture_set(std::uint32_t set) const {
  static const std::vector<SceneTexture> empty;  // thread-safe on first use
  if (set == 0) return textures;
  const std::size_t i = set - 1;
  if (i < variant_assets.size() && variant_assets[i]) return variant_assets[i]->textures;
  if (i < variant_textures.size()) return variant_textures[i];
  return empty;
}

// The channel count alone decides. With 20 body slots and 26 nodes, a 20-channel clip gets
// body_slots and a 26-channel clip gets an empty map; if both counts are equal, the map is empty
// too.
std::vector<std::uint32_t> PlayerAsset::motion_node_map(std::uint32_t channels) const {
  if (channels == body_slots.size() && channels != rest_poses.size()) return body_slots;
  return {};
}

std::vector<std::uint32_t> PlayerAsset::node_eval_flags() const {
  const AssetView model(model_bytes);
  const ModelNodeTable table = locate_model_nodes(model, rest_poses.size());
  std::vector<std::uint32_t> flags(rest_poses.size());
  // The flags are the first word of each node record, the same word make_morph_object reads when
  // it is given no flags for a node.
  for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = model.u32(table.record(i));
  return flags;
}

Bytes copy_asset_bytes(const Bytes& bytes, std::uint64_t offset, std::uint64_t length) {
  if (length == 0) return {};
  // The range must be checked before the iterators are formed, since begin() plus an offset past
  // the end is undefined behaviour.
  AssetView(bytes).check(offset, length);
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

void actor_motion_at(const PlayerAsset& asset, std::vector<BoneMatrix>& out, std::uint64_t motion, std::int64_t frame,
                     const NJS_VECTOR& position, std::int32_t angle_y, const ModelNodeOverrides& overrides) {
  // Must precede the dereference below, which relies on has_motion to vouch for the entry.
  if (!asset.has_motion(motion)) throw std::runtime_error("actor motion unavailable");
  pose_actor(asset, out, *asset.motions[motion], frame, position, angle_y, {}, overrides);
}

void pose_actor(const PlayerAsset& asset, std::vector<BoneMatrix>& out, const DecodedMotion& clip, std::int64_t frame,
                const NJS_VECTOR& position, std::int32_t angle_y, const std::vector<std::uint32_t>& node_map,
                const ModelNodeOverrides& overrides) {
  require_finite(position);
  std::vector<ModelPose> poses;
  sample_motion_pose(asset, poses, clip, frame, node_map, overrides);
  player_bone_matrices(asset, out, poses, position, angle_y, false);
}

std::vector<BoneMatrix> node_override_matrices(const PlayerAsset& asset, const std::vector<BoneMatrix>& node_matrices) {
  std::vector<BoneMatrix> out;
  out.reserve(asset.object_slots.size());
  // Slots may name nodes in any order: slots {0, 3} give the matrices of nodes 0 and 3. A node
  // beyond node_matrices throws from at().
  for (std::uint32_t node : asset.object_slots) out.push_back(node_matrices.at(node));
  return out;
}

Scene& posed_actor_scene(const PlayerAsset& asset, Scene& out, const DecodedMotion& clip, std::int64_t frame,
                         const NJS_VECTOR& position, std::int32_t angle_y, const std::vector<std::uint32_t>& node_map,
                         std::vector<BoneMatrix>* output_bones, const ModelNodeOverrides& overrides,
                         const FacialKey* face_pose, const MorphBlend* morph, const Bytes* replacement,
                         PosingScratch* scratch) {
  require_finite(position);
  ModelInstance instance;
  sample_motion_pose(asset, instance.poses, clip, frame, node_map, overrides);
  if (morph) {
    instance.morph_target = morph->morph_target;
    instance.morph_target_flags = morph->morph_target_flags;
    instance.morph_weight = morph->morph_weight;
  }
  // The instance gets its own world matrix from the same position and angle that
  // player_bone_matrices receives below, so the two must be kept in step. Translation and rotation
  // do not commute, so their order matters.
  float* world = instance.world.data();
  matrix_unit(world);
  matrix_translate(world, position.x, position.y, position.z);
  matrix_rotate_y(world, angle_y);
  std::vector<BoneMatrix> bones;
  // Has to run before the return statement, which moves instance and its poses away.
  player_bone_matrices(asset, bones, instance.poses, position, angle_y, false);
  return build_posed_scene(asset, out, std::move(instance), std::move(bones), output_bones, face_pose, replacement,
                           scratch);
}

Scene& actor_motion_scene(const PlayerAsset& asset, Scene& out, std::uint64_t motion, std::int64_t frame,
                          const NJS_VECTOR& position, std::int32_t angle_y, std::vector<BoneMatrix>* output_bones,
                          const ModelNodeOverrides& overrides, const FacialKey* face_pose, const MorphBlend* morph,
                          const Bytes* replacement, PosingScratch* scratch) {
  if (!asset.has_motion(motion)) throw std::runtime_error("actor motion unavailable");
  return posed_actor_scene(asset, out, *asset.motions[motion], frame, position, angle_y, {}, output_bones, overrides,
                           face_pose, morph, replacement, scratch);
}

// Builds a one-frame clip holding the rest pose, with one channel per node so that no node map is
// needed, then poses it at the origin. The attachment is applied to the finished triangles
// afterwards.
Scene& attached_actor_scene(const PlayerAsset& asset, Scene& out, const float* attachment,
                            const std::vector<std::pair<std::uint32_t, std::uint32_t>>& angles) {
  DecodedMotion clip;
  clip.frames = 1;
  clip.interpolate = false;
  const std::size_t nodes = asset.rest_poses.size();
  clip.positions.resize(nodes);
  clip.angles.resize(nodes);
  for (std::size_t i = 0; i < nodes; ++i) {
    const ModelPose& rest = asset.rest_poses[i];
    clip.positions[i] = {{rest.position[0], rest.position[1], rest.position[2]}};
    std::int32_t x = rest.angle[0], y = rest.angle[1];
    if (i < angles.size()) {
      // The unsigned angles are reinterpreted as signed, so 0xFFFFC000 becomes -16384. Z keeps its
      // rest value, as do X and Y of nodes beyond the end of angles.
      x = static_cast<std::int32_t>(angles[i].first);
      y = static_cast<std::int32_t>(angles[i].second);
    }
    clip.angles[i] = {{x, y, rest.angle[2]}};
  }
  posed_actor_scene(asset, out, clip, 0, {0, 0, 0}, 0, {}, nullptr, {}, nullptr, nullptr, nullptr);
  for (SceneTriangle& t : out.triangles) {
    for (SceneVertex& v : t.v) {
      NJS_VECTOR p{v.x, v.y, v.z}, n{v.nx, v.ny, v.nz};
      njCalcPoint(attachment, p, p);
      transform_vector(attachment, n, n);
      v.x = p.x, v.y = p.y, v.z = p.z;
      v.nx = n.x, v.ny = n.y, v.nz = n.z;
    }
  }
  return out;
}

}  // namespace orvek
