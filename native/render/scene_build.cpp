/*
 * Gives build_scene an empty body, so the Scene passes through unchanged.
 */
#include "render/scene_build.h"

namespace orvek {

void build_scene(World&, Scene&, const std::vector<BoneMatrix>&, const SceneCamera&, const SceneBuildOptions&) {}

}  // namespace orvek
