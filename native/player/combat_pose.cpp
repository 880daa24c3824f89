// The combat controller's pose side: the character's pose into the combat
// player, the weapon code's node overrides out of it, and the weapon models
// drawn at the hands.
#include <algorithm>
#include <cstring>

#include "assets/model_posing.h"
#include "assets/player_motions.h"
#include "assets/player_asset.h"
#include "player/combat_controller.h"
#include "player/combat_original.h"
#include "world/world.h"

namespace orvek {

// Translates the weapon code's override mask, kept by control index, into overrides keyed by
// skeleton node. publish_pose feeds the result back into the pose it computes; without a combat
// state the map is empty.
ModelNodeOverrides CombatController::node_overrides() const {
  ModelNodeOverrides out;
  if (!combat_state) return out;
  const ORVEK_COMBAT_PLAYER& p = combat_state->player();
  // publish_pose sets obj_num to 0 when it has no pose, and then nothing is overridden here,
  // whatever bits the mask still holds.
  const std::size_t count = std::min<std::size_t>(p.obj_num, combat_state->control_nodes.size());
  for (std::size_t i = 0; i < count && i < kCombatNodes; ++i) {
    // The mask is two 32-bit words: control index 37 tests bit 5 of word 1.
    if (!(p.override_mask[i / 32] & (1u << (i % 32)))) continue;
    const std::int32_t node = combat_state->control_nodes[i];
    if (node < 0) continue;
    ModelNodeOverride o;
    std::copy(p.node[i].pos, p.node[i].pos + 3, o.position);
    std::copy(p.node[i].ang, p.node[i].ang + 3, o.angle);
    o.use_position = o.use_angle = true;
    // When two control indices name the same node, the higher index wins.
    out[static_cast<std::uint32_t>(node)] = o;
  }
  return out;
}

void CombatController::publish_pose(PlayerAsset& asset, std::uint64_t motion, std::int64_t frame,
                                    const SceneSpawn& position, World* world, const CombatPartnerHooks* partner) {
  if (!combat_state) return;
  CombatOriginal& state = *combat_state;
  ORVEK_COMBAT_PLAYER& p = state.player();
  // Must come before the writes below: it reads obj_num and the node entries that this method then
  // replaces.
  const ModelNodeOverrides overrides = node_overrides();
  if (partner && partner->receive_overrides) partner->receive_overrides(overrides, p);
  if (!asset.has_motion(motion)) {
    p.obj_num = 0;
    return;
  }
  const std::int32_t heading = static_cast<std::int32_t>(position.word & 0xFFFFu);
  bool have_poses = false, have_matrices = false;
  // An unset hook counts as a missing pose. Both hooks have to succeed, or obj_num goes to 0 and
  // the old nodes are no longer counted.
  if (partner) {
    have_poses = partner->motion_poses && partner->motion_poses(pose_scratch_);
    have_matrices = partner->node_matrices && partner->node_matrices(control_scratch_);
  } else {
    actor_motion_pose(asset, pose_scratch_, motion, frame, overrides);
    actor_motion_at(asset, matrix_scratch_, motion, frame, {position.x, position.y, position.z}, heading, overrides);
    control_scratch_ = node_override_matrices(asset, matrix_scratch_);
    have_poses = have_matrices = true;
  }
  if (!have_poses || !have_matrices) {
    p.obj_num = 0;
    return;
  }
  // With 70 control nodes and 66 matrices the count is 64, the size of the node and matrix arrays.
  const std::size_t count =
      std::min<std::size_t>({state.control_nodes.size(), control_scratch_.size(), static_cast<std::size_t>(kCombatNodes)});
  // The world's matrices are taken only when they cover the whole count, so one pose never mixes
  // the two sources.
  const bool from_world = !partner && world && world->player_matrices.size() >= count;
  for (std::size_t i = 0; i < count; ++i) {
    const BoneMatrix& m = from_world ? world->player_matrices[i] : control_scratch_[i];
    std::memcpy(p.matrix[i], m.m, sizeof m.m);
    const std::int32_t node = state.control_nodes[i];
    // A procedural control (-1) still gets its matrix, but its position and angles keep their
    // earlier values. Matrices are indexed by control, poses by skeleton node.
    if (node < 0 || static_cast<std::size_t>(node) >= pose_scratch_.size()) continue;
    const ModelPose& pose = pose_scratch_[static_cast<std::size_t>(node)];
    std::copy(pose.position, pose.position + 3, p.node[i].pos);
    std::copy(pose.angle, pose.angle + 3, p.node[i].ang);
  }
  p.obj_num = static_cast<std::uint32_t>(count);
}

void CombatController::append_weapon_scene(Scene& scene, const std::vector<BoneMatrix>& matrices,
                                           const World* world) const {
  if (matrices.empty() || !weapon_asset) return;
  // Bit 0x1 is the draw bit; status_set and status_clear change this same word when no partner is
  // bound. Without a world the bit is not consulted.
  if (world && !(world->ts_flg & 0x1u)) return;
  build_weapon_scene(*weapon_asset, scene, matrices, hide_right_kind2_parts != 0, weapon_hidden != 0);
}

}  // namespace orvek
