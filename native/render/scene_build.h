#pragma once
// The frame's scene build: the world of the room (characters, objects, items,
// effects, lights, fog, the mirror pass) turned into the triangles of the
// frame Scene for one camera.
//
// Stand-in: the scene build comes with the scene-building subsystem. Until
// then build_scene adds nothing to the Scene it is given, so a frame shows
// what the caller put there (the room base, the player body).
#include <cstdint>
#include <vector>

#include "assets/pose.h"
#include "assets/scene.h"

namespace orvek {

class World;

struct SceneBuildOptions {
  bool small_screen = false;    // the monitor picture rather than the frame
  std::uint32_t cut = 0;        // the camera cut being drawn
};

// Adds the world's contribution to `scene`; adds nothing yet.
void build_scene(World& world, Scene& scene, const std::vector<BoneMatrix>& node_matrices, const SceneCamera& camera,
                 const SceneBuildOptions& options);

}  // namespace orvek
