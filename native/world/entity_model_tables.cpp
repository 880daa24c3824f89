/*
 * Finds a part's model bytes or node table and returns a pointer into the given tables, or null
 * without one.
 */
#include "world/entity_model_tables.h"

namespace orvek {

const Bytes* model_set_entry(const EntityModelSet& set, std::uint32_t part) {
  if (part == 0) return set.base_model.empty() ? nullptr : &set.base_model;
  const auto found = set.parts.find(part);
  return found == set.parts.end() ? nullptr : &found->second;
}

const std::vector<std::uint32_t>* node_table_for_part(const EntityNodeTables& tables, std::uint32_t part) {
  if (tables.cache_valid && part == tables.cached_part) return part == 0 ? nullptr : &tables.cached;
  // With a valid cache on part 3, part 0 gets the table under key 0; with it on part 0, null.
  if (part == 0) {
    if (!tables.cache_valid) return nullptr;
    const auto first = tables.by_key.begin();
    if (first == tables.by_key.end() || first->first != 0 || first->second.empty()) return nullptr;
    return &first->second;
  }
  // Parts count from 1 here, so part 3 reads parts[2].
  if (part > tables.parts.size() || tables.parts[part - 1].empty()) return nullptr;
  return &tables.parts[part - 1];
}

}  // namespace orvek
