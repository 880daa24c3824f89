#pragma once
// The record of effect 312, the claw: where one part of an enemy's model is
// drawn this frame. The claw routine keeps its matrix; the scene build draws
// the enemy's model part there.
#include <cstdint>

#include "assets/vector.h"

namespace orvek {

struct EffectClaw30c {
  std::int32_t source_kind = 0;       // 0 a node matrix of an entity, 1 the matrix of another 312
  std::int32_t entity_kind = 1, entity_index = 0, node = 0;
  std::int32_t source_effect = -1;    // the 312 followed in source kind 1
  std::int32_t enemy_index = 0;       // the enemy whose model part is drawn
  std::int32_t model_part = 0;
  NJS_VECTOR offset{};                // after the node matrix
  std::int32_t angles[3] = {};        // after the offset, 65536 per turn
  std::int32_t state = 0;             // 0 before the first step
  std::int32_t shown = 0;             // -1 once the first step has run
  float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

}  // namespace orvek
