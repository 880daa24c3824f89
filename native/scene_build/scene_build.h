#pragma once
// The frame's scene build: the live World of the room turned into the
// triangles of the frame Scene for the active camera. The host has already put
// the room geometry and the player's posed body into the Scene; the build
// takes out what must not be shown, adds the partner, the room's characters,
// objects and items, the child models of enemies, the mirror image and the
// effects, lights every vertex and sets the clear colour and fog.
//
// Draw classes (SceneTriangle::layer and SceneAmbientRun::layer), which order
// the ambient tints: 0 room geometry, 1 an enemy drawn with every light (work
// flg bit 31), 2 + n a room object of object type n + 1 (n from 0), 5 room
// items, 6 effect models, 7 characters and enemies, 8 the player body and the
// special room objects, 9 the mirrored room, 10 effects of the mirror pass.
#include <cstdint>
#include <vector>

#include "assets/pose.h"
#include "assets/scene.h"

namespace orvek {

class World;

// What the caller asks of one build.
struct ScenePass {
  std::uint8_t render_to_texture = 0;  // the render-to-texture picture rather than the frame
  std::int32_t cut = 0;                // its camera cut, whose object visibility applies
  // Where the partner's textures start in the Scene (they follow the
  // player's in the room scene).
  std::uint64_t partner_texture_base = 0;
};

// Which lights light a range of triangles; made while characters, objects and
// items are added, used by the vertex lighting.
struct LightRequest {
  std::uint64_t first = 0, end = 0;  // triangle range
  float direction[3] = {};           // the request's own light
  float level = 0;                   // its grey level
  std::int32_t light_index = -1;     // into the room light list, or -1
  std::uint8_t all_lights = 0;       // the range uses the full light list
  std::int32_t mode = -1;            // -1 own set; 0 pass light; 1 weak pass light; 2 room light; 3 character light
};

// Fills the scene in place. Reports go into the world's diagnostic set; the
// build throws "room entity <kind>/<index> texture <texture> of <count>" for a
// model triangle naming a texture its model lacks.
void build_scene(World& world, Scene& scene, const std::vector<BoneMatrix>& player_node_matrices,
                 const SceneCamera& camera, const ScenePass& pass);

}  // namespace orvek
