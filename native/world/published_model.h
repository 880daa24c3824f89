#pragma once
// Posed models that effects and drawing look up after the passes that pose
// them: the published model of an actor part, and the geometry of one model
// object that an afterimage effect keeps drawing.
#include <cstdint>
#include <vector>

#include "assets/pose.h"
#include "assets/scene.h"
#include "assets/scene_texture.h"

namespace orvek {

struct PlayerAsset;

struct PublishedModelKey {
  std::uint32_t kind = 0;
  std::uint32_t index = 0;
  std::uint32_t part = 0;
  friend auto operator<=>(const PublishedModelKey&, const PublishedModelKey&) = default;
};

struct PublishedModel {
  const PlayerAsset* model = nullptr;   // the posed model; owned by its actor or the player
  std::vector<ModelPose> objP;          // node poses
  std::vector<BoneMatrix> owP;          // node world matrices
  std::vector<std::uint32_t> node_flags;  // 0x08 hides the node
  std::vector<SceneTexture> textures;     // the model's textures as effects changed them
};

struct AfterimageScene {
  std::uint32_t kind = 0;
  std::uint32_t index = 0;
  std::uint32_t part = 0;
  std::uint32_t object = 0;
  std::vector<SceneTriangle> triangles;
  std::vector<SceneAmbientRun> ambient_runs;
  std::vector<SceneTexture> textures;
};

}  // namespace orvek
