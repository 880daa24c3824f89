/*
 * Joins an actor's triangles and ambient runs to a scene in two passes: the first only checks
 * texture indices, the second copies and rebases. The caller must have added the actor's textures
 * already, since the check compares against the table's present size.
 */
#include <stdexcept>
#include <string>

#include "assets/scene.h"

namespace orvek {

namespace {

// Triangle texture indices are 16 bits wide in the raster's triangle setup.
constexpr std::uint64_t kMaxTextureIndex = 65535;

}  // namespace

void Scene::append_actor(const Scene& actor, std::uint64_t texture_base) {
  if (texture_base > kMaxTextureIndex) throw std::runtime_error("texture offset exceeds renderer range");
  // Check every triangle before touching the scene, so that a throw leaves it whole.
  for (const SceneTriangle& t : actor.triangles) {
    if (!t.textured) continue;
    const std::uint64_t index = texture_base + t.texture;
    if (index >= textures.size()) {
      throw std::runtime_error("actor texture outside scene table: index " + std::to_string(t.texture) + ", base " +
                               std::to_string(texture_base) + ", count " + std::to_string(textures.size()));
    }
    // Still needed after the table check, because the table itself may hold more than 65536
    // textures.
    if (index > kMaxTextureIndex) throw std::runtime_error("texture offset exceeds renderer range");
  }

  // Taken before any triangle is added, as it is the offset for the run starts.
  const std::uint64_t first = triangles.size();
  ambient_runs.reserve(ambient_runs.size() + actor.ambient_runs.size());
  for (const SceneAmbientRun& run : actor.ambient_runs) {
    SceneAmbientRun& copy = ambient_runs.emplace_back(run);
    copy.first_triangle += first;
    copy.room = 0;
  }
  triangles.reserve(first + actor.triangles.size());
  for (const SceneTriangle& t : actor.triangles) {
    SceneTriangle& copy = triangles.emplace_back(t);
    // For an untextured triangle the sum was not checked and may wrap, but its index has no
    // meaning.
    copy.texture = static_cast<std::uint16_t>(texture_base + t.texture);
    copy.room = 0;
  }
}

}  // namespace orvek
