/*
 * Moves whole scenes and thins out their triangle lists. The move assignment names every field by
 * hand, so a field added to Scene must be added there too, or the target keeps its old value. The
 * erase packs the kept triangles in place and renumbers the ambient runs from old to new indices
 * in step with that.
 */
#include "assets/scene.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace orvek {

Scene& Scene::operator=(Scene&& other) noexcept {
  if (this == &other) return *this;
  shadow_casters = std::move(other.shadow_casters);
  fog_enabled = other.fog_enabled;
  fog_table = other.fog_table;
  fog_scale = other.fog_scale;
  fog_color = other.fog_color;
  ambient_runs = std::move(other.ambient_runs);
  triangles = std::move(other.triangles);
  lines = std::move(other.lines);
  cameras = std::move(other.cameras);
  textures = std::move(other.textures);
  spawns = std::move(other.spawns);
  camera_areas = std::move(other.camera_areas);
  camera_enabled = std::move(other.camera_enabled);
  camera_has_areas = std::move(other.camera_has_areas);
  object_count = other.object_count;
  clear_color = other.clear_color;
  mirror = other.mirror;
  mirror_matrix = other.mirror_matrix;
  return *this;
}

void Scene::erase_triangles_if(const std::function<bool(const SceneTriangle&)>& predicate) {
  if (!predicate) throw std::bad_function_call();
  const std::uint64_t old_count = triangles.size();
  // A start equal to the count is valid: such a run comes after the last triangle. This check runs
  // before anything is changed.
  for (const SceneAmbientRun& run : ambient_runs) {
    if (run.first_triangle > old_count) throw std::out_of_range("ambient run starts beyond the triangle list");
  }

  const auto by_start = [](const SceneAmbientRun& a, const SceneAmbientRun& b) {
    return a.first_triangle < b.first_triangle;
  };
  if (std::is_sorted(ambient_runs.begin(), ambient_runs.end(), by_start)) {
    // The usual case: runs in triangle order, remapped in the same pass
    // without any allocation.
    std::size_t kept = 0;
    std::size_t run = 0;
    // A run is moved before its triangle is tested. With triangles 1 and 2 of five erased, the run
    // at 3 goes to 1, as only triangle 0 was kept before it.
    for (std::size_t i = 0; i < old_count; ++i) {
      while (run < ambient_runs.size() && ambient_runs[run].first_triangle == i) ambient_runs[run++].first_triangle = kept;
      if (!predicate(triangles[i])) {
        if (kept != i) triangles[kept] = triangles[i];
        ++kept;
      }
    }
    // What is left starts at old_count, an index the loop does not reach.
    for (; run < ambient_runs.size(); ++run) ambient_runs[run].first_triangle = kept;
    triangles.resize(kept);
    return;
  }

  // Runs out of order: count the kept triangles before every index first.
  std::vector<std::uint64_t> kept_before(old_count + 1);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < old_count; ++i) {
    kept_before[i] = kept;
    if (!predicate(triangles[i])) {
      if (kept != i) triangles[kept] = triangles[i];
      ++kept;
    }
  }
  // The extra last entry serves runs that start at old_count.
  kept_before[old_count] = kept;
  for (SceneAmbientRun& run : ambient_runs) run.first_triangle = kept_before[run.first_triangle];
  triangles.resize(kept);
}

}  // namespace orvek
