// The entries that choose which model an enemy work shows, share one model
// tree between a parent and its parts, switch a work through its own model
// row, make child enemies and look up texture lists. Carried-over code does
// this by pointer assignment; here each assignment becomes a change of the
// entity's model fields, and what the console game would do with missing
// data is refused and reported.
//
// A model row is an asset and its variants: slot 0 is the asset itself, slot
// n > 0 its variant n when that variant has a skeleton.
#include <algorithm>
#include <cstdint>

#include "assets/player_asset.h"
#include "bridge/current_world.h"
#include "bridge/service_entries.h"
#include "enemies/en01_children.h"
#include "enemies/enemy_control.h"
#include "enemies/enemy_registration.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::int32_t kWindowStep = 8;
constexpr std::uint32_t kChildSpawnFlags = 129;  // live and linked
constexpr std::uint16_t kChildSpawnId = 1;

WorldEntity* binding_entity_of(const ORVEK_ENEMY_WORK* work) {
  return work ? reinterpret_cast<WorldEntity*>(work->handle) : nullptr;
}
WorldEntity& binding_record_of(WorldEntity& e) { return e.model_owner ? *e.model_owner : e; }

std::size_t row_length(const PlayerAsset& row) { return row.variant_assets.size(); }

// Slot k of the row: the row for 0, its variant k for 1 to the row's length
// (null for a variant without a skeleton), null past the end.
const PlayerAsset* row_slot(const PlayerAsset& row, std::int64_t k) {
  if (k == 0) return &row;
  if (k < 0 || static_cast<std::uint64_t>(k) > row_length(row)) return nullptr;
  return row.variant_assets[static_cast<std::size_t>(k - 1)].get();
}

bool past_row_end(const PlayerAsset& row, std::int64_t k) {
  return k < 0 || static_cast<std::uint64_t>(k) > row_length(row);
}

void clear_nodes(WorldEntity& e) {
  e.node_poses.clear();
  e.node_flags.clear();
  e.node_words.clear();
  e.node_matrices.clear();
}

// The asset's node records and evaluation flags, zero node words and
// matrices, the matrices not yet computed.
void load_nodes(WorldEntity& e, const PlayerAsset& asset) {
  e.node_poses = asset.rest_poses;
  e.node_flags = asset.node_eval_flags();
  e.node_words.assign(e.node_poses.size(), 0);
  e.node_matrices.assign(e.node_poses.size(), BoneMatrix{});
  e.model_ready = 0;
}

// The texture list the world loaded with the asset, or null.
const std::vector<SceneTexture>* loaded_textures(const World& world, const PlayerAsset* asset) {
  for (const RoomActor& actor : world.room_actors)
    if (actor.asset && actor.asset.get() == asset) return &actor.asset->textures;
  return nullptr;
}

// Whether some entity shows `owner`'s model tree as its own.
bool tree_shared(World& world, const WorldEntity& owner) {
  for (const WorldEntity& child : world.enemy_children)
    if (child.model_owner == &owner) return true;
  for (const auto& [key, e] : world.entities)
    if (e.model_owner == &owner) return true;
  return false;
}

}  // namespace

ORVEK_ENEMY_WORK* World::enemy_work_of(ORVEK_ENEMY_WORK* parent) {
  if (!parent) return nullptr;
  ORVEK_ENEMY_SPAWN spawn{};
  spawn.flg = kChildSpawnFlags;
  spawn.id = kChildSpawnId;
  WorldEntity& child = enemy_children.emplace_back();
  if (!orvek_enemy_register(&enemy_table, &child.enemy_work, &spawn, reinterpret_cast<std::uint64_t>(&child),
                            parent->set_index, &enemy_services)) {
    enemy_children.pop_back();
    return nullptr;
  }
  child.has_enemy_work = 1;
  child.enemy_driven = 1;
  child.identity = 1;
  if (const WorldEntity* p = binding_entity_of(parent))
    child.library_identity = p->library_identity >= 0 ? p->library_identity : p->identity;
  return &child.enemy_work;
}

ORVEK_ENEMY_WORK* create_child_entry(ORVEK_ENEMY_WORK* parent, std::int32_t, std::int32_t) {
  World* world = served_world();
  return world ? world->enemy_work_of(parent) : nullptr;
}

