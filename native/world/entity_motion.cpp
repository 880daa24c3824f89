// Which clip an entity plays, the poses of room models, and the overrides a
// running motion takes over.
#include "world/entity_motion.h"

#include <stdexcept>
#include <string>

#include "assets/motion_sampling.h"
#include "assets/player_asset.h"
#include "world/object_hierarchy.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint8_t kRoomMotionSource = 1;
constexpr std::uint32_t kMotionEnemyWorkHoldsPart = 0x2;  // enemy work's mdflg: its part is fixed

// Position and angle are replaced whole, not added, and each only when its own use flag is set. An
// override for a node past the end of the pose throws from at().
void apply_overrides(std::vector<ModelPose>& pose, const ModelNodeOverrides& overrides) {
  for (const auto& [node, o] : overrides) {
    ModelPose& p = pose.at(node);
    for (int k = 0; k < 3; ++k) {
      if (o.use_position) p.position[k] = o.position[k];
      if (o.use_angle) p.angle[k] = o.angle[k];
    }
  }
}

// Records without an asset are passed over, so of several records with the same kind and index the
// first skinned one wins. The pointer goes into the vector and lasts only while that vector is
// unchanged.
const RoomActor* first_skinned_actor(const std::vector<RoomActor>& actors, std::uint32_t kind, std::uint32_t index) {
  for (const RoomActor& actor : actors) {
    if (actor.kind == kind && actor.index == index && actor.asset) return &actor;
  }
  return nullptr;
}

}  // namespace

std::uint32_t entity_current_motion(const WorldEntity& e) {
  return static_cast<std::uint32_t>(e.motion_latched ? e.latched_motion : e.motion);
}

std::uint8_t current_motion_source(const WorldEntity& e) { return e.motion_latched ? e.latched_source : e.motion_source; }

bool current_motion_on(const WorldEntity& e) { return (e.motion_latched ? e.latched_on : e.motion_on) != 0; }

// A latched clock wins over a frozen one. The frozen clock counts only for an event motion or a
// native enemy; on another entity it is ignored even when set.
std::int64_t current_motion_clock(const WorldEntity& e) {
  if (e.motion_latched) return e.latched_clock;
  if ((e.event_motion || e.native_enemy) && e.frozen_clock) return *e.frozen_clock;
  return e.motion_clock;
}

// The loop runs over the channels, not the map, so erasing an entry does not disturb it. For
// example, node 3 has both overrides: a channel with position keys erases the entry, while one
// without them takes the angle and leaves the position override in place. A non-empty node map
// needs an entry for each channel, or at() throws.
void release_motion_driven_overrides(ModelNodeOverrides& overrides, const DecodedMotion& clip,
                                     const std::vector<std::uint32_t>& node_map) {
  for (std::size_t channel = 0; channel < clip.positions.size(); ++channel) {
    const std::uint32_t node = node_map.empty() ? static_cast<std::uint32_t>(channel) : node_map.at(channel);
    const auto found = overrides.find(node);
    if (found == overrides.end()) continue;
    if (!clip.positions[channel].empty()) found->second.use_position = false;
    found->second.use_angle = false;
    // The angle flag was cleared just above, so the position flag alone decides whether the entry
    // is still needed.
    if (!found->second.use_position) overrides.erase(found);
  }
}

// An override of 0 counts as no override, so it cannot switch an entity back to its base model.
// With model_part 2, an override of 5 shows part 5 and an override of 0 shows part 2.
std::uint32_t entity_model_part(const WorldEntity& e) {
  const bool held = e.part_lock || (e.has_enemy_work && (e.enemy_work.mdflg & kMotionEnemyWorkHoldsPart));
  if (held || !e.part_override_on || e.part_override == 0) return static_cast<std::uint32_t>(e.model_part);
  return static_cast<std::uint32_t>(e.part_override);
}

// The clip itself is never changed, since other entities may play it. An event motion that asks
// for interpolation gets a copy with the flag set, kept by the clip's address, so the copy has to
// go when the clip at that address is replaced.
const DecodedMotion& World::entity_motion(const WorldEntity& entity, std::uint32_t n, std::uint8_t source) {
  const DecodedMotion& clip = segmented_entity_motion(entity, n, source == kRoomMotionSource);
  if (!entity.event_motion || !entity.interpolate_override || clip.interpolate) return clip;
  // The clip is copied only when its address is new to the map; made marks that one time, and
  // later calls return the stored copy.
  const auto [copy, made] = entity_motion_variants.try_emplace(&clip, clip);
  if (made) copy->second.interpolate = true;
  return copy->second;
}

// This takes the running motion and source even when a latched pair exists, unlike entity_pose.
const DecodedMotion& World::entity_motion_of(const WorldEntity& entity) {
  return entity_motion(entity, static_cast<std::uint32_t>(entity.motion), entity.motion_source);
}

