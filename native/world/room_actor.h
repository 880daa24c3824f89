#pragma once
// A room character, object or item that has a model: its skinned asset or
// the place of its plain model in the room bytes, the decoded geometry and
// textures, and the rest poses of a plain model's nodes.
#include <cstdint>
#include <memory>
#include <vector>

#include "assets/player_asset.h"
#include "assets/pose.h"
#include "assets/scene.h"

namespace orvek {

struct RoomActor {
  std::uint32_t kind = 0;                 // 1 NPC, 2 object, 3 room item
  std::uint32_t index = 0;                // row in its table
  std::unique_ptr<PlayerAsset> asset;     // skinned model, or null
  Scene scene;                            // decoded geometry and textures
  std::uint64_t model_offset = 0;         // plain model in the room bytes; 0 for skinned models
  std::vector<ModelPose> node_poses;      // plain models: node rest poses
  std::uint64_t texture_offset = 0;       // texture bundle used, 0 none
};

// The folder under textures/ that holds replacement textures of a room
// model of this kind: "npcs", "objects", else "room-items".
const char* room_actor_set_folder(std::uint32_t kind);

}  // namespace orvek
