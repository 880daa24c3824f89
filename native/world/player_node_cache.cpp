// The player node cache as the carried-over player routines read it: one
// node's place for a model control, and the whole cache as node overrides.
#include <exception>

#include "assets/player_asset.h"
#include "world/world.h"

namespace orvek {

namespace {

// The cache holds one pose per skeleton node of the bound asset.
bool cache_valid(const World& world) {
  return world.player_asset && !world.player_model.node_cache.empty() &&
         world.player_model.node_cache.size() == world.player_asset->rest_poses.size();
}

}  // namespace

bool World::player_node_transform(std::uint32_t control, NJS_VECTOR& position, std::int32_t (&angles)[3]) const {
  if (!cache_valid(*this)) return false;
  std::uint32_t node = 0;
  try {
    node = player_asset->control_node(control);
  } catch (const std::exception&) {
    return false;
  }
  const std::vector<ModelPose>& cache = player_model.node_cache;
  if (node >= cache.size()) return false;
  const ModelPose& pose = cache[node];
  position = {pose.position[0], pose.position[1], pose.position[2]};
  for (int i = 0; i < 3; ++i) angles[i] = pose.angle[i];
  return true;
}

ModelNodeOverrides World::player_node_overrides() const {
  ModelNodeOverrides out;
  if (!handoff.node_overrides_enabled || !cache_valid(*this)) return out;
  const std::vector<ModelPose>& cache = player_model.node_cache;
  for (std::uint32_t i = 0; i < cache.size(); ++i) {
    ModelNodeOverride& o = out[i];
    for (int k = 0; k < 3; ++k) {
      o.position[k] = cache[i].position[k];
      o.angle[k] = cache[i].angle[k];
    }
    o.use_position = o.use_angle = true;
  }
  return out;
}

}  // namespace orvek
