#pragma once
// An entity's model parts: the bytes of its base model and of its parts, and
// the node evaluation-flag table of each part, with the one part the model
// pass last cached.
#include <cstdint>
#include <map>
#include <vector>

#include "assets/asset_view.h"

namespace orvek {

struct EntityModelSet {
  Bytes base_model;                          // empty: none
  std::map<std::uint32_t, Bytes> parts;      // by part number, from 1
};

struct EntityNodeTables {
  std::map<std::uint32_t, std::vector<std::uint32_t>> by_key;  // key 0: the base model's table
  std::vector<std::vector<std::uint32_t>> parts;               // part p > 0 at p - 1
  bool cache_valid = false;
  std::uint32_t cached_part = 0;
  std::vector<std::uint32_t> cached;
};

// Part 0: the base model bytes when not empty; part p: the bytes stored
// under p; else null.
const Bytes* model_set_entry(const EntityModelSet& set, std::uint32_t part);

// The published node table of part p, or null: the cached table when p is
// the cached part (none for part 0); for part 0 otherwise, while the cache
// is valid, the table under key 0 when it is the map's first entry and not
// empty; for p > 0 the part's own table when it exists and is not empty.
const std::vector<std::uint32_t>* node_table_for_part(const EntityNodeTables& tables, std::uint32_t part);

}  // namespace orvek
