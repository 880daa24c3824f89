// A posed preview Scene of one room character, shown at the origin and lit
// by one fixed light.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/model_part.h"
#include "assets/object_tree_posing.h"
#include "assets/player_asset.h"
#include "world/entity_motion.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr float kAmbientLight = 0.2f;

// A zero vector comes back unchanged, which avoids dividing by zero.
NJS_VECTOR normalised(NJS_VECTOR v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length > 0) {
    v.x /= length;
    v.y /= length;
    v.z /= length;
  }
  return v;
}

// Each corner's light: the normal against the light (4, 6, 10), never below
// the ambient 0.2, never above 1.
void light_preview(Scene& scene) {
  const NJS_VECTOR light = normalised({4.0f, 6.0f, 10.0f});
  for (SceneTriangle& t : scene.triangles) {
    for (SceneVertex& v : t.v) {
      const NJS_VECTOR n = normalised({v.nx, v.ny, v.nz});
      // The light normalises to about (0.32, 0.49, 0.81). A normal of (0, 0, 1) gives 0.81 + 0.2,
      // which is cut to 1; one facing away gives 0.2.
      const float c = std::clamp(std::max(n.x * light.x + n.y * light.y + n.z * light.z, 0.0f) + kAmbientLight,
                                 0.0f, 1.0f);
      v.light_r = v.light_g = v.light_b = c;
    }
    t.gouraud = 1;
    t.lit = 1;
    t.room = 0;
  }
}

}  // namespace

// Works on the live entity: motion, clock, position and angles are overwritten and not put back,
// even when no scene results. Every early return leaves the result as it was created.
EntityScene World::entity_scene(std::uint32_t n, std::uint32_t motion, std::int64_t clock) {
  EntityScene result;
  WorldEntity* e = find_entity(kEntityCharacter, n);
  if (!e) return result;
  e->motion = static_cast<std::int32_t>(motion);
  e->motion_clock = clock;
  e->motion_on = 1;
  e->position = {0, 0, 0};
  e->draw_yaw = 0;
  e->angle[0] = e->angle[1] = e->angle[2] = 0;
  if (e->has_enemy_work) {
    ORVEK_ENEMY_WORK& work = e->enemy_work;
    work.mtn_no = static_cast<std::int32_t>(motion);
    work.frm_no = static_cast<std::int32_t>(clock);
    work.px = work.py = work.pz = 0;
    work.ax = work.ay = work.az = 0;
  }

  // Only runtime errors become a result that is not ok. An out_of_range from an at() call is a
  // logic error and reaches the caller.
  try {
    const RoomActor* actor = nullptr;
    for (const RoomActor& a : room_actors) {
      if (a.kind == kEntityCharacter && a.index == n && a.asset) {
        actor = &a;
        break;
      }
    }
    if (!actor) return result;
    const PlayerAsset& asset = *actor->asset;
    // Part, node poses, overrides and tables come from the model owner when there is one, while
    // the motion and the hidden nodes stay the entity's own.
    WorldEntity& owner = e->model_owner ? *e->model_owner : *e;
    const std::uint32_t part = entity_model_part(owner);
    const PlayerAsset* model = part == 0 ? &asset : model_part(asset, part);
    if (!model) return result;
    const std::size_t nodes = model->rest_poses.size();

    std::vector<ModelPose> poses;
    std::vector<std::uint32_t> flags;
    if (e->native_enemy && (!e->event_motion || (e->event_pose && owner.model_ready))) {
      // The owner's arrays must fit the chosen model node for node, and node 1 must exist because
      // its angle is cleared next.
      if (owner.node_base != 0 || owner.node_poses.size() != nodes || owner.node_flags.size() != nodes || nodes < 2)
        return result;
      for (std::int32_t& a : owner.node_poses[1].angle) a = 0;  // the preview faces forward
      poses = owner.node_poses;
      flags = owner.node_flags;
    } else {
      if (nodes != asset.rest_poses.size() || nodes < 2) return result;
      // Creates the override for node 1 when there is none, and it stays on the owner after the
      // call.
      ModelNodeOverride& forward = owner.node_overrides[1];
      for (std::int32_t& a : forward.angle) a = 0;
      forward.use_angle = true;
      if (current_motion_on(*e)) {
        for (std::uint32_t node = 0; node < nodes; ++node) poses.push_back(model_control(kEntityCharacter, n, node));
      } else {
        // Rest poses know nothing of the overrides, so they are applied here by hand, including
        // the forward angle set above.
        poses = model->rest_poses;
        for (const auto& [node, o] : owner.node_overrides) {
          ModelPose& p = poses.at(node);
          for (int k = 0; k < 3; ++k) {
            if (o.use_position) p.position[k] = o.position[k];
            if (o.use_angle) p.angle[k] = o.angle[k];
          }
        }
      }
      flags = model->node_eval_flags();
    }
    // A published table replaces the flags only when it has one entry per node of this model.
    if (const std::vector<std::uint32_t>* table = node_table_for_part(owner.node_tables, part);
        table && table->size() == nodes)
      flags = *table;

    Scene& scene = result.scene;
    local_object_tree_scene(*model, scene, poses, flags, nullptr);
    scene.textures = actor->scene.textures;
    // The node number of each triangle becomes that node's first slot. This runs before the erase,
    // so the hidden-node predicate sees the translated numbers.
    for (SceneTriangle& t : scene.triangles) t.object = static_cast<std::uint16_t>(model->node_first_slot.at(t.object));
    scene.erase_triangles_if(hidden_node_predicate(e->hidden_nodes));
    light_preview(scene);
    result.ok = true;
  } catch (const std::runtime_error&) {
    result.ok = false;
  }
  return result;
}

}  // namespace orvek
