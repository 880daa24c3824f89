#pragma once
// The scene render: the frame Scene of one world view. It starts from the
// room base (the room's triangles and textures as the room load decoded
// them, copied rather than rebuilt), adds the player body with its texture
// set, the object the player carries and its weapon, and ends with what the
// world itself contributes (build_scene).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "assets/pose.h"
#include "assets/scene.h"
#include "render/scene_raster.h"

namespace orvek {

struct Host;
struct PlayerAsset;

// Adds the seconds of its own life to an accumulator, also when the scope is
// left by an exception.
class ScopedSecondsTimer {
 public:
  explicit ScopedSecondsTimer(double* accumulator);
  ~ScopedSecondsTimer();
  ScopedSecondsTimer(const ScopedSecondsTimer&) = delete;
  ScopedSecondsTimer& operator=(const ScopedSecondsTimer&) = delete;

 private:
  double* accumulator_;
  std::int64_t start_ns_;
};

// The host's records of the scene render, kept for the whole run.
struct SceneRenderState {
  Scene frame;                            // the frame Scene handed to the raster
  std::uint32_t frame_room_load = 0;      // the room load the frame Scene was taken from (0: none yet)
  // Texture sets of a body's linked models by (body number, model variant),
  // with their override files applied; read once per run.
  std::map<std::pair<std::int32_t, std::int32_t>, std::vector<SceneTexture>> texture_sets;
  // The object the player carries: the model hook (none: nothing carried),
  // whether it is shown, where it is without a world, its pose and its
  // textures' base in the frame Scene.
  std::function<const PlayerAsset*()> object_link_model;
  bool object_link_active = false;
  NJS_VECTOR object_link_position{};
  std::vector<std::pair<std::uint32_t, std::uint32_t>> object_link_pose;
  std::uint64_t object_link_texture_base = 0;
  bool object_link_drawn = false;         // rewritten by every render
  std::vector<BoneMatrix> node_matrices;  // the player's, of the last render
  std::unique_ptr<SceneRaster> small_screen;  // the monitor picture, 512 x 512 on first use
  Scene small_screen_scene;               // its Scene, kept across frames
  Scene scratch;                          // posing storage reused across frames
};

// Builds the frame Scene for this frame; returns the compose time after
// adding this call's duration. Posing, texture and scene-build errors
// propagate.
double render_world_scene(Host& host);

// The node overrides the player is posed under: the combat controller's,
// then the player model step's, which win for a node both name.
ModelNodeOverrides frame_node_overrides(Host& host);

// The game-over screen's view of the world: the source Scene with the world
// built for the camera, its textures appended to the target's and its
// textured triangles rebased onto them.
void append_world_scene(Host& host, Scene& target, const SceneCamera& camera, const Scene& source);

// The body offset of the carried object by body number: (body - 2) mod 4 of
// 0 and 3 have one, the others none.
NJS_VECTOR object_link_body_offset(std::int32_t body);

}  // namespace orvek
