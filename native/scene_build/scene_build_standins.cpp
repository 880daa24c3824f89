// The stand-in for a later step of the scene build: the enemy child models.
// It reports "<routine>: not built yet" among the world's gaps when the frame
// asks for it, and draws nothing.
#include "scene_build/scene_build_steps.h"
#include "scene_build/room_model_fields.h"
#include "world/world.h"

namespace orvek {

void draw_enemy_child_models(World& world, Scene&, SceneBuildState& state) {
  if (!(state.draw_flags & kDrawCharacters)) return;
  for (const auto& [key, e] : world.entities) {
    if (key.kind == kEntityCharacter && has_native_work(e) && e.model_owner) {
      world.report("draw_enemy_child_models: not built yet");
      return;
    }
  }
}

}  // namespace orvek
