#pragma once
// Scene lighting: the room's lights gathered into the frame's light list, the
// light sets the light requests ask for, the simple directional pass lights,
// and the light factor of every vertex that needs one (ambient by light
// class plus the directional and point lights, or one simple light).
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "assets/scene.h"
#include "scene_build/build_state.h"
#include "world/room_light.h"

namespace orvek {

class World;

struct SceneLight {
  float position[3] = {};
  float color[3] = {};
  float direction[3] = {};  // the way a directional light travels
  float inner_radius = 0;   // point lights: full strength inside
  float outer_radius = 0;   // no light at or beyond
  std::uint32_t type = 0;   // 2 directional, 4 point
};

// The console's simple directional light.
struct EasyDirLight {
  std::uint8_t view_relative = 0;  // the normal is turned into camera space first
  float direction[3] = {};
  float factor[3] = {};
  float intensity = 0;
  float ambient = 0;
};

struct SceneLightContext {
  std::vector<SceneLight> lights;
  bool directional_taken = false;
  World* world = nullptr;
  const SceneCamera* cull_camera = nullptr;  // point lights are kept only on its screen
  const SceneCamera* view_camera = nullptr;  // the camera the screen test projects through
};

// Appends at most one light of a room light record.
void collect_scene_light(SceneLightContext& context, const RoomLight& light, bool allowed);

// The light lists of one build (step 15).
struct FrameLights {
  std::vector<SceneLight> full;              // L
  std::vector<SceneLight> half;              // H: L at half strength
  std::vector<std::vector<SceneLight>> sets;  // one per light request
  std::optional<std::vector<SceneLight>> item;  // I
  EasyDirLight pass, weak, character, class1;
};

FrameLights build_frame_lights(World& world, const SceneBuildState& state, const SceneCamera& camera);
// Writes the vertex light of every triangle that needs one (step 18).
void light_scene_vertices(World& world, Scene& scene, const SceneBuildState& state, const FrameLights& lights,
                          const SceneCamera& camera);

// The frame's full light list (L) and the ambient colour of a light class, as
// the lighting of the current build sees them.
std::vector<SceneLight> frame_light_list(World& world);
std::array<float, 3> ambient_of_class(const World& world, std::uint32_t light_class);

}  // namespace orvek
