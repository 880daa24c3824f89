// Stand-ins for the later steps of the scene build: the mirror image, the
// enemy child models and the effect passes. Each reports "<routine>: not
// built yet" among the world's gaps when the frame asks for it, and draws
// nothing.
#include "scene_build/scene_build_steps.h"
#include "scene_build/room_model_fields.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kMirrorOn = 0x100;  // st_flg

}  // namespace

bool scene_mirror_step(World& world, Scene& scene, SceneBuildState& state) {
  scene.mirror = 0;
  if (state.status_word & kMirrorOn) world.report("scene_mirror_step: not built yet");
  return false;
}

void mirror_room_geometry(World& world, Scene&, SceneBuildState&) { world.report("Scene::duplicate_triangles: not built yet"); }

void mirror_room_model(World& world, Scene&, SceneBuildState&, std::uint64_t, std::uint64_t) {
  world.report("Scene::duplicate_triangles: not built yet");
}

void draw_enemy_child_models(World& world, Scene&, SceneBuildState& state) {
  if (!(state.draw_flags & kDrawCharacters)) return;
  for (const auto& [key, e] : world.entities) {
    if (key.kind == kEntityCharacter && has_native_work(e) && e.model_owner) {
      world.report("draw_enemy_child_models: not built yet");
      return;
    }
  }
}

void draw_effect_passes(World& world, Scene&, SceneBuildState&) {
  for (const EffectSlot& slot : world.eff) {
    if (slot.sprite.flg & 1u) {
      world.report("draw_effect_passes: not built yet");
      return;
    }
  }
}

}  // namespace orvek
