// The part services of enemies whose models consist of parts. The entity
// keeps a node state per part it changes (WorldEntity::part_state); the
// evaluation flags of part p > 0 live apart in part_eval_flags, so hiding a
// node of a part does not make its node state.
#include "bridge/enemy_model_parts.h"

#include <algorithm>

#include "assets/player_asset.h"
#include "world/world_entity.h"

namespace orvek {
namespace {

constexpr std::uint32_t kHideNode = 0x8;  // evaluation flag: the node is not drawn

// A zero handle gives null just like a null work, so callers need only one test.
WorldEntity* parts_entity_of(const ORVEK_ENEMY_WORK* work) {
  return work ? reinterpret_cast<WorldEntity*>(work->handle) : nullptr;
}

// The list is tested before its size is read, and a negative node is refused before the cast to an
// unsigned type.
bool has_node(const PartNodes& nodes, std::int32_t node) {
  return nodes && node >= 0 && static_cast<std::size_t>(node) < nodes.node_poses->size();
}

// The evaluation flags hiding works on for the part, or null.
std::vector<std::uint32_t>* part_eval_flags_of(WorldEntity& e, std::int32_t part) {
  // The part being shown has its live flags in node_flags. With an override asset in slot 2, part
  // 2 works on node_flags, part 1 on part_eval_flags[0] and part 0 on part_states[0].
  const std::int64_t shown = e.override_asset ? e.override_slot : 0;
  if (part == shown) return &e.node_flags;
  if (part < 0) return nullptr;
  if (part > 0) {
    const PlayerAsset* m = e.part_model(part);
    if (!m) return nullptr;
    // Part p is kept at index p - 1: part 3 grows a list of one to three and uses index 2. Growing
    // can move the inner lists, so a pointer returned earlier must not be kept across calls.
    if (e.part_eval_flags.size() < static_cast<std::size_t>(part)) e.part_eval_flags.resize(part);
    std::vector<std::uint32_t>& flags = e.part_eval_flags[static_cast<std::size_t>(part - 1)];
    // An empty list means not filled yet. It starts from the model's own flags, so that hiding one
    // node leaves the other bits and nodes as the model has them.
    if (flags.empty()) flags = m->node_eval_flags();
    return &flags;
  }
  // The main model while another slot of the row shows.
  std::vector<std::uint32_t>& flags = e.part_states[0].node_flags;
  const PlayerAsset* base = e.override_asset ? e.override_asset : e.model;
  // Without any asset the list stays empty, and enemy_set_part_node_hidden then refuses every
  // node.
  if (flags.empty() && base) flags = base->node_eval_flags();
  return &flags;
}

}  // namespace

const PlayerAsset* enemy_part_model(ORVEK_ENEMY_WORK* work, std::int32_t part) {
  WorldEntity* e = parts_entity_of(work);
  return e ? e->part_model(part) : nullptr;
}

std::int32_t enemy_set_current_part(ORVEK_ENEMY_WORK* work, const PlayerAsset* model) {
  WorldEntity* e = parts_entity_of(work);
  if (!e) return 0;
  const std::int64_t i = e->part_index(model);
  if (i < 0) return 0;
  e->current_part = static_cast<std::uint32_t>(i);
  return 1;
}

std::int32_t enemy_set_part_pair(ORVEK_ENEMY_WORK* work, const PlayerAsset* a, const PlayerAsset* b) {
  WorldEntity* e = parts_entity_of(work);
  if (!e) return 0;
  // Both parts are looked up before either is stored, so one unknown model leaves the old pair
  // whole.
  const std::int64_t ia = e->part_index(a), ib = e->part_index(b);
  if (ia < 0 || ib < 0) return 0;
  e->second_part = static_cast<std::uint32_t>(ib);
  e->current_part = static_cast<std::uint32_t>(ia);
  return 1;
}

std::int32_t enemy_part_node_positions(ORVEK_ENEMY_WORK* work, std::int32_t part, float* out, std::int32_t count) {
  WorldEntity* e = parts_entity_of(work);
  if (!e || !out || count <= 0) return 0;
  const PlayerAsset* m = e->part_model(part);
  if (!m) return 0;
  // Reads the asset's rest poses, so values set through enemy_set_part_node_value do not show
  // here. `out` needs room for three floats per node: count 10 on a model of 4 nodes writes 12
  // floats and returns 4.
  const std::size_t n = std::min(static_cast<std::size_t>(count), m->rest_poses.size());
  for (std::size_t i = 0; i < n; ++i)
    std::copy(m->rest_poses[i].position, m->rest_poses[i].position + 3, out + 3 * i);
  return static_cast<std::int32_t>(n);
}

std::int32_t enemy_set_part_node_value(ORVEK_ENEMY_WORK* work, std::int32_t part, std::int32_t node, float value) {
  WorldEntity* e = parts_entity_of(work);
  if (!e) return 0;
  const PartNodes nodes = e->part_state(part);
  if (!has_node(nodes, node)) return 0;
  (*nodes.node_poses)[static_cast<std::size_t>(node)].position[1] = value;
  return 1;
}

std::int32_t enemy_set_current_parts_node_value(ORVEK_ENEMY_WORK* work, std::int32_t node, float value) {
  WorldEntity* e = parts_entity_of(work);
  if (!e) return 0;
  const PartNodes current = e->part_state(e->current_part);
  const PartNodes second = e->part_state(e->second_part);
  // Both parts are checked before the first write. Node 5 in parts of 8 and 4 nodes changes
  // neither, which keeps the pair in step.
  if (!has_node(current, node) || !has_node(second, node)) return 0;
  (*current.node_poses)[static_cast<std::size_t>(node)].position[1] = value;
  (*second.node_poses)[static_cast<std::size_t>(node)].position[1] = value;
  return 1;
}

std::int32_t enemy_set_part_node_hidden(ORVEK_ENEMY_WORK* work, std::int32_t part, std::int32_t node,
                                        std::int32_t hidden) {
  WorldEntity* e = parts_entity_of(work);
  if (!e) return 0;
  std::vector<std::uint32_t>* flags = part_eval_flags_of(*e, part);
  // The limit is the length of the flag list, since the part's node state is not consulted here.
  if (!flags || node < 0 || static_cast<std::size_t>(node) >= flags->size()) return 0;
  std::uint32_t& f = (*flags)[static_cast<std::size_t>(node)];
  // Only bit 8 changes: flags 0x13 become 0x1b when hidden and 0x13 again when shown.
  f = hidden ? f | kHideNode : f & ~kHideNode;
  return 1;
}

// Handles one level only; the depth comes from `descend`, which may call this function again with
// the child. For siblings 3, 5, -1 it flags 3, hands on its child, flags 5, hands on its child and
// ends at -1.
void hide_node_siblings(WorldEntity& entity, const PlayerAsset& model, std::int32_t node, bool hidden,
                        const std::function<void(std::int32_t child)>& descend) {
  // A sibling table that runs in a circle visits at most every node once.
  for (std::size_t steps = 0; node >= 0 && static_cast<std::size_t>(node) < entity.node_flags.size() &&
                              steps < entity.node_flags.size();
       ++steps) {
    const std::size_t i = static_cast<std::size_t>(node);
    entity.node_flags[i] = hidden ? entity.node_flags[i] | kHideNode : entity.node_flags[i] & ~kHideNode;
    // Called for childless nodes too, so `descend` must accept -1. Passing that straight back into
    // this function does nothing, as the loop needs node >= 0.
    descend(i < model.child.size() ? model.child[i] : -1);
    if (i >= model.sibling.size()) return;
    node = model.sibling[i];
  }
}

}  // namespace orvek
