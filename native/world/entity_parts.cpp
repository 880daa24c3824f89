// An entity's model parts: which model a part number names and the node
// state the entity keeps for each part it works on.
#include <algorithm>

#include "assets/model_part.h"
#include "assets/player_asset.h"
#include "world/world_entity.h"

namespace orvek {
namespace {

// Part 0 is the base and part p the variant at p - 1. With three variants, parts 0 to 3 are
// accepted, while 4 and -1 give null. The negative test comes first because -1 cast to unsigned
// would be a huge number.
const PlayerAsset* part_of(const PlayerAsset& base, std::int64_t part) {
  if (part == 0) return &base;
  if (part < 0 || static_cast<std::uint64_t>(part) > base.variant_assets.size()) return nullptr;
  return model_part(base, static_cast<std::uint32_t>(part));
}

}  // namespace

// With a part source, the number is relative to model_part: when that is 2, part 0 names the
// source's part 2 and part -1 its part 1.
const PlayerAsset* WorldEntity::part_model(std::int64_t part) const {
  if (model_part_source) return part_of(*model_part_source, part + model_part);
  const PlayerAsset* base = override_asset ? override_asset : model;
  return base ? part_of(*base, part) : nullptr;
}

// Searches back from a model to the lowest number that part_model maps to it, or -1. With a part
// source of five variants and model_part 3, it tries 0 to 2.
std::int64_t WorldEntity::part_index(const PlayerAsset* m) const {
  if (!m) return -1;
  if (model_part_source) {
    const std::int64_t count = static_cast<std::int64_t>(model_part_source->variant_assets.size());
    // Relative numbers that land before part 0 name no model and are skipped.
    for (std::int64_t r = std::max<std::int64_t>(0, -std::int64_t{model_part}); model_part + r <= count; ++r)
      if (part_model(r) == m) return r;
    return -1;
  }
  const PlayerAsset* base = override_asset ? override_asset : model;
  if (!base) return -1;
  if (m == base) return 0;
  for (std::size_t i = 0; i < base->variant_assets.size(); ++i)
    if (base->variant_assets[i].get() == m) return static_cast<std::int64_t>(i) + 1;
  return -1;
}

// The shown part uses the entity's own arrays; other parts get an entry in part_states, and the
// result points into it.
PartNodes WorldEntity::part_state(std::int64_t part) {
  const std::int64_t shown = override_asset ? override_slot : 0;
  if (part == shown) return {&node_poses, &node_flags, &node_words, &node_matrices};
  const PlayerAsset* m = part_model(part);
  if (!m || part < 0) return {};
  ModelNodeState& s = part_states[static_cast<std::uint32_t>(part)];
  // Filled only while empty, so a part keeps its node state between calls.
  if (s.node_poses.empty()) {
    s.node_poses = m->rest_poses;
    s.node_words.assign(s.node_poses.size(), 0);
    s.node_matrices.assign(s.node_poses.size(), BoneMatrix{});
    s.word = 0;
  }
  if (part == 0 && s.node_flags.empty()) s.node_flags = m->node_eval_flags();
  return {&s.node_poses, &s.node_flags, &s.node_words, &s.node_matrices};
}

}  // namespace orvek
