// The posing pass of the room characters that have a carried-over work of
// their own, with their head look and turn, and the player's pose cache for
// a grabbing enemy.
#include <stdexcept>

#include "assets/player_asset.h"
#include "assets/player_motions.h"
#include "world/entity_motion.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::int32_t kPosedIdentity = 1;
constexpr std::uint32_t kLookControl = 8;
constexpr std::uint32_t kTurnControl = 11;

// The node of a model control, or -1 when the control names none.
std::int64_t posing_control_node_of(const PlayerAsset& asset, std::uint32_t control) {
  if (control >= asset.object_slots.size() || asset.object_slots[control] >= asset.rest_poses.size()) return -1;
  return asset.object_slots[control];
}

void set_angles(ModelNodeOverride& o, std::int32_t x, std::int32_t y, std::int32_t z) {
  o.angle[0] = x;
  o.angle[1] = y;
  o.angle[2] = z;
  o.use_angle = true;
}

}  // namespace

void World::pose_npc_entities() {
  std::vector<ModelPose> pose;
  for (auto& [key, e] : entities) {
    if (key.kind != kEntityCharacter || e.identity != kPosedIdentity || !e.work || !e.motion_on || e.event_motion)
      continue;
    const RoomActor* actor = nullptr;
    for (const RoomActor& a : room_actors) {
      if (a.kind == kEntityCharacter && a.index == key.index && a.asset) {
        actor = &a;
        break;
      }
    }
    if (!actor) continue;
    realize_model_controls(key.index);
    const PlayerAsset& asset = *actor->asset;
    // A motion the room cannot give is the room's gap, reported once, and
    // the body keeps the pose it had: a clip its library lacks by the clip's
    // number, bytes that do not decode as a clip by their error.
    const DecodedMotion* found = nullptr;
    try {
      found = &entity_motion(e, entity_current_motion(e), current_motion_source(e));
    } catch (const MissingEnemyClip& missing) {
      report(missing_clip_report(missing.clip));
      continue;
    } catch (const std::runtime_error& error) {
      report(error.what());
      continue;
    }
    const DecodedMotion& clip = *found;
    sample_motion_pose(asset, pose, clip, current_motion_clock(e),
                       asset.motion_node_map(static_cast<std::uint32_t>(clip.positions.size())), {});
    if (e.look_active) {
      const std::int64_t node = posing_control_node_of(asset, kLookControl);
      if (node >= 0 && std::uint64_t(node) < pose.size())
        set_angles(e.node_overrides[std::uint32_t(node)], e.look_angle[0], e.look_angle[1], pose[node].angle[2]);
    }
    const std::int64_t node = posing_control_node_of(asset, kTurnControl);
    if (node >= 0 && std::uint64_t(node) < pose.size())
      set_angles(e.node_overrides[std::uint32_t(node)], pose[node].angle[0], e.turn_angle_y, pose[node].angle[2]);
  }
}

void World::refresh_player_node_cache() {
  if (!pose_cache_flags[1] && player_asset) {
    pose_cache_flags[0] = 0;
    try {
      std::vector<ModelPose> pose = player_enemy_motion_pose();
      if (pose.size() == player_asset->rest_poses.size()) player_pose_cache = std::move(pose);
    } catch (const std::exception&) {
      // The old cache stays.
    }
  }
  pose_cache_flags[1] = 0;
}

}  // namespace orvek