void set_call_func_entry(std::int32_t id) {
  World* world = served_world();
  if (!world) return;
  static constexpr ORVEK_ENEMY_ROUTINE kChildren[] = {&gkEne01Head, &gkEne01Arm,  &gkEne01Leg,   &gkEne01Cap,
                                                      &gkEne01Worm, &gkEne01Bom, &gkEne01Scope, &gkEne01Parent};
  constexpr std::int32_t kFirst = 31;
  if (id < kFirst || id >= kFirst + 8) return world->report("gkEne_SetCallFunc: unbekannte Kind-id");
  orvek_enemy_set_dispatch_slot(&world->enemy_dispatch, static_cast<std::uint32_t>(id), kChildren[id - kFirst]);
}

void bind_model_slot_entry(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* source, std::int32_t k) {
  World* world = served_world();
  WorldEntity* e = binding_entity_of(work);
  WorldEntity* from = binding_entity_of(source);
  if (!world || !e || !from) return;
  WorldEntity& s = binding_record_of(*from);
  if (k == -1) {
    // A work never owns itself: binding to its own tree keeps its own.
    e->model_owner = &s == e ? nullptr : &s;
    e->model = nullptr;
    clear_nodes(*e);
    return;
  }
  const PlayerAsset* row = s.override_asset ? s.override_asset : s.model;
  const PlayerAsset* chosen = nullptr;
  if (row) {
    chosen = row_slot(*row, k);
    e->model_owner = nullptr;
    e->model = chosen;
  }
  if (chosen) {
    e->no_model = 0;
    e->model_part_source = row;
    e->model_part = k;
    load_nodes(*e, *chosen);
    return;
  }
  clear_nodes(*e);
  if (s.no_model || (row && past_row_end(*row, k))) {
    e->no_model = 1;
    e->model_ready = 0;
    return;
  }
  world->report("gkEne01_Init: epw->mdl[slot] nicht als Modell geladen");
}

std::int32_t select_model_entry(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* source, std::int32_t k) {
  World* world = served_world();
  WorldEntity* e = binding_entity_of(work);
  WorldEntity* from = binding_entity_of(source);
  if (!world || !e || !from) return 0;
  WorldEntity& s = binding_record_of(*from);
  const PlayerAsset* row = s.model_part_source;
  std::int64_t index = k;
  if (row) {
    index += s.model_part;
  } else {
    row = s.override_asset ? s.override_asset : s.model;
    if (!row) return 0;
    if (&s == e && k == 0) return 1;
  }
  e->model_owner = nullptr;
  e->model_part_source = row;
  e->model_part = static_cast<std::int32_t>(index);
  if (past_row_end(*row, index)) {
    e->no_model = 1;
    e->model = nullptr;
    clear_nodes(*e);
    e->model_ready = 0;
    return 1;
  }
  const PlayerAsset* chosen = row_slot(*row, index);
  if (!chosen) return 0;
  e->no_model = 0;
  if (chosen == e->model) return 1;
  e->model = chosen;
  load_nodes(*e, *chosen);
  e->part_override = 0;
  e->part_override_on = 0;
  e->node_overrides.clear();
  return 1;
}

