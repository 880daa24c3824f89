#pragma once
// A World before any room, with its host records, and the pieces the posing
// tests put into it: room actors of plain hierarchies or of the sample body,
// and clips written by the fixtures.
#include <memory>
#include <vector>

#include "assets/motion_clip.h"
#include "assets/player_asset.h"
#include "fixtures/bare_world.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/room_actor_models.h"
#include "fixtures/sample_players.h"
#include "world/world.h"

namespace posing_test {

using PosingWorld = fixtures::BareWorld;

inline std::unique_ptr<PosingWorld> make_world() { return std::make_unique<PosingWorld>(); }

inline std::vector<orvek::ModelPose> base_pose(const std::vector<fixtures::HierarchyObject>& objects) {
  std::vector<orvek::ModelPose> poses(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      poses[i].position[k] = objects[i].position[k];
      poses[i].angle[k] = objects[i].angle[k];
    }
  }
  return poses;
}

// Appends the hierarchy's MDL to the world's room bytes and a room actor of
// (kind, index) without an asset for it.
inline orvek::RoomActor& add_plain_actor(orvek::World& world, std::uint32_t kind, std::uint32_t index,
                                         const std::vector<fixtures::HierarchyObject>& objects) {
  orvek::RoomActor actor;
  actor.kind = kind;
  actor.index = index;
  actor.model_offset = world.room_bytes.size();
  actor.node_poses = base_pose(objects);
  const orvek::Bytes mdl = fixtures::hierarchy_mdl(objects);
  world.room_bytes.insert(world.room_bytes.end(), mdl.begin(), mdl.end());
  world.room_actors.push_back(std::move(actor));
  return world.room_actors.back();
}

// A room actor of (kind, index) with its own sample body.
inline orvek::RoomActor& add_skinned_actor(orvek::World& world, std::uint32_t kind, std::uint32_t index,
                                           std::uint32_t body = 0) {
  orvek::RoomActor actor;
  actor.kind = kind;
  actor.index = index;
  actor.asset = std::make_unique<orvek::PlayerAsset>(fixtures::sample_player_record(body), false);
  world.room_actors.push_back(std::move(actor));
  return world.room_actors.back();
}

inline const orvek::PlayerAsset& sample_body() {
  static const orvek::PlayerAsset asset(fixtures::sample_player_record(0), false);
  return asset;
}

inline orvek::DecodedMotion clip(std::uint32_t channels, std::uint32_t frames, std::uint8_t format = 0x20) {
  return orvek::decode_player_motion(fixtures::simple_motion_clip(channels, frames, format));
}

// A chain of `count` objects, each the child of the one before.
inline std::vector<fixtures::HierarchyObject> object_chain(std::size_t count) {
  std::vector<fixtures::HierarchyObject> objects(count);
  for (std::size_t i = 0; i < count; ++i) {
    objects[i].position = {1, 0, 0};
    objects[i].child = i + 1 < count ? static_cast<int>(i + 1) : -1;
  }
  return objects;
}

}  // namespace posing_test
