#pragma once
// The steps of build_scene that live in files of their own.
#include "assets/scene.h"
#include "scene_build/build_state.h"
#include "world/room_actor.h"

namespace orvek {

class World;
struct WorldEntity;

// Step 11: one room character, object or item (room_models.cpp).
void add_room_model(World& world, Scene& scene, SceneBuildState& state, const RoomActor& record);

// Step 9, the mirror: the Scene's mirror matrix and the mirrored player and
// models; true when the mirror is on for the build.
bool scene_mirror_step(World& world, Scene& scene, SceneBuildState& state);
// Step 13: the room geometry seen in the mirror.
void mirror_room_geometry(World& world, Scene& scene, SceneBuildState& state);
// Step 11.18: a room model's triangles [first, end) seen in the mirror.
void mirror_room_model(World& world, Scene& scene, SceneBuildState& state, std::uint64_t first, std::uint64_t end);
// Step 12: enemy works drawn with the textures of a parent model.
void draw_enemy_child_models(World& world, Scene& scene, SceneBuildState& state);
// Step 16: the effect works, pass 0 and, with the mirror on, pass 1.
void draw_effect_passes(World& world, Scene& scene, SceneBuildState& state);

// ORVEK_ACTOR_DBG: one line per drawn character or linked object, and after
// the models one per room item and room object (scene_debug.cpp).
void print_actor_debug(const RoomActor& record, const WorldEntity& entity, const Scene& local);
void print_room_debug(const World& world);

}  // namespace orvek
