#pragma once
// The model record of an enemy work as the bridge's node and model services
// address it: the work's host entity (its host handle), the record whose
// lists the work shows (the entity's model owner when it has one, else the
// entity), the record's model asset, and node window + n of its lists.
#include <cstddef>
#include <cstdint>

#include "bridge/current_world.h"
#include "world/world.h"

namespace orvek {

inline WorldEntity* entity_of(const ORVEK_ENEMY_WORK* work) {
  return work ? reinterpret_cast<WorldEntity*>(work->handle) : nullptr;
}
inline WorldEntity& record_of(WorldEntity& e) { return e.model_owner ? *e.model_owner : e; }
// The model shown: a work switched through its own model row shows the
// slot's model; otherwise the asset put in place of the row's first model.
inline const PlayerAsset* asset_of(const WorldEntity& e) { return e.model ? e.model : e.override_asset; }

// The served world and the model record of the work, or nulls.
struct Model {
  World* world = nullptr;
  WorldEntity* record = nullptr;
  explicit operator bool() const { return world && record; }
};

inline Model model_of_work(const ORVEK_ENEMY_WORK* work) {
  World* world = served_world();
  WorldEntity* e = entity_of(work);
  if (!world || !e) return {};
  return {world, &record_of(*e)};
}

// Index window + n of a list of `size`, or size when out of range.
inline std::size_t windowed(const WorldEntity& r, std::int32_t n, std::size_t size) {
  const std::uint64_t i = std::uint64_t{static_cast<std::uint32_t>(r.node_base)} + static_cast<std::uint32_t>(n);
  return i < size ? static_cast<std::size_t>(i) : size;
}

}  // namespace orvek
