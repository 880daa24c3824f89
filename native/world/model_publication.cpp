// Which model belongs to an entity, the models their owners publish for the
// afterimage effect, hidden nodes, and the NPC head read-outs for the host.
#include "world/model_publication.h"

#include <array>
#include <stdexcept>

#include "assets/model_part.h"
#include "assets/object_tree_posing.h"
#include "assets/player_asset.h"
#include "world/world.h"

namespace orvek {
namespace {

// The same bit is tested in published flags, in the entity's own tables and in the model's
// evaluation flags.
constexpr std::uint32_t kHiddenNode = 0x08;
constexpr std::uint32_t kSkinBySlot = 0x100;  // enemy work's mdflg
constexpr std::uint32_t kPublicationHeadNode = 5;
constexpr std::size_t kDrawPlaces = 6;

// With with_asset set, a matching record that has no asset is passed over and the search goes on,
// so a later duplicate that has one can still be found.
const RoomActor* first_actor(const std::vector<RoomActor>& actors, std::uint32_t kind, std::uint32_t index,
                             bool with_asset) {
  for (const RoomActor& actor : actors) {
    if (actor.kind == kind && actor.index == index && (!with_asset || actor.asset)) return &actor;
  }
  return nullptr;
}

// The node a model control names, or nothing.
std::optional<std::uint32_t> control_node_of(const PlayerAsset& model, std::uint32_t control) {
  // An unknown control is an ordinary answer for the callers here, so the std::runtime_error
  // becomes an empty result. Other exceptions pass through.
  try {
    return model.control_node(control);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace

std::vector<EffectSprite*> collect_draw_objects(const std::vector<EffectSprite*>& works) {
  std::array<EffectSprite*, kDrawPlaces> places{};
  std::vector<EffectSprite*> out;
  out.reserve(works.size());
  for (EffectSprite* work : works) {
    // A negative slot becomes a very large number in the cast, fails the range test and is handled
    // like any other work without a fixed place.
    const auto slot = static_cast<std::uint32_t>(work->afterimage_draw);
    if (slot < kDrawPlaces) places[slot] = work;
    else if (work->special_draw) out.push_back(work);
  }
  // The test looks at the value before the decrement, so the body sees 5 down to 0 and the
  // unsigned counter ends the loop without indexing past the array. With A in slot 2, B special
  // without a slot, C in slot 2 and D in slot 0, the result is B, C, D.
  for (std::size_t place = kDrawPlaces; place-- > 0;) {
    if (places[place]) out.push_back(places[place]);
  }
  return out;
}

// A publication takes precedence over the base model even when its model is null, which
// publish_model accepts. In that case the answer is null although the entity has an asset of its
// own.
const PlayerAsset* World::find_published_model(std::uint32_t kind, std::uint32_t index, std::uint32_t part) const {
  const auto published = published_models.find({kind, index, part});
  if (published != published_models.end()) return published->second.model;
  const PlayerAsset* base = nullptr;
  if (kind == kEntityPlayer) {
    base = player_asset;
  } else if (const RoomActor* actor = first_actor(room_actors, kind, index, true)) {
    base = actor->asset.get();
  }
  if (!base || part == 0) return base;
  return model_part(*base, part);
}

void World::publish_model(std::uint32_t kind, std::uint32_t index, std::uint32_t part, const PlayerAsset* model,
                          const std::vector<ModelPose>& objP, const std::vector<BoneMatrix>& owP,
                          const std::vector<std::uint32_t>& node_flags) {
  // A null model counts as zero nodes, so it can be published only with three empty lists. For a
  // real model each list needs one entry per rest pose, because readers index them by node.
  const std::size_t nodes = model ? model->rest_poses.size() : 0;
  if (objP.size() != nodes || owP.size() != nodes || node_flags.size() != nodes)
    throw std::runtime_error("afterimage model publication has incomplete objP/owP");
  PublishedModel entry{model, objP, owP, node_flags, {}};
  // A second publication under the same key replaces the first. The model is held as a bare
  // pointer, so it has to stay alive as long as the entry can be looked up.
  published_models.insert_or_assign(PublishedModelKey{kind, index, part}, std::move(entry));
}

// The sources are asked from the most specific to the most general: publication, the model owner's
// flags, its table for the part, its hidden_nodes, and last the model's own flags. The first flag
// table that covers the node decides, whether it says hidden or visible.
bool World::is_node_hidden(std::uint32_t kind, std::uint32_t index, std::uint32_t part, std::uint32_t control) const {
  const WorldEntity* entity = find_entity(kind, index);
  const PlayerAsset* model = find_published_model(kind, index, part);
  if (!model) {
    if (!entity) return false;
    const auto hidden = entity->hidden_nodes.find(control);
    return hidden != entity->hidden_nodes.end() && hidden->second;
  }
  const std::optional<std::uint32_t> node = control_node_of(*model, control);
  // A control the model does not have counts as hidden, whereas an entity that is missing
  // altogether and has no model counts as visible.
  if (!node) return true;
  const auto published = published_models.find({kind, index, part});
  if (published != published_models.end()) return (published->second.node_flags.at(*node) & kHiddenNode) != 0;
  if (entity) {
    const WorldEntity& owner = entity->model_owner ? *entity->model_owner : *entity;
    if (part == 0 && *node < owner.node_flags.size()) return (owner.node_flags[*node] & kHiddenNode) != 0;
    const std::vector<std::uint32_t>* table = node_table_for_part(owner.node_tables, part);
    if (table && *node < table->size()) return ((*table)[*node] & kHiddenNode) != 0;
    // This map is keyed by control number, not by node. Only a true entry settles the question; a
    // false or absent one falls through to the model's flags.
    const auto hidden = owner.hidden_nodes.find(control);
    if (hidden != owner.hidden_nodes.end() && hidden->second) return true;
  }
  return (model->node_eval_flags().at(*node) & kHiddenNode) != 0;
}

std::shared_ptr<AfterimageScene> World::afterimage_scene(std::uint32_t kind, std::uint32_t index, std::uint32_t part,
                                                         std::uint32_t object) {
  const PlayerAsset* model = find_published_model(kind, index, part);
  WorldEntity* entity = find_entity(kind, index);
  Scene scene;
  if (model) {
    // Unlike in is_node_hidden, an unknown control is not caught here: the exception leaves the
    // function.
    const std::uint32_t node = model->control_node(object);
    const bool skin_by_slot = entity && (entity->enemy_work.mdflg & kSkinBySlot);
    const auto published = published_models.find({kind, index, part});
    // The pose comes from its owner: a publication, the entity's model
    // owner, or for a character one of the enemies' child entities.
    const WorldEntity* poser = nullptr;
    if (published == published_models.end()) {
      // A poser must show exactly this model and have it ready. Otherwise its matrices would
      // belong to another node layout or not be set yet.
      const auto shows_model = [&](const WorldEntity& e) {
        const WorldEntity& owner = e.model_owner ? *e.model_owner : e;
        return owner.model == model && owner.model_ready ? &owner : nullptr;
      };
      if (entity) poser = shows_model(*entity);
      if (!poser && kind == kEntityCharacter) {
        // The children are tried only after the entity itself, and the first one with the same set
        // index that shows the model supplies the pose.
        for (const WorldEntity& child : enemy_children) {
          if (child.enemy_work.set_index != static_cast<std::int32_t>(index)) continue;
          if ((poser = shows_model(child))) break;
        }
      }
      if (!poser) {
        report("gkEff136: mdl[n].objP/owP noch nicht vom Besitzer veroeffentlicht");
        return nullptr;
      }
    }
    if (poser) {
      // If texture offsets have been shifted, the owner has its own copy of the model bytes, and
      // the scene must be built from that copy to show the shift.
      const Bytes* replacement = poser->model_bytes_copy.empty() ? nullptr : &poser->model_bytes_copy;
      committed_model_scene(*model, scene, node, poser->node_poses, poser->node_matrices, poser->node_flags,
                            replacement, skin_by_slot);
    } else {
      const PublishedModel& p = published->second;
      committed_model_scene(*model, scene, node, p.objP, p.owP, p.node_flags, nullptr, skin_by_slot);
    }
    // The filters further down select by the object number asked for, not by the node it maps to.
    // If object 3 maps to node 7, triangles and runs must carry 3 or they would not count as
    // belonging to the request.
    for (SceneTriangle& t : scene.triangles) t.object = static_cast<std::uint16_t>(object);
    for (SceneAmbientRun& run : scene.ambient_runs) run.object = object;
  } else {
    if (kind == kEntityPlayer || part != 0 || !entity) return nullptr;
    // If no record exists either, the scene stays empty and a record without triangles is still
    // returned, not null.
    if (const RoomActor* actor = first_actor(room_actors, kind, index, false)) {
      if (!actor_scene(*actor, *entity, scene)) return nullptr;
    }
  }

  auto record = std::make_shared<AfterimageScene>();
  record->kind = kind;
  record->index = index;
  record->part = part;
  record->object = object;
  // An actor's scene can hold all of its objects, so everything but the requested one is dropped
  // before the lists are moved into the record.
  std::erase_if(scene.ambient_runs, [&](const SceneAmbientRun& run) { return run.object != object; });
  scene.erase_triangles_if(other_node_predicate(object));
  record->triangles = std::move(scene.triangles);
  record->ambient_runs = std::move(scene.ambient_runs);
  // A model without textures falls back to those of the first room actor with this kind and index.
  // If there is none, the record has no textures.
  if (model && !model->textures.empty()) {
    record->textures = model->textures;
  } else if (const RoomActor* actor = first_actor(room_actors, kind, index, false)) {
    record->textures = actor->scene.textures;
  }
  return record;
}

NpcHeadPose World::npc_head_pose(std::uint32_t n) {
  NpcHeadPose pose;
  const WorldEntity* e = find_entity(kEntityCharacter, n);
  if (!e || !e->has_enemy_work || !e->model_ready || !e->model) return pose;
  const EntityMatrix head = entity_matrix(kEntityCharacter, n, kPublicationHeadNode, 0);
  if (!head.valid) return pose;
  pose.head = head.matrix;
  for (std::uint32_t control = 0; control < 6; ++control) {
    const std::optional<std::uint32_t> node = control_node_of(*e->model, control);
    // The head matrix is already filled in at this point, so a fresh value is returned to keep a
    // half-filled pose from reaching the host.
    if (!node) return NpcHeadPose{};
    // A node beyond the posed ones only ends the loop: the remaining control angles keep their
    // initial values and the result is still marked valid.
    if (*node >= e->node_poses.size()) break;
    for (int k = 0; k < 3; ++k) pose.control_angles[control][k] = e->node_poses[*node].angle[k];
  }
  pose.work_angles[0] = e->enemy_work.ax;
  pose.work_angles[1] = e->enemy_work.ay;
  pose.work_angles[2] = e->enemy_work.az;
  pose.work_flg2 = e->enemy_work.flg2;
  pose.valid = true;
  return pose;
}

// False means only that the entity is missing, and out is then untouched. Errors thrown by
// model_control pass on to the caller.
bool World::npc_control_angle(std::uint32_t n, std::uint32_t control, std::int32_t& out) {
  if (!find_entity(kEntityCharacter, n)) return false;
  out = model_control(kEntityCharacter, n, control).angle[0];
  return true;
}

}  // namespace orvek
