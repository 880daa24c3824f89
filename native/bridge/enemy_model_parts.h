#pragma once
// The part services of the enemy families whose models consist of parts
// (their module tables hold them): part 0 is the main model, part p > 0 its
// part p. Each finds the work's entity through its host handle and answers 0
// (or null) for a null work, a work without entity, or a part or node that
// does not exist; nothing changes then.
#include <cstdint>
#include <functional>

#include "enemies/enemy_work.h"

namespace orvek {

struct PlayerAsset;
struct WorldEntity;

// The model of the part, or null.
const PlayerAsset* enemy_part_model(ORVEK_ENEMY_WORK* work, std::int32_t part);
// Makes the part showing `model` current; 0 when the model is no part.
std::int32_t enemy_set_current_part(ORVEK_ENEMY_WORK* work, const PlayerAsset* model);
// Makes the parts of models a (current) and b (second) the pair worked on.
std::int32_t enemy_set_part_pair(ORVEK_ENEMY_WORK* work, const PlayerAsset* a, const PlayerAsset* b);
// Copies the rest positions (x, y, z) of up to `count` nodes of the part's
// model into `out`; the number copied.
std::int32_t enemy_part_node_positions(ORVEK_ENEMY_WORK* work, std::int32_t part, float* out, std::int32_t count);
// Sets the y of a node's position in the part's node state.
std::int32_t enemy_set_part_node_value(ORVEK_ENEMY_WORK* work, std::int32_t part, std::int32_t node, float value);
// The same in both the current and the second part; 0 unless both have the node.
std::int32_t enemy_set_current_parts_node_value(ORVEK_ENEMY_WORK* work, std::int32_t node, float value);
// Hides (hidden non-zero) or shows a node of the part through evaluation flag 8.
std::int32_t enemy_set_part_node_hidden(ORVEK_ENEMY_WORK* work, std::int32_t part, std::int32_t node,
                                        std::int32_t hidden);

// One level of hiding a node tree of the entity's model: from `node` along
// its siblings, sets (hidden) or clears evaluation flag 8 of each node and
// hands its first child (-1 for none) to `descend`, which goes on below it.
// Stops at a node outside the entity's evaluation flags or without a
// sibling entry.
void hide_node_siblings(WorldEntity& entity, const PlayerAsset& model, std::int32_t node, bool hidden,
                        const std::function<void(std::int32_t child)>& descend);

}  // namespace orvek