// Starts from the record's node poses, lets the current motion replace them when it is on, and
// puts the entity's overrides on top.
std::vector<ModelPose> World::entity_pose(const RoomActor& record, const WorldEntity& entity) {
  std::vector<ModelPose> pose;
  if (current_motion_on(entity)) {
    const std::uint32_t motion = entity_current_motion(entity);
    const std::uint8_t source = current_motion_source(entity);
    const DecodedMotion& clip = entity_motion(entity, motion, source);
    // Too many channels are reported but do not stop the pose; the clip is still mapped below.
    if (clip.positions.size() > record.node_poses.size()) {
      report("gkSetMotion: Motion mit mehr Kanaelen als Modellknoten (Original schreibt hinter objP); work=" +
             std::to_string(record.kind) + "/" + std::to_string(record.index) +
             ", identity=" + std::to_string(entity.identity) + ", motion=" +
             (source == kRoomMotionSource ? "room/" : "builtin/") + std::to_string(motion) +
             ", channels=" + std::to_string(clip.positions.size()) +
             ", nodes=" + std::to_string(record.node_poses.size()));
    }
    pose = map_room_motion(clip, current_motion_clock(entity), record.node_poses, {});
  } else {
    pose = record.node_poses;
  }
  // The overrides go on last so that they win over the clip's own keys.
  apply_overrides(pose, entity.node_overrides);
  return pose;
}

std::vector<BoneMatrix> World::room_model_node_matrices(const RoomActor& record, const WorldEntity& entity,
                                                        const float* root) {
  // The pose is asked for its reports and errors; the walk itself applies
  // the base pose with the overrides.
  entity_pose(record, entity);
  std::vector<BoneMatrix> out;
  ObjectHierarchyWalk walk =
      begin_object_walk(AssetView(room_bytes), record.model_offset, record.node_poses, entity.node_overrides, out);
  if (record.node_poses.empty()) return out;
  // The walk is a local, so the member pointer to it must be cleared on every way out, a throw
  // included. The destructor does that.
  struct ActiveWalk {
    ObjectHierarchyWalk*& slot;
    ~ActiveWalk() { slot = nullptr; }
  } active{object_walk_ = &walk};
  walk_object_node(walk.first, root, 0);
  return out;
}

// Works only while room_model_node_matrices has a walk set. The error is a logic_error, so
// handlers for runtime_error let it through.
void World::walk_object_node(std::uint64_t address, const float* parent, unsigned depth) {
  if (!object_walk_) throw std::logic_error("World::walk_object_node outside an object walk");
  object_walk_->walk_object_node(address, parent, depth);
}

ModelInstance World::actor_model_instance(const WorldEntity& entity, const RoomActor& actor) {
  ModelInstance instance;
  instance.poses = entity_pose(actor, entity);
  // Flags are handed on only when there is one per node; otherwise the instance keeps its default
  // flags.
  if (entity.node_flags.size() == instance.poses.size()) instance.node_flags = entity.node_flags;
  return instance;
}

// One call handles the entity kinds below 2 when characters is true, the other kinds when it is
// false. An entity whose clip cannot be found keeps its overrides.
void World::release_motion_overrides(bool characters) {
  for (auto& [key, entity] : entities) {
    if ((key.kind < 2) != characters) continue;
    const DecodedMotion* clip = nullptr;
    const PlayerAsset* asset = nullptr;
    if (key.kind == kEntityPlayer) {
      const PlayerGrabState& grab = player_model.grab;
      // The player's overrides are released only during a held grab whose pose does not come from
      // the library.
      if (!player_asset || !grab.held || grab.pose_from_library) continue;
      asset = player_asset;
      const std::uint64_t motion = player_motion ? *player_motion : 0;
      if (!native_player_motions) {
        // A motion the body lacks drives no node.
        if (!player_asset->has_motion(motion)) continue;
        clip = &*player_asset->motions[motion];
      } else if (motion < room_motions.size() && room_motions[motion].frames != 0) {
        clip = &room_motions[motion];
      }
    } else {
      if (entity.native_enemy && !entity.event_motion) continue;
      if (!current_motion_on(entity)) continue;
      const std::uint32_t motion = entity_current_motion(entity);
      const std::uint8_t source = current_motion_source(entity);
      if (source == kRoomMotionSource) {
        // Tested before entity_motion is called, so a motion number past the list or an empty room
        // motion just skips the entity.
        if (motion >= room_motions.size() || room_motions[motion].frames == 0) continue;
      } else {
        // A library identity of 0 or more takes the place of the entity's own. With identity 7, a
        // library identity of 3 looks up 3 and one of -1 looks up 7; when both are negative there
        // is no library.
        const std::int32_t owner = entity.library_identity < 0 ? entity.identity : entity.library_identity;
        const auto library = owner < 0 ? enemy_motion_library.end()
                                       : enemy_motion_library.find(static_cast<std::uint32_t>(owner));
        if (library == enemy_motion_library.end() || motion >= library->second.clips.size() ||
            library->second.clips[motion].length == 0)
          continue;
      }
      const RoomActor* record = first_skinned_actor(room_actors, key.kind, key.index);
      if (!record) continue;
      asset = record->asset.get();
      clip = &entity_motion(entity, motion, source);
    }
    if (!clip) continue;
    release_motion_driven_overrides(entity.node_overrides, *clip,
                                    asset->motion_node_map(static_cast<std::uint32_t>(clip->positions.size())));
  }
}

}  // namespace orvek
