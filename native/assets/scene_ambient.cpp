// Ambient colours of a decoded scene: each ambient run (from an ambient
// material chunk) sets the colour of the triangles that follow it in its layer.
#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

#include "assets/scene.h"

namespace orvek {

std::array<float, 3> Scene::resolve_ambient(std::array<float, 3> start, const std::uint32_t* object_mask,
                                            const std::vector<std::uint32_t>* object_ids) {
  // The camera's object mask does not take part: object lists decide which
  // runs are kept per object.
  (void)object_mask;

  // Runs ordered by (layer, first triangle, list index); triangles by (layer,
  // index). A run whose first triangle is t comes just before triangle t of
  // its layer, so the two sequences merge without a full sort of events.
  std::vector<std::uint64_t> run_order(ambient_runs.size());
  std::iota(run_order.begin(), run_order.end(), 0);
  std::stable_sort(run_order.begin(), run_order.end(), [this](std::uint64_t a, std::uint64_t b) {
    const SceneAmbientRun& ra = ambient_runs[a];
    const SceneAmbientRun& rb = ambient_runs[b];
    if (ra.layer != rb.layer) return ra.layer < rb.layer;
    return ra.first_triangle < rb.first_triangle;
  });
  std::vector<std::uint64_t> triangle_order(triangles.size());
  std::iota(triangle_order.begin(), triangle_order.end(), 0);
  const bool one_layer_order = std::is_sorted(triangles.begin(), triangles.end(),
                                              [](const SceneTriangle& a, const SceneTriangle& b) {
                                                return a.layer < b.layer;
                                              });
  if (!one_layer_order) {
    std::stable_sort(triangle_order.begin(), triangle_order.end(), [this](std::uint64_t a, std::uint64_t b) {
      return triangles[a].layer < triangles[b].layer;
    });
  }

  auto in_list = [object_ids](std::uint32_t id) {
    return object_ids && std::binary_search(object_ids->begin(), object_ids->end(), id);
  };
  std::map<std::uint32_t, std::array<float, 3>> stored;
  std::array<float, 3> current = start;

  std::size_t r = 0;
  for (std::uint64_t t : triangle_order) {
    SceneTriangle& triangle = triangles[t];
    while (r < run_order.size()) {
      const SceneAmbientRun& run = ambient_runs[run_order[r]];
      if (run.layer > triangle.layer || (run.layer == triangle.layer && run.first_triangle > t)) break;
      const std::uint32_t id = run.object + 32u * run.object_bank;
      if (run.room && in_list(id))
        stored[id] = {run.r, run.g, run.b};
      else
        current = {run.r, run.g, run.b};
      ++r;
    }
    std::array<float, 3> colour = current;
    if (triangle.room && object_ids) {
      const std::uint32_t id = triangle.object + 32u * triangle.object_bank;
      if (in_list(id)) {
        auto found = stored.find(id);
        if (found != stored.end()) colour = found->second;
      }
    }
    triangle.ambient[0] = colour[0];
    triangle.ambient[1] = colour[1];
    triangle.ambient[2] = colour[2];
  }
  // Runs after the last triangle still move the colour.
  for (; r < run_order.size(); ++r) {
    const SceneAmbientRun& run = ambient_runs[run_order[r]];
    const std::uint32_t id = run.object + 32u * run.object_bank;
    if (run.room && in_list(id))
      stored[id] = {run.r, run.g, run.b};
    else
      current = {run.r, run.g, run.b};
  }
  return current;
}

}  // namespace orvek
