// The world matrix of a node of any entity: the player, the second player,
// enemy joints, posed room characters and room models, and entities that
// hang from other entities, resolved from the child upwards.
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/model_posing.h"
#include "assets/player_asset.h"
#include "effects/effect_mirror_state.h"
#include "events/event_vm.h"
#include "player/player_work.h"
#include "world/entity_motion.h"
#include "world/enemy_motion_library.h"
#include "world/world.h"

namespace orvek {
namespace {

// A chain may have 33 links: depths 0 to 32.
constexpr std::uint32_t kMaxAttachmentDepth = 32;
constexpr std::uint32_t kEnemyJointQuery = 5;
constexpr std::uint32_t kMirrorPassOn = 0x10;      // ts_flg
constexpr std::uint32_t kMirrorEventFlag = 0x100;  // word 0 of event flag bank 5

EntityMatrix valid_matrix(const BoneMatrix& m) {
  EntityMatrix out;
  out.matrix = m;
  out.valid = 1;
  return out;
}

// Identity moved to `position` and turned by the three angles (Z, X, Y).
EntityMatrix own_frame(const NJS_VECTOR& position, Angle x, Angle y, Angle z) {
  EntityMatrix out;
  matrix_unit(out.matrix.m);
  matrix_translate(out.matrix.m, position.x, position.y, position.z);
  matrix_rotate_zxy(out.matrix.m, x, y, z);
  out.valid = 1;
  return out;
}

}  // namespace

bool World::work_owns_root_matrix(std::uint32_t kind, const WorldEntity& entity) {
  constexpr std::uint32_t kWorkOwnMatrix = 0x1000;  // enemy work flg: the routine sets its root matrix
  return kind == kEntityCharacter && entity.has_enemy_work && entity.enemy_driven &&
         (entity.enemy_work.flg & kWorkOwnMatrix) != 0;
}

EntityMatrix World::entity_matrix(std::uint32_t kind, std::uint32_t index, std::uint32_t node, std::uint32_t depth) {
  if (depth > kMaxAttachmentDepth) throw std::runtime_error("cyclic entity attachment");

  if (kind == kEntityPlayer && index == 1 && partner && partner->asset) {
    // The partner's nodes in control order, as posed this tick.
    const std::vector<BoneMatrix> controls = node_override_matrices(*partner->asset, partner->entity.node_matrices);
    return node < controls.size() ? valid_matrix(controls[node]) : EntityMatrix{};
  }
  if (kind == kEntityPlayer && index == 1 && player_model.second_player) {
    const SecondPlayerPose& second = *player_model.second_player;
    const std::vector<BoneMatrix>& nodes = second.poses.at(0);
    const std::vector<BoneMatrix> controls = second.asset ? node_override_matrices(*second.asset, nodes) : nodes;
    return node < controls.size() ? valid_matrix(controls[node]) : EntityMatrix{};
  }
  if (kind == kEntityPlayer && player_asset) {
    if (node < player_matrices.size()) return valid_matrix(player_matrices[node]);
    if (player_matrices.empty()) report("plp->mlwP->owP vor gkCalcModel(plp)");
    return {};
  }
  if (kind == kEnemyJointQuery) return enemy_joint_matrix(index, node);

  WorldEntity* entity = kind == kEntityPlayer ? nullptr : find_entity(kind, index);
  if (entity) {
    // A character built from its enemy library keeps its node matrices by node.
    if (kind == kEntityCharacter && entity->library_flag && entity->model_ready && entity->model) {
      std::uint32_t mapped = 0;
      try {
        mapped = entity->model->control_node(node);
      } catch (const std::runtime_error&) {
        return {};
      }
      return mapped < entity->node_matrices.size() ? valid_matrix(entity->node_matrices[mapped]) : EntityMatrix{};
    }

    // A work that holds its own root matrix (flg 0x1000) is posed by it
    // alone: its node matrices are the ones the enemy model pass made.
    const WorldEntity& owner = entity->model_owner ? *entity->model_owner : *entity;
    const PlayerAsset* own_model = owner.model ? owner.model : owner.override_asset;
    if (work_owns_root_matrix(kind, *entity) && owner.model_ready && own_model &&
        owner.node_matrices.size() == own_model->rest_poses.size()) {
      std::uint32_t mapped = 0;
      try {
        mapped = own_model->control_node(node);
      } catch (const std::runtime_error&) {
        return {};
      }
      return valid_matrix(owner.node_matrices[mapped]);
    }

    for (const RoomActor& actor : room_actors) {
      if (actor.kind != kind || actor.index != index) continue;
      if (actor.asset) {
        const PlayerAsset& model = *actor.asset;
        std::vector<BoneMatrix> bones;
        if (current_motion_on(*entity)) {
          // A clip its motion library lacks leaves the character without a
          // pose this tick: its nodes have no matrix, as for a node it lacks.
          const DecodedMotion* clip = nullptr;
          try {
            clip = &entity_motion(*entity, entity_current_motion(*entity), current_motion_source(*entity));
          } catch (const MissingEnemyClip& e) {
            report(std::string("entity_matrix: ") + e.what());
            return {};
          }
          pose_actor(model, bones, *clip, current_motion_clock(*entity), entity->position, entity->draw_yaw,
                     model.motion_node_map(static_cast<std::uint32_t>(clip->positions.size())), entity->node_overrides);
        } else {
          actor_motion_at(model, bones, 0, 0, entity->position, entity->draw_yaw, {});
        }
        const std::vector<BoneMatrix> controls = node_override_matrices(model, bones);
        if (node < controls.size()) return valid_matrix(controls[node]);
        continue;
      }
      // A room-built hierarchy: on its parent's node when attached.
      float root[16];
      matrix_unit(root);
      NJS_VECTOR at = entity->position;
      if (entity->linked) {
        const EntityMatrix parent =
            entity_matrix(static_cast<std::uint32_t>(entity->parent_kind), static_cast<std::uint32_t>(entity->parent_index),
                          static_cast<std::uint32_t>(entity->parent_node), depth + 1);
        if (parent.valid) matrix_copy(root, parent.matrix.m);
        at = entity->parent_offset;
      }
      matrix_translate(root, at.x, at.y, at.z);
      matrix_rotate_zxy(root, entity->angle[0], entity->angle[1], entity->angle[2]);
      const std::vector<BoneMatrix> nodes = room_model_node_matrices(actor, *entity, root);
      if (node < nodes.size()) return valid_matrix(nodes[node]);
    }
  }

  if (const std::vector<BoneMatrix>* published = object_map.find(kind, index); published && node < published->size())
    return valid_matrix((*published)[node]);
  if (kind == kEntityPlayer) {
    if (const PlayerWork* work = player_model.work) return own_frame(work->position, 0, work->angle_y, 0);
    if (player_pose)
      return own_frame({player_pose->x, player_pose->y, player_pose->z}, 0, static_cast<Angle>(player_pose->word), 0);
    return own_frame({0, 0, 0}, 0, 0, 0);
  }
  if (!entity) return {};
  return own_frame(entity->position, entity->angle[0], entity->angle[1], entity->angle[2]);
}

NJS_VECTOR World::entity_point(std::uint32_t kind, std::uint32_t index, std::uint32_t node, const NJS_VECTOR& offset) {
  const EntityMatrix m = entity_matrix(kind, index, node, 0);
  if (!m.valid) return offset;
  NJS_VECTOR out;
  njCalcPoint(m.matrix.m, offset, out);
  return out;
}

bool World::mirror_active() const {
  if (!(ts_flg & kMirrorPassOn) || !event_vm || !(event_vm->flags.word0(5) & kMirrorEventFlag)) return false;
  float reflection[16];
  matrix_unit(reflection);
  return njMirror(reflection, effect_mirror_state().plane) != 0;
}

}  // namespace orvek