std::int32_t switch_model_slot_entry(ORVEK_ENEMY_WORK* work, std::int32_t k) {
  World* world = served_world();
  WorldEntity* own = binding_entity_of(work);
  if (!world || !own) return 0;
  WorldEntity& e = *own;
  if (e.model_owner || e.model_part_source) {
    world->report("epw->mlwP = &epw->mdl[k]: Work ohne eigene Modellreihe");
    return 0;
  }
  const PlayerAsset* row = e.override_asset ? e.override_asset : e.model;
  if (!row) return 0;
  const std::uint32_t current = e.override_asset ? e.override_slot : 0;
  if (k >= 0 && static_cast<std::uint32_t>(k) == current) return 1;
  if (tree_shared(*world, e)) {
    world->report("epw->mlwP = &epw->mdl[k] mit Kind auf epw->mdl (geteilter Baum)");
    return 0;
  }
  const PlayerAsset* target = row_slot(*row, k);
  if (!target) return 0;
  const std::uint32_t slot = static_cast<std::uint32_t>(k);

  // Leave the current slot: its state waits in the cache until it is
  // re-entered; slot 0 keeps its evaluation flags in the cache entry.
  ModelNodeState left{std::move(e.node_poses), {}, std::move(e.node_words), std::move(e.node_matrices),
                      e.model_ready, 0};
  if (current == 0) {
    left.node_flags = std::move(e.node_flags);
  } else {
    if (e.saved_slot_eval_flags.size() <= current) e.saved_slot_eval_flags.resize(current + 1);
    e.saved_slot_eval_flags[current] = std::move(e.node_flags);
  }
  e.node_flags.clear();

  // The cache entry of the slot entered becomes the entry of the slot left,
  // so that a work cycling through its model row allocates nothing.
  decltype(e.slot_cache)::node_type entry;
  if (auto cached = e.slot_cache.find(slot); cached != e.slot_cache.end()) {
    entry = e.slot_cache.extract(cached);
    ModelNodeState& back = entry.mapped();
    e.node_poses = std::move(back.node_poses);
    e.node_words = std::move(back.node_words);
    e.node_matrices = std::move(back.node_matrices);
    e.model_ready = back.matrices_valid;
    if (slot == 0) e.node_flags = std::move(back.node_flags);
  } else {
    e.node_poses = target->rest_poses;
    e.node_words.assign(e.node_poses.size(), 0);
    e.node_matrices.assign(e.node_poses.size(), BoneMatrix{});
    e.model_ready = 0;
  }
  if (entry) {
    entry.key() = current;
    entry.mapped() = std::move(left);
    auto placed = e.slot_cache.insert(std::move(entry));
    if (!placed.inserted) placed.position->second = std::move(placed.node.mapped());
  } else {
    e.slot_cache[current] = std::move(left);
  }
  if (slot > 0 && slot < e.saved_slot_eval_flags.size() && !e.saved_slot_eval_flags[slot].empty()) {
    e.node_flags = std::move(e.saved_slot_eval_flags[slot]);
    e.saved_slot_eval_flags[slot].clear();
  } else if (slot > 0 || e.node_flags.empty()) {
    e.node_flags = target->node_eval_flags();
  }

  e.override_asset = row;
  e.model = target;
  e.override_slot = slot;
  return 1;
}

void object_window_shift_entry(ORVEK_ENEMY_WORK* work, std::int32_t up) {
  World* world = served_world();
  WorldEntity* e = binding_entity_of(work);
  if (!world || !e) return;
  WorldEntity& r = binding_record_of(*e);
  if (up) {
    r.node_base += kWindowStep;
  } else if (r.node_base >= kWindowStep) {
    r.node_base -= kWindowStep;
  } else {
    world->report("objP -= 8 ohne vorheriges += 8");
  }
}

const void* model_texture_list_entry(ORVEK_ENEMY_WORK* work) {
  World* world = served_world();
  WorldEntity* e = binding_entity_of(work);
  if (!world || !e) return nullptr;
  const PlayerAsset* asset = binding_record_of(*e).model;
  if (!asset) {
    world->report("mlwP->texP: Modell fehlt");
    return nullptr;
  }
  const std::vector<SceneTexture>* list = loaded_textures(*world, asset);
  if (!list) world->report("mlwP->texP: Texturliste fehlt");
  return list;
}

const void* model_row_texture_list_entry(ORVEK_ENEMY_WORK* work, std::int32_t k) {
  World* world = served_world();
  WorldEntity* e = binding_entity_of(work);
  if (!world || !e) return nullptr;
  if (k < 0) {
    world->report("mdl[k].texP: Index negativ");
    return nullptr;
  }
  const WorldEntity& r = binding_record_of(*e);
  const PlayerAsset* row = r.model_part_source;
  std::int64_t start = r.model_part;
  if (!row) {
    row = r.override_asset ? r.override_asset : r.model;
    start = 0;
  }
  if (!row) {
    world->report("mdl[k].texP: Modell fehlt");
    return nullptr;
  }
  // Down the row from slot k to slot 1: the first slot with textures. Slots
  // past the variants have none, so the walk starts at the last variant.
  const std::int64_t variants =
      static_cast<std::int64_t>(std::max(row->variant_assets.size(), row->variant_textures.size()));
  for (std::int64_t n = std::min(std::int64_t{k} + start, variants); n >= 1; --n) {
    const std::vector<SceneTexture>& list = row->texture_set(static_cast<std::uint32_t>(n));
    if (!list.empty()) return &list;
  }
  const std::vector<SceneTexture>* list = loaded_textures(*world, row);
  if (!list) world->report("mdl[k].texP: Texturliste fehlt");
  return list;
}

}  // namespace orvek
